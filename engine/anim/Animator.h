#pragma once
// Runs an AnimatorController on an object: parameters, the current state and
// its normalised time, transitions and cross-fades, and the procedural pose of
// the object's bones. The AnimatorSystem advances every enabled Animator once
// a frame, after Update, so a trigger set in Update takes effect that frame.
//
// Timing: a state entered by a transition or by Play starts at its start time
// in that frame and advances from the next one; its normalised time grows by
// dt * speed / length per frame (speed = state speed x speed parameter x
// Animator::speed). Non-looping states keep counting past 1 (their pose holds
// at the end); a state with a negative speed counts down and, when entered
// without a given time, starts at 1.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"

namespace eng {

struct AnimatorStateInfo {
  std::string name;  // "" when there is no state
  std::string tag;
  float normalizedTime = 0;
  float length = 0;  // seconds at speed 1
  float speed = 1;   // the state's speed times its speed parameter
  bool loop = false;
  // The short name, or "Base Layer." followed by it.
  bool IsName(std::string_view n) const;
  bool IsTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

class Animator : public Component {
 public:
  float speed = 1;
  bool unscaledTime = false;
  // Otherwise disabling puts the bones back at rest and the state back to the default.
  bool keepStateOnDisable = false;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;

  // Enters a state at a normalised time. Without a time: from its start, and
  // not at all when that state is already playing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
  // Cross-fades into a state over `seconds`.
  void CrossFade(std::string_view stateName, float seconds, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, std::string_view stateName) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;

  // Reads the bones' rest poses again (after the model was rebuilt).
  void Rebind();
  // One evaluation of `dt` seconds (before speed); the system calls it.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    float time = 0;      // normalised
    bool fresh = false;  // entered this frame: does not advance yet
  };
  struct Bone {
    std::string path;
    Ref<Transform> t;
    Vec3 restPos{0};
    Quat restRot{1, 0, 0, 0};
  };

  Value* Param(std::string_view name, AnimatorParameterType type, const char* what);
  const Value* Param(std::string_view name, AnimatorParameterType type, const char* what) const;
  float StateSpeed(int state) const;
  float StartTime(int state) const;
  bool LayerOk(int layer, const char* what) const;
  AnimatorStateInfo Info(const Playing& p) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void Enter(int state, float normalizedTime, float fade);
  void ResetToDefault();
  void Bind();
  void ApplyPose();
  void RestorePose();
  void Sample(const Playing& p, std::vector<BoneOffset>& out) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  Playing cur_, next_;
  float fadeDuration_ = 0, fadeElapsed_ = 0;
  bool bound_ = false;
  std::vector<Bone> bones_;
  // For each state, for each bone of its clip: index into bones_.
  std::vector<std::vector<int>> boneMap_;
  mutable std::unordered_set<std::string> warned_;
};

// Advances every enabled Animator of the World after Update.
class AnimatorSystem : public EngineSystem {
 public:
  void AfterUpdate(World& w) override;
  void Add(Animator* a);
  void Remove(Animator* a);
  size_t count() const { return animators_.size(); }
  static AnimatorSystem* Of(World* w) { return w ? w->GetSystem<AnimatorSystem>() : nullptr; }

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace eng
