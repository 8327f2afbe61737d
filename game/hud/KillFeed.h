#pragma once
// The in-match pieces of bot matches: a kill-feed line (KillInfoTips, pooled
// by the HUD), the score button (PointDown: the board shows while it is held,
// or while Tab is held on the desktop) and the respawn panel's banner calls.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ComponentRegistry;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

namespace outbreak {

class KillInfoPlane;

class KillInfoTips : public eng::Component {
 public:
  eng::Color blueColor{0.35f, 0.65f, 1.f, 1.f};
  eng::Color redColor{1.f, 0.35f, 0.3f, 1.f};
  eng::Ref<eng::Text> dieName, killerName;
  eng::Ref<eng::Image> killTypeImg;
  std::vector<std::shared_ptr<eng::Sprite>> typeImgList = std::vector<std::shared_ptr<eng::Sprite>>(3);

  static constexpr float kShowTime = 5.f;
  float shownAt = -1;  // game time the line was last shown

  void InitInfo(int dieId, int killId, int killType);
  void CloseTip();
  static std::string TranslateStr();
  // n when 0 <= n < 5, else 1.
  static int GotTypeNum(int n);
  // The picture for a kill type, bounded by the list; null for an empty list.
  std::shared_ptr<eng::Sprite> TypeImage(int killType) const;
};

class PointDown : public eng::Component {
 public:
  eng::Ref<eng::GameObject> killinfoPlane;
  void Awake() override;
  void Update() override;
  void OnPointerDown();
  void OnPlayerInfoExit();
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool tabHeld_ = false;
};

// On the revival panel of bot matches: the banner shows while it is open.
class RespawnPanel : public eng::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// The kill feed, the held score board and the respawn panel declare their fields here.
void RegisterKillFeedComponents(eng::ComponentRegistry& r);

}  // namespace outbreak
