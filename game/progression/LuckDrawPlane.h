#pragma once
// The lucky-draw window (kind LuckDrawPlane): the wheel "CommonLuckDraw",
// its close button and the tick and win sounds. While a spin and its reward
// are under way the window is locked (no new spin, no closing); the reward
// notice unlocks it when it shows ("On_LuckDraw_Reward_Shown"), and closing
// the notice returns the wheel to its idle walk and the music.
//
// Days: one free spin on every new calendar date, three video spins a day,
// any number of ticket spins. Store keys: "FreeLuckDrawDay" and
// "FreeWatchMovieLuckDrawDay" (day of the month, as before), their full
// dates "FreeLuckDrawDate" and "FreeWatchMovieLuckDrawDate" ("YYYY-MM-DD",
// compared when present), "FreeWatchMovieTimes", "HasTicketsSpin" and
// "WatchMovieDayTime" (a day after the last free spin).
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/notices/SignInGiftType.h"

namespace eng {
class AudioClip;
class AudioSource;
class Button;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class LuckDraw;
struct WeaponItem;

class LuckDrawPlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr const char* kFreeDateKey = "FreeLuckDrawDate";  // the hub's dot reads it too
  static constexpr const char* kVideoDateKey = "FreeWatchMovieLuckDrawDate";
  static constexpr const char* kWatchMovieDayTimeKey = "WatchMovieDayTime";
  // A Gun slot without a weapon pays this many coins instead.
  static constexpr int kGunFallbackCoins = 30000;

  static LuckDrawPlane* instance;

  eng::Ref<LuckDraw> _currentLuckDraw;  // "CommonLuckDraw" when not set
  eng::Ref<eng::Button> _closeBtn;      // "Button_Close" when not set
  eng::Ref<eng::AudioSource> _luckDrawAudioSources;
  std::shared_ptr<eng::AudioClip> _luckDrawClip, _luckDrawSuccessClip;
  int _oldMoney = 0;
  bool _isCanChangeOrClosedLuckDrawPlane = true;
  // Sounds played, for the record.
  int tickSounds = 0, winSounds = 0;

  static bool IsCanFreeLuckDrawToday();
  static bool isHaveTickets();
  // Restores the three video spins on a new day; true while one is left.
  static bool IsCanWatchMovieToday();
  // Records today's free spin (and, on a new day, gives the video spins back).
  static void SetFreeLuckDrawDay();
  // Seconds until "WatchMovieDayTime"; 0 when absent or unreadable.
  static long long SecondsUntilVideoSpins();

  void RecieveDayReward(SignInGiftType giftType, int rewardNum, bool isShowRecievePlane, const WeaponItem* weapon);
  void PlayTickSound();
  void PlayWinSound();
  void OnClickCloseBtn();

  ~LuckDrawPlane() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnWindowEnable() override;

 private:
  void OnRewardShown();
  void OnRewardClosed();
  void Play(const std::shared_ptr<eng::AudioClip>& clip);
  bool _listening = false;
};

}  // namespace outbreak
