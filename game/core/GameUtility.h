#pragma once
// Shared helpers: delayed calls hosted by the one GameUtility component (it
// publishes itself in `instance` when created), hierarchy search, the
// floating tip and day arithmetic on the local calendar.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/DateTime.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class GameUtility : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The live instance, or null; cleared when it is destroyed.
  static GameUtility* instance;

  ~GameUtility() override;
  void Awake() override;
  void OnDestroy() override;

  // Calls `callBack` after `time` seconds, through a routine named
  // "DelayTimeCoroutine". In a match (isInGame) the wait is in game time, so
  // it pauses with the game; otherwise it is in real time, so windows shown
  // while the game is paused still get their call.
  void DelayTime(float time, std::function<void()> callBack, bool isInGame = true);
  // Stops every pending DelayTime (not the skin changes).
  void stopAllDelayTime();
  // The same for skin changes, in real time, through "DelayTimeChangeSkinCoroutine".
  void DelayTimeChangeSkin(float time, std::function<void()> callBack);

  // A descendant named `childName`, inactive ones included, or null: a direct
  // child of that name first; otherwise each child's whole subtree in order.
  static eng::Transform* FindDeepChild(eng::Transform* target_parent, std::string_view childName);
  // The component T on that descendant, or null.
  template <class T>
  static T* FindDeepChild(eng::Transform* target_parent, std::string_view childName) {
    eng::Transform* t = FindDeepChild(target_parent, childName);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }

  // The floating tip: a new "UIInterface/Common/Tips" showing `content` for
  // `waittingTime` seconds, in the current world. Needs no GameUtility
  // object. Null (logged) when the template can't be had.
  static eng::GameObject* CreateDoMoveTips(const std::string& content, float waittingTime);

  // Stores under "lastDay" the seconds between 1970-01-01 00:00 and `time`
  // (local calendar) as a float, so it is exact only to about two minutes;
  // returns the exact seconds.
  static int64_t ConvertDateTimeToLong(const DateTime& time);
  // 1970-01-01 00:00 plus `timeStamp` seconds.
  static DateTime ConvertLongToDateTime(int64_t timeStamp);
  // True when the date of the moment under "lastDay" (0 when absent) is today.
  static bool isSameDay();
  static bool isSameDay(const DateTime& now);
  // "m:ss": whole minutes, then seconds padded to two digits; negative reads as 0.
  static std::string SecondToMinute(float time);
  static int64_t ConvertDateTimeInt(const DateTime& time);
  static int64_t ConvertDateTimeInt_MillSeconds(const DateTime& time);
};

}  // namespace outbreak
