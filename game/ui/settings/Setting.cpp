/*
 * Finds the panel's controls by name, wires them to handlers and keeps them in step with the
 * stored settings. Awake must run first, because it fills the references that the rest reads.
 * OnEnable then loads the stored values into the controls silently, and a player's change travels
 * from control to handler to store, then to the audio manager or window where one is concerned. In
 * a match the panel also holds the world's clock at zero from OnEnable to OnDisable and gives back
 * the scale it found.
 */
#include "game/ui/settings/Setting.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/SoundSettings.h"
#include "game/data/ArchiveData.h"
#include "game/hud/customize/UICtlCustomize.h"
#include "game/startup/LoadingOnces.h"
#include "game/startup/LoadingScenesManager.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UiFramework.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/hud/customize/UICtlCustomize.h"

namespace outbreak {

namespace {
using L = EventTriggerListener;

template <class T>
eng::Ref<T> Find(eng::Transform* root, const char* name) {
  return eng::Ref<T>(GameUtility::FindDeepChild<T>(root, name));
}

// Rounds to the nearest whole percent instead of cutting, so 0.756 shows as 76%; values outside 0
// to 1 show as 0% or 100%.
std::string Percent(float v) {
  return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 100.f))) + "%";
}

// A switch's "On" part carries its knob as a child; the toggle only hides the part's own
// picture, so the whole part follows the state.
void SyncSwitch(eng::Toggle* t) {
  if (!t) return;
  if (eng::Graphic* g = t->graphic.get(); g && g->gameObject()->activeSelf() != t->isOn())
    g->gameObject()->SetActive(t->isOn());
}

eng::Text* ValueText(eng::Slider* s) {
  if (!s || !s->transform()->parent()) return nullptr;
  return GameUtility::FindDeepChild<eng::Text>(s->transform()->parent(), "Value");
}
}  // namespace

void Setting::Awake() {
  UIBaseWindow::Awake();
  // The menu has its window controller; the match scene has none.
  inGame = UIMainController::instance == nullptr;
  eng::Transform* root = transform();
  _btnClose = Find<eng::Button>(root, "Button_Close");
  _btnReloadGame = Find<eng::Button>(root, "Button_Reload");
  _btnMainInterFace = Find<eng::Button>(root, "Button_BackMainIn");
  _btnCustomSize = Find<eng::Button>(root, "CustomBtn");
  _btnKeyBindings = Find<eng::Button>(root, "Button_KeyBindings");
  // The bindings window lives in the menu; a match's panel leaves the row out.
  if (inGame && _btnKeyBindings) _btnKeyBindings->gameObject()->SetActive(false);
  _musicToggle = Find<eng::Toggle>(root, "Toggle_Music");
  _soundToggle = Find<eng::Toggle>(root, "Toggle_Sound");
  _bloodGreenToggle = Find<eng::Toggle>(root, "Toggle_Blood1");
  _bloodBlueToggle = Find<eng::Toggle>(root, "Toggle_Blood2");
  _bloodRedToggle = Find<eng::Toggle>(root, "Toggle_Blood3");
  _autoShootToggle = Find<eng::Toggle>(root, "Toggle_Aim");
  _autoAimToggle = Find<eng::Toggle>(root, "Toggle_Aim2");
  _fullscreenToggle = Find<eng::Toggle>(root, "Toggle_Fullscreen");
  // More than one row names its slider "Slider", so the search starts inside the row; from the
  // panel's root it could return another row's slider.
  if (eng::Transform* t = GameUtility::FindDeepChild(root, "MusicVolume"))
    _musicVolumeSlider = Find<eng::Slider>(t, "Slider");
  if (eng::Transform* t = GameUtility::FindDeepChild(root, "SoundVolume"))
    _soundVolumeSlider = Find<eng::Slider>(t, "Slider");
  _musicVolumeText = ValueText(_musicVolumeSlider.get());
  _soundVolumeText = ValueText(_soundVolumeSlider.get());
  if (!customPlane) customPlane = GameUtility::FindDeepChild<UICtlCustomize>(root, "CtlCustomize");
  if (eng::Transform* b = GameUtility::FindDeepChild(root, "Body")) _body = b->gameObject();

  L::OnClickAddListener(_btnClose.get(), [this] { OnClickCloseBtn(); });
  L::OnClickAddListener(_btnReloadGame.get(), [this] { OnClickReloadBtn(); });
  L::OnClickAddListener(_btnMainInterFace.get(), [this] { OnClickMainInterFaceBtn(); });
  L::OnClickAddListener(_btnCustomSize.get(), [this] { OnClickCustomSizeBtn(); });
  L::OnClickAddListener(_btnKeyBindings.get(), [this] { OnClickKeyBindingsBtn(); });
  L::OnToggleValueChangedListener(_soundToggle.get(), [this](bool on) { OnSoundToggle(on); });
  L::OnToggleValueChangedListener(_musicToggle.get(), [this](bool on) { OnMusicToggle(on); });
  L::OnToggleValueChangedListener(_autoShootToggle.get(), [this](bool on) { OnAutoShootToggle(on); });
  L::OnToggleValueChangedListener(_autoAimToggle.get(), [this](bool on) { OnAutoAimToggle(on); });
  L::OnToggleValueChangedListener(_fullscreenToggle.get(), [this](bool on) { OnFullscreenToggle(on); });
  // The ids 0, 1 and 2 follow the order of this list and must match the comparisons in Refresh.
  // The lambda copies its id, as the counter has moved on by the time a click arrives.
  int id = 0;
  for (eng::Toggle* t : {_bloodGreenToggle.get(), _bloodBlueToggle.get(), _bloodRedToggle.get()}) {
    L::OnToggleValueChangedListener(t, [this, id](bool on) {
      if (on) OnToggleBloodColor(id);
    });
    ++id;
  }
  if (eng::Slider* s = _musicVolumeSlider.get()) s->onValueChanged.AddListener([this](float v) { OnMusicVolume(v); });
  if (eng::Slider* s = _soundVolumeSlider.get()) s->onValueChanged.AddListener([this](float v) { OnSoundVolume(v); });
  // This second listener reads the toggle's own state, not the value passed in, so it stays right
  // when OnFullscreenToggle has already put the toggle back.
  for (eng::Toggle* t : Switches())
    if (t) t->onValueChanged.AddListener([t](bool) { SyncSwitch(t); });
}

