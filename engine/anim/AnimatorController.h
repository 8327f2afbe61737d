#pragma once
// What an Animator runs: parameters, states (each with a length, a speed, an
// optional speed-multiplier parameter and a procedural clip) and transitions
// between them on trigger, bool, int and float conditions, with exit times.
// One layer. Build it in code or load it from JSON:
//
//   {
//     "name": "Rifle",
//     "parameters": [{"name": "Fire", "type": "Trigger"}, {"name": "ReloadSpeed", "type": "Float", "default": 1}],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "loop": true, "clip": {"preset": "Breathe", "bone": "Gun"}},
//       {"name": "Fire", "clip": {"preset": "Recoil", "bone": "Gun", "length": 0.12}},
//       {"name": "Reload", "speedParameter": "ReloadSpeed",
//        "clip": {"length": 1.2, "bones": [{"path": "Gun",
//          "position": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.3, "v": [0, -0.1, 0], "ease": "OutQuad"}, {"t": 1.2, "v": [0,
//          0, 0]}]}]}}
//     ],
//     "transitions": [
//       {"from": "Any", "to": "Fire", "conditions": [{"parameter": "Fire", "mode": "If"}]},
//       {"from": "Fire", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.05}
//     ]
//   }
//
// Presets: "Recoil" (length, kickBack, pitchUp), "Dip" (length, depth, roll),
// "LowerRaise" (length, depth, pitch), "Breathe" (length, height).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr const char* kAnyState = "Any";
  std::string from;  // a state's name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Progress of the source state (normalised; 0.9 of a loop, or 2 for after two loops).
  float exitTime = 1;
  float duration = 0;               // seconds of cross-fade
  float offset = 0;                 // normalised time the destination starts at
  bool canTransitionToSelf = true;  // for "Any" transitions
};

struct AnimatorState {
  std::string name;
  std::string tag;
  // Seconds at speed 1; 0 takes the clip's length (or 1 without a clip).
  float length = 0;
  float speed = 1;
  // A float parameter multiplying the speed; a negative value runs the state backwards.
  std::string speedParameter;
  bool loop = false;
  std::shared_ptr<const AnimationClip> clip;

  float EffectiveLength() const {
    if (length > 0) return length;
    return clip && clip->length > 0 ? clip->length : 1.f;
  }
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" takes the first state

  int FindState(std::string_view stateName) const;
  int FindParameter(std::string_view paramName) const;
  int DefaultStateIndex() const;

  // Drops what can't work (transitions to unknown states, conditions on
  // unknown parameters, transitions that could never fire), each with a log
  // line naming the controller; returns how many problems were found.
  int Validate();

  // Parses a controller. Bad JSON gives nullptr with the reason logged;
  // bad entries inside a good document are skipped with a warning.
  static std::shared_ptr<AnimatorController> FromJson(std::string_view text, std::string_view sourceName = "");
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& file);
  // The same, parsed once and shared by every animator that names the file:
  // a scene holds many characters on the same controller. A file whose text
  // has changed since is parsed again. Any thread.
  static std::shared_ptr<const AnimatorController> LoadShared(const std::string& file);

  // The controller of a hand-held item whose model is the child `bonePath`:
  // states "Idle" (loops), "Fire", "Reload", "Switch"; triggers "Fire",
  // "Reload", "Switch"; float parameters "ReloadSpeed" and "SwitchSpeed"
  // (default 1; a negative "SwitchSpeed" runs the switch backwards).
  static std::shared_ptr<AnimatorController> HeldItem(const std::string& bonePath, float fireLength = 0.15f,
                                                      float reloadLength = 1.5f, float switchLength = 0.5f);
};

}  // namespace eng
