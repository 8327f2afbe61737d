/*
 * Asks the player to confirm leaving the game. Enabling shows the banner and disabling hides it.
 * Confirming starts a short routine that requests the quit, and cancelling pops the window.
 */
#include "game/ui/notices/GameQuitPanel.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameUtility.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void GameQuitPanel::Awake() {
  UIBaseWindow::Awake();
  _quitBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_QuitGame");
  _cancelBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_QuitCancelGame");
  EventTriggerListener::OnClickAddListener(_quitBtn.get(), [this] { OnClickQuitBtn(); });
  EventTriggerListener::OnClickAddListener(_cancelBtn.get(), [this] { OnClickCancelBtn(); });
}

void GameQuitPanel::OnEnable() {
  if (GoogleMobileAdsDemoScript::Instance) GoogleMobileAdsDemoScript::Instance->ShowBannerAd();
}

// Clearing the flag matters when the window is reopened: left set, it would make the quit button
// ignore every click.
void GameQuitPanel::OnDisable() {
  // A quit still waiting stops with the window's routines.
  _quitting = false;
  if (GoogleMobileAdsDemoScript::Instance) GoogleMobileAdsDemoScript::Instance->HideBannerAd();
}

// The flag lets one click through, so repeated taps during the delay do not start a second
// routine.
void GameQuitPanel::OnClickQuitBtn() {
  if (_quitting) return;
  _quitting = true;
  StartRoutine(QuitLater(), "QuitLater");
}

eng::Routine GameQuitPanel::QuitLater() {
  // Real time: the player asked to leave, whatever the time scale.
  co_await eng::WaitRealtime(kQuitDelay);
  eng::Log::Info("GameQuitPanel: quitting");
  // The world is looked up after the wait, and with none there is nothing to ask.
  if (eng::World* w = world()) w->RequestQuit();
}

void GameQuitPanel::OnClickCancelBtn() {
  if (UIMainController::instance) UIMainController::instance->Pop();
}

void GameQuitPanel::Reflect(eng::ComponentRegistry& r) {
  auto quit = r.Register<GameQuitPanel>("GameQuitPanel");
  RegisterWindowFields(quit);
}

}  // namespace outbreak
