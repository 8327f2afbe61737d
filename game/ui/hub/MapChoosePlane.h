#pragma once
// The main menu hub: the permanent screen of the menu scene. It shows the
// player's name and portrait, the buttons that open the other front-end
// windows, hint dots on buttons with something new, and free coins for a
// rewarded video. It is a window class but never on the window stacks; the
// menu scene makes its object the window manager's mainPlane, so it hides
// while a main window is open and refreshes when the last one closes.
//
// When the menu scene starts it tops up grenades once a day, starts the menu
// music and, 0.1 s later, opens windows on its own (daily rewards on a first
// run, the level selection after "next level", the lucky draw, the shop, the
// free reward offer), each through its button handler.
//
// Other code reaches it through MapChoosePlane::Instance.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/startup/Language.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class LoadingOnces;

class MapChoosePlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The live hub; null before the menu scene and after it is gone.
  static MapChoosePlane* Instance;

  static constexpr const char* kGrenadeDayKey = "GrenDay";
  static constexpr const char* kDay1BonusKey = "Day1Bonus";
  // The date ("YYYY-MM-DD") of the last free lucky draw, written by the lucky draw.
  static constexpr const char* kFreeLuckDrawDateKey = "FreeLuckDrawDate";
  static constexpr float kAutoPlaneDelay = 0.1f;
  static constexpr float kTipSeconds = 2.f;
  // Offer rotation slots; only kOfferSlot offers anything.
  static constexpr int kOfferSlot = 4;
  static constexpr int kLastSlot = 6;

  // The run's start-up object, when there is one (a menu scene started on its
  // own has none: every step that reads its flags is then skipped).
  eng::Ref<LoadingOnces> loadingOnce;

  // Controls, set in the scene.
  eng::Ref<eng::Button> _mapBtn, _shopBtn, _rankBtn, _settingBtn, _videoRewardBtn, _rateBtn, _signBtn, _luckDrawBtn,
      _skinBtn, _dailyTaskBtn, _selfInfoBtn, _quitGameBtn;
  eng::Ref<eng::Image> _selfHeadImg;
  eng::Ref<eng::Text> _selfNameTxt;
  // Hint dots.
  eng::Ref<eng::GameObject> _tiShiWeaponUpdate, _tiShiSignIn, _tiShiRoTate, _tiShiTask;
  eng::Ref<eng::GameObject> turtoiFirstPlayObj;

  ~MapChoosePlane() override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void RegisterEvent();
  virtual void UnRegisterEvent();

  // Button handlers. Each does nothing while there is no window manager.
  void OnClickMapBtn();
  void ShowMapChoosePlane();
  void OnClickShopBtn();
  void OnClickRankBtn();
  void OnClickSignBtn();
  void OnClickSettingBtn();
  void OnClickWatchVideoBtn();
  void OpenRatingPanel();
  void OnClickLuckDrawBtn();
  void OnClickSkinBtn();
  // The team challenge's request (EventStringEnum::OnOpenCharacterWindow):
  // the characters window, on that character.
  void OpenCharacterWindow(int characterId);
  void OpenKeyBindings();
  void OnClickSelfInfoBtn();
  void OnClickQuitGameBtn();
  void OnClickTaskBtn();

  void InitSelfInfo();
  void CheckTiShiPoint();
  void ShowTips(const std::string& str);
  void PlayMusic();
  void ShowFreeRewardPlane();
  void DelayTimeCallback(float time, std::function<void()> callBack);

  // The steps of the start, in the order Start runs them.
  void SignIn();
  void DailyGrenadeTopUp();
  void ShowFirstPlayHint();
  void ShowAutoPlane();
  // The automatic sequence itself (ShowAutoPlane runs it after the wait).
  void AutoPlane();
  // The offer rotation: at most one free reward offer per qualifying start.
  void ShowProp();

  // The floating tip when no rewarded video is there, in the code's own table.
  static std::string NoFillTip(GameLanguage language);
  // The free-coins video's answer. Completed: 1000 .. watchVideoRewardNum - 1
  // coins and the reward notice; returns the coins paid (0 for false).
  static int OnWatchVideoFinished(bool completed);

 private:
  bool HasWindowManager() const;
  void Push(UIType type);
  static bool ShowSignInDot();
  static bool ShowLuckDrawDot();
  static bool ShowWeaponUpdateDot();
  static void SetShown(const eng::Ref<eng::GameObject>& dot, bool shown);
  bool _listening = false;
  bool _listeningLuckDraw = false;
};

}  // namespace outbreak
