#pragma once
// The daily reward calendar (window kind SignPlane, template "DailyBonus"):
// seven days, day 1 ready at once and day N ready N - 1 days after the
// calendar started. One press collects every ready day; the video button
// doubles the coins of that press. Days 1, 3, 4, 5 and 6 pay coins
// (GameConfig::dailyRewardMoney), days 2 and 7 a weapon of the catalogue
// unless it is owned already. Once days 1 to 4 are collected the calendar
// starts again the next time the window is made, whether or not days 5 to 7
// were collected.
//
// Store keys: "Day1Bonus" ... "Day7Bonus" ("true"/"false"), "day2Time" ...
// "day7Time" (the moment the day becomes ready, DateTime's text form).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/DateTime.h"
#include "game/startup/Language.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

struct WeaponItem;

class DailyRewardSystem : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr int kDays = 7;
  static constexpr float kTipSeconds = 2.f;

  static std::string BonusKey(int day) { return "Day" + std::to_string(day) + "Bonus"; }
  static std::string TimeKey(int day) { return "day" + std::to_string(day) + "Time"; }
  // The tip for a press with nothing ready.
  static std::string CollectedTip(GameLanguage language);

  // Catalogue ids of the weapons of days 2 and 7.
  int firstWeapon = 13;
  int finallyWeapon = 14;

  // The marks of days 1 .. 7 (done1 ... done7), shown once a day is collected.
  std::vector<eng::Ref<eng::GameObject>> dones;
  // Optional: the "ready" glow of days 1 .. 7, and the reward labels.
  std::vector<eng::Ref<eng::GameObject>> readyMarks;
  std::vector<eng::Ref<eng::Text>> rewardTexts;
  eng::Ref<eng::Button> getRewardBtn, getDoubleBtn;
  eng::Ref<eng::Button> closeBtn;  // "Button_Close" when not set

  // Working state, index 1 .. 7 (0 unused).
  std::array<bool, kDays + 1> isRewardCollected{};
  std::array<bool, kDays + 1> isRewardReady{};
  std::array<std::optional<DateTime>, kDays + 1> dayTimes{};
  int WholeRewardMonery = 0;
  std::vector<int> WholeRewardWeaponList;  // catalogue ids, at most two

  void Awake() override;
  void OnWindowEnable() override;

  // Restarts the calendar when days 1 to 4 are all collected.
  void ResetDailyBonus();
  // Loads the collected marks and the day times; marks the days whose time has come.
  void BonusTimeCounter();
  void GetBonus(bool isDouble);
  void RewardCollect();
  void OnClickWatchVideoBtn();
  void OnClickCloseBtn();

 private:
  void SetUp();
  void WriteDayTimes(const DateTime& from);
  void LoadDayTimes();
  void Collect(int day, bool isDouble);
  // The store side of a payment (inside the caller's transaction); the weapon to show, if any.
  const WeaponItem* PayOut();
  // The notice, the sound and closing, once the payment has landed.
  void ShowPayOut(bool kept, const WeaponItem* shownWeapon);
  void ShowMark(int day, bool on);
  void ShowRewardTexts();
  static WeaponItem* CatalogueWeapon(int id);
  bool _setUp = false;
};

}  // namespace outbreak