// Lists the toggles whose picture has to follow their state; the three blood colours are not among
// them. Entries may be null when a layout lacks the control.
std::vector<eng::Toggle*> Setting::Switches() const {
  return {_musicToggle.get(), _soundToggle.get(), _autoShootToggle.get(), _autoAimToggle.get(),
          _fullscreenToggle.get()};
}

void Setting::OnEnable() {
  if (inGame) {
    Pause();
  } else {
    if (eng::Button* b = _btnReloadGame.get()) b->gameObject()->SetActive(false);
    if (eng::Button* b = _btnMainInterFace.get()) b->gameObject()->SetActive(false);
  }
  // A layout editor left open from last time would keep the body hidden, because Update derives
  // the body's state from it.
  if (UICtlCustomize* c = customPlane.get()) c->gameObject()->SetActive(false);
  Refresh();
}

// Polls the editor instead of being told when it closes. The body is wrong exactly when its state
// equals the editor's: with the editor open and the body still active, both are true and the body
// is switched off.
void Setting::Update() {
  // The layout editor takes the whole screen; the panel's body waits behind it.
  UICtlCustomize* c = customPlane.get();
  eng::GameObject* body = _body.get();
  if (c && body) {
    const bool editing = c->gameObject()->activeSelf();
    if (body->activeSelf() == editing) body->SetActive(!editing);
  }
}

void Setting::OnDisable() {
  _leaving = false;
  if (inGame) Resume();
}

// Does nothing when already paused; a second run would save 0 as the scale to go back to and leave
// the match frozen. With a bullet time of 0.3, the saved value is 0.3 and Resume writes it back.
void Setting::Pause() {
  eng::World* w = world();
  if (!w || _paused) return;
  _timeScaleBefore = w->clock().timeScale;
  w->clock().timeScale = 0.f;
  _paused = true;
  Events().TriggerEvent(EventStringEnum::OnSettingShown, true);
}

void Setting::Resume() {
  eng::World* w = world();
  // Without a pause in force there is no saved scale to restore and no listener to tell. The flag
  // is cleared and the event raised even when the world is gone.
  if (!_paused) return;
  _paused = false;
  // The time scale in force when the panel opened (a bullet time goes on), not a fixed 1.
  if (w) w->clock().timeScale = _timeScaleBefore;
  Events().TriggerEvent(EventStringEnum::OnSettingShown, false);
}

