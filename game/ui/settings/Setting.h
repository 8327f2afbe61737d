#pragma once
// The settings panel: the menu window of kind Setting and, in a match (no menu window
// controller there), a panel of the HUD that pauses the game while it is shown.
//
// It holds the music and sound switches, the desktop's music and effects volumes, the blood
// colour, auto-fire and auto-aim, fullscreen, the look sensitivity (`SensivitySlider` on its
// row), a key-bindings row (raises OnOpenKeyBindings) and the control layout editor's button;
// in a match also restart and back to the menu. Every change is stored at once.
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class ComponentRegistry;
class Toggle;
class Slider;
class Text;
}  // namespace eng

namespace outbreak {

class UICtlCustomize;

class Setting : public UIBaseWindow {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static constexpr float kLeaveDelay = 0.1f;
  // The same key the desktop's F11 and Alt+Enter keep.
  static constexpr const char* kFullscreenKey = "Fullscreen";

  eng::Ref<UICtlCustomize> customPlane;  // the layout editor; looked up by type when unset
  eng::Ref<eng::Button> _btnClose, _btnReloadGame, _btnMainInterFace, _btnCustomSize, _btnKeyBindings;
  eng::Ref<eng::Toggle> _musicToggle, _soundToggle;
  eng::Ref<eng::Toggle> _bloodGreenToggle, _bloodBlueToggle, _bloodRedToggle;
  eng::Ref<eng::Toggle> _autoShootToggle, _autoAimToggle, _fullscreenToggle;
  eng::Ref<eng::Slider> _musicVolumeSlider, _soundVolumeSlider;
  eng::Ref<eng::Text> _musicVolumeText, _soundVolumeText;
  bool inGame = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void OnToggleBloodColor(int id);
  void OnClickLeaveGame();
  void OnClickCloseBtn();
  void OnClickReloadBtn();
  void OnClickMainInterFaceBtn();
  void OnClickCustomSizeBtn();
  void OnClickKeyBindingsBtn();

  void OnSoundToggle(bool on);
  void OnMusicToggle(bool on);
  void OnAutoShootToggle(bool on);
  void OnAutoAimToggle(bool on);
  void OnFullscreenToggle(bool on);
  void OnMusicVolume(float v);
  void OnSoundVolume(float v);

  // Sets every control from the store (without raising their handlers).
  void Refresh();
  bool pausing() const { return _paused; }
  float timeScaleBeforePause() const { return _timeScaleBefore; }

 private:
  std::vector<eng::Toggle*> Switches() const;
  void Pause();
  void Resume();
  void ResetTimeForSceneChange();
  eng::Routine LeaveLater();
  eng::Ref<eng::GameObject> _body;
  bool _paused = false;
  float _timeScaleBefore = 1.f;
  bool _leaving = false;
  bool _wired = false;
};

// The look-sensitivity row: its descendant "Slider". Moving it to v raises
// OnSensitivityValueChanged with max(v, 0.05) and stores v as it is.
class SensivitySlider : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static constexpr float kFloor = 0.05f;
  eng::Ref<eng::Slider> _sliderSensivity;
  eng::Ref<eng::Text> _valueText;  // "Value", optional

  void Awake() override;
  void OnEnable() override;
  void OnSliderValueChanged(float v);

 private:
  void ShowValue(float v);
};

}  // namespace outbreak