// Sets the saved scale as well as the clock. The pause flag stays set, so a later OnDisable still
// runs Resume, which would otherwise put the old scale back over the 1.
void Setting::ResetTimeForSceneChange() {
  // The next scene must not start frozen or slowed by this pause.
  _timeScaleBefore = 1.f;
  if (eng::World* w = world()) w->clock().timeScale = 1.f;
}

// Uses the silent setters throughout, as ordinary ones would run the handlers, storing the values
// again and raising their events. They skip the picture listener too, hence the SyncSwitch pass at
// the end.
void Setting::Refresh() {
  ArchiveData& a = ArchiveData::GetInstance();
  if (eng::Toggle* t = _musicToggle.get()) t->SetIsOnWithoutNotify(a.GetMusicIsOn());
  if (eng::Toggle* t = _soundToggle.get()) t->SetIsOnWithoutNotify(a.GetSoundIsOn());
  if (eng::Toggle* t = _autoShootToggle.get()) t->SetIsOnWithoutNotify(a.GetAutoShootIsOn());
  if (eng::Toggle* t = _autoAimToggle.get()) t->SetIsOnWithoutNotify(a.GetAutoAimIsOn());
  // Exactly one of the three is on for 0, 1 or 2; any other stored number leaves them all off.
  const int blood = a.GetBloodColor();
  if (eng::Toggle* t = _bloodGreenToggle.get()) t->SetIsOnWithoutNotify(blood == 0);
  if (eng::Toggle* t = _bloodBlueToggle.get()) t->SetIsOnWithoutNotify(blood == 1);
  if (eng::Toggle* t = _bloodRedToggle.get()) t->SetIsOnWithoutNotify(blood == 2);
  // The stored choice is a fallback: when there is a window, its actual state is shown, since it
  // may have changed elsewhere.
  bool fullscreen = eng::Prefs::GetInt(kFullscreenKey, 0) == 1;
  if (eng::World* w = world())
    if (auto* win = w->GetSystem<eng::Window>()) fullscreen = win->fullscreen();
  if (eng::Toggle* t = _fullscreenToggle.get()) t->SetIsOnWithoutNotify(fullscreen);
  if (eng::Slider* s = _musicVolumeSlider.get()) s->SetValueWithoutNotify(SoundSettings::MusicVolume());
  if (eng::Slider* s = _soundVolumeSlider.get()) s->SetValueWithoutNotify(SoundSettings::SoundVolume());
  if (eng::Text* t = _musicVolumeText.get()) t->text = Percent(SoundSettings::MusicVolume());
  if (eng::Text* t = _soundVolumeText.get()) t->text = Percent(SoundSettings::SoundVolume());
  for (eng::Toggle* t : Switches()) SyncSwitch(t);
}

// The store is written before the event goes out, so a listener that reads the archive sees the
// new value. The switch still stores when no audio manager exists.
void Setting::OnSoundToggle(bool on) {
  ArchiveData::GetInstance().SetSoundIsOn(on);
  if (AudioManager* am = AudioManager::instance) am->SetIsSoundVolumeOn(on);
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
}

void Setting::OnMusicToggle(bool on) {
  ArchiveData::GetInstance().SetMusicIsOn(on);
  if (AudioManager* am = AudioManager::instance) am->SetIsMusicVolumeOn(on);
  Events().TriggerEvent(EventStringEnum::OnMusicChanged);
}

void Setting::OnAutoShootToggle(bool on) { ArchiveData::GetInstance().SetAutoShootIsOn(on); }

void Setting::OnAutoAimToggle(bool on) {
  ArchiveData::GetInstance().SetAutoAimIsOn(on);
  Events().TriggerEvent(EventStringEnum::OnAimChanged);
}

void Setting::OnToggleBloodColor(int id) {
  if (id < 0 || id > 2) return;
  ArchiveData::GetInstance().SetBloodColor(id);
}

void Setting::OnFullscreenToggle(bool on) {
  eng::Prefs::SetInt(kFullscreenKey, on ? 1 : 0);
  eng::World* w = world();
  auto* win = w ? w->GetSystem<eng::Window>() : nullptr;
  if (win && !win->SetFullscreen(on)) {
    eng::Log::Warning("Setting: the window could not switch fullscreen");
    // Shows the state the window really has. The silent setter keeps this handler from running a
    // second time, and the picture is then synced by hand.
    if (eng::Toggle* t = _fullscreenToggle.get()) {
      t->SetIsOnWithoutNotify(win->fullscreen());
      SyncSwitch(t);
    }
  }
}

// The store comes first because the audio manager is called without the value.
void Setting::OnMusicVolume(float v) {
  SoundSettings::SetMusicVolume(v);
  if (eng::Text* t = _musicVolumeText.get()) t->text = Percent(v);
  if (AudioManager* am = AudioManager::instance) am->MusicVolume();
  Events().TriggerEvent(EventStringEnum::OnMusicChanged);
}

void Setting::OnSoundVolume(float v) {
  SoundSettings::SetSoundVolume(v);
  if (eng::Text* t = _soundVolumeText.get()) t->text = Percent(v);
  if (AudioManager* am = AudioManager::instance) am->SoundVolume();
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
}

// In a match the object is merely switched off, which leads to OnDisable and so ends the pause; in
// the menu the window controller takes the window away.
void Setting::OnClickCloseBtn() {
  if (inGame) {
    gameObject()->SetActive(false);
  } else if (UIMainController::instance) {
    UIMainController::instance->Pop();
  }
}

void Setting::OnClickReloadBtn() {
  if (!inGame) return;
  // Has to come before the load, while this panel's world and its clock are still at hand.
  ResetTimeForSceneChange();
  LoadingScenesManager::GetInstance().ReloadNowScene();
}

void Setting::OnClickMainInterFaceBtn() {
  if (!inGame) return;
  if (LoadingOnces* once = LoadingOnces::Instance.get()) once->isShowAdsFromSettlement = true;
  ResetTimeForSceneChange();
  LoadingScenesManager::GetInstance().LoadStartScene();
}

void Setting::OnClickCustomSizeBtn() {
  if (UICtlCustomize* c = customPlane.get()) c->Show();
}

void Setting::OnClickKeyBindingsBtn() { Events().TriggerEvent(EventStringEnum::OnOpenKeyBindings); }

void Setting::OnClickLeaveGame() {
  if (_leaving) return;
  _leaving = true;
  StartRoutine(LeaveLater(), "LeaveLater");
}

eng::Routine Setting::LeaveLater() {
  // Waits 0.1 s of real time, since in a match the clock stands at zero and a scaled wait would
  // not end.
  co_await eng::WaitRealtime(kLeaveDelay);
  if (eng::World* w = world()) w->RequestQuit();
}

// --- look sensitivity -------------------------------------------------------

void SensivitySlider::Awake() {
  if (!_sliderSensivity) _sliderSensivity = GameUtility::FindDeepChild<eng::Slider>(transform(), "Slider");
  if (!_valueText) _valueText = GameUtility::FindDeepChild<eng::Text>(transform(), "Value");
  if (eng::Slider* s = _sliderSensivity.get())
    s->onValueChanged.AddListener([this](float v) { OnSliderValueChanged(v); });
}

void SensivitySlider::OnEnable() {
  const float v = ArchiveData::GetInstance().GetSensivityValue();
  if (eng::Slider* s = _sliderSensivity.get()) s->SetValueWithoutNotify(v);
  ShowValue(v);
}

void SensivitySlider::OnSliderValueChanged(float v) {
  // The look never stops altogether; the stored value stays what the player set.
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, std::max(v, kFloor));
  // At 0 the event carries 0.05, while 0 is stored and the label reads 0%.
  ArchiveData::GetInstance().SetSensivityValue(v);
  ShowValue(v);
}

void SensivitySlider::ShowValue(float v) {
  if (eng::Text* t = _valueText.get()) t->text = Percent(v);
}

void Setting::Reflect(eng::ComponentRegistry& r) {
  auto setting = r.Register<Setting>("Setting");
  RegisterWindowFields(setting).Field("customPlane", &Setting::customPlane);
}

void SensivitySlider::Reflect(eng::ComponentRegistry& r) { r.Register<SensivitySlider>("SensivitySlider"); }

}  // namespace outbreak
