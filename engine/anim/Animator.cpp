/*
 * Plays one controller's states on the bones below an object: each frame it moves the playing
 * state's time on, picks a transition, and writes offsets on top of the bones' rest pose.
 * AnimatorSystem calls Advance after the update for the animators that OnEnable registered; game
 * code only sets parameters or asks for a state through Play and CrossFade. The current state and,
 * during a fade, the next one are kept apart, and Enter is the one way to change either once
 * playing. Rest poses are captured by Bind, so a pose has to be restored before binding again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace eng {

namespace {
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}
}  // namespace

// Accepts the bare name or the one with its layer: for "Reload", both "Reload" and "Base
// Layer.Reload" (11 + 6 characters) match. The size test comes first, so the last substr can't
// start past the end. An info without a state matches nothing, not even "".
bool AnimatorStateInfo::IsName(std::string_view n) const {
  if (name.empty()) return false;
  if (n == name) return true;
  constexpr std::string_view prefix = "Base Layer.";
  return n.size() == prefix.size() + name.size() && n.substr(0, prefix.size()) == prefix &&
         n.substr(prefix.size()) == name;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  // Must come first: it needs the old bones, which are cleared below.
  RestorePose();
  controller_ = std::move(c);
  values_.clear();
  // Values lie in the order of the controller's parameters, so an index from FindParameter serves
  // both lists. They are filled before ResetToDefault, whose start time may depend on a speed
  // parameter.
  if (controller_)
    for (auto& p : controller_->parameters) values_.push_back({p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  bound_ = false;
  bones_.clear();
  boneMap_.clear();
  ResetToDefault();
}

void Animator::OnEnable() {
  if (AnimatorSystem* s = AnimatorSystem::Of(world())) {
    s->Add(this);
  } else {
    // One flag for the whole process, not one per animator.
    static bool warned = false;
    if (!warned) Log::Warning("No AnimatorSystem in the world: animators don't run");
    warned = true;
  }
  // Only when no state is set, so an animator that kept its state over a disable goes on from
  // there.
  if (cur_.state < 0) ResetToDefault();
}

void Animator::OnDisable() {
  if (AnimatorSystem* s = AnimatorSystem::Of(world())) s->Remove(this);
  if (!keepStateOnDisable) {
    RestorePose();
    ResetToDefault();
  }
}

// Parameters keep their values; only the playing state and the fade are dropped.
void Animator::ResetToDefault() {
  cur_ = {};
  next_ = {};
  fadeDuration_ = fadeElapsed_ = 0;
  if (!controller_) return;
  int d = controller_->DefaultStateIndex();
  if (d >= 0) cur_ = {d, StartTime(d), true};
}

// ---- parameters ------------------------------------------------------------

Animator::Value* Animator::Param(std::string_view name, AnimatorParameterType type, const char* what) {
  // Casting const away is allowed here, as this overload runs on a non-const animator.
  return const_cast<Value*>(static_cast<const Animator*>(this)->Param(name, type, what));
}

// Finds a parameter's value, or returns null when it is missing or of another type; setters then
// do nothing and getters give false or 0. A missing name is logged once per animator, a wrong type
// once per name and calling method.
const Animator::Value* Animator::Param(std::string_view name, AnimatorParameterType type, const char* what) const {
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0 || static_cast<size_t>(i) >= values_.size()) {
    std::string key = Str("missing:", name);
    if (warned_.insert(key).second)
      Log::Warning(Str("Animator on '", gameObject() ? gameObject()->path() : std::string("?"), "': Parameter '", name,
                       "' does not exist."));
    return nullptr;
  }
  if (values_[i].type != type) {
    std::string key = Str("type:", name, ":", what);
    if (warned_.insert(key).second)
      Log::Warning(Str("Animator on '", gameObject() ? gameObject()->path() : std::string("?"), "': ", what,
                       " on parameter '", name, "', which is a ", TypeName(values_[i].type)));
    return nullptr;
  }
  return &values_[i];
}

void Animator::SetTrigger(std::string_view n) {
  if (Value* v = Param(n, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (Value* v = Param(n, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
void Animator::SetBool(std::string_view n, bool b) {
  if (Value* v = Param(n, AnimatorParameterType::Bool, "SetBool")) v->b = b;
}
bool Animator::GetBool(std::string_view n) const {
  const Value* v = Param(n, AnimatorParameterType::Bool, "GetBool");
  return v && v->b;
}
void Animator::SetFloat(std::string_view n, float f) {
  // NaN or infinity is stored as 0, since a speed parameter would carry it into the state's time
  // for good.
  if (Value* v = Param(n, AnimatorParameterType::Float, "SetFloat")) v->f = std::isfinite(f) ? f : 0.f;
}
float Animator::GetFloat(std::string_view n) const {
  const Value* v = Param(n, AnimatorParameterType::Float, "GetFloat");
  return v ? v->f : 0.f;
}
void Animator::SetInteger(std::string_view n, int i) {
  if (Value* v = Param(n, AnimatorParameterType::Int, "SetInteger")) v->i = i;
}
int Animator::GetInteger(std::string_view n) const {
  const Value* v = Param(n, AnimatorParameterType::Int, "GetInteger");
  return v ? v->i : 0;
}

// ---- states ----------------------------------------------------------------

float Animator::StateSpeed(int state) const {
  // The index must be valid and a controller set; callers check both.
  const AnimatorState& s = controller_->states[state];
  float mult = 1;
  if (!s.speedParameter.empty()) {
    int p = controller_->FindParameter(s.speedParameter);
    if (p >= 0 && static_cast<size_t>(p) < values_.size()) mult = values_[p].f;
  }
  // A speed of 1.5 with the parameter at 2 plays at 3; a parameter at 0 freezes the state. Without
  // a known parameter the factor stays 1.
  return s.speed * mult;
}

// A state that runs backwards starts at its end.
float Animator::StartTime(int state) const { return StateSpeed(state) < 0 ? 1.f : 0.f; }

bool Animator::LayerOk(int layer, const char* what) const {
  // Both -1 and 0 mean the single layer.
  if (layer == -1 || layer == 0) return true;
  if (warned_.insert(Str("layer:", layer)).second)
    Log::Warning(Str("Animator on '", gameObject() ? gameObject()->path() : std::string("?"), "': ", what, " on layer ",
                     layer, ", but there is only layer 0"));
  return false;
}

bool Animator::HasState(int layer, std::string_view n) const {
  return (layer == 0 || layer == -1) && controller_ && controller_->FindState(n) >= 0;
}

void Animator::Enter(int state, float normalizedTime, float fade) {
  Playing p{state, normalizedTime, true};
  // Without a fade, or with nothing to fade from, the state replaces the current one at once and
  // ends any running fade.
  if (fade <= 0 || cur_.state < 0) {
    cur_ = p;
    next_ = {};
    fadeDuration_ = fadeElapsed_ = 0;
  } else {
    // During a running fade this replaces its target and starts the fade over from the current
    // state.
    next_ = p;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
  }
}

void Animator::Play(std::string_view n, int layer, float normalizedTime) {
  if (!LayerOk(layer, "Play") || !controller_) return;
  int s = controller_->FindState(n);
  if (s < 0) {
    if (warned_.insert(Str("state:", n)).second)
      Log::Warning(Str("Animator on '", gameObject() ? gameObject()->path() : std::string("?"), "': Play: state '", n,
                       "' does not exist"));
    return;
  }
  // A non-finite time means none was asked for: a state already playing alone is left undisturbed,
  // so calling this every frame doesn't restart it. An explicit time always jumps.
  if (std::isinf(normalizedTime) || std::isnan(normalizedTime)) {
    if (cur_.state == s && next_.state < 0) return;
    normalizedTime = StartTime(s);
  }
  Enter(s, normalizedTime, 0);
}

void Animator::CrossFade(std::string_view n, float seconds, int layer, float normalizedTime) {
  if (!LayerOk(layer, "CrossFade") || !controller_) return;
  int s = controller_->FindState(n);
  if (s < 0) {
    Play(n, layer);  // logs the missing state once
    return;
  }
  // Unlike Play, this enters the state again even when it is already the current one.
  Enter(s, std::isfinite(normalizedTime) ? normalizedTime : StartTime(s), std::max(0.f, seconds));
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
  AnimatorStateInfo info;
  if (!controller_ || p.state < 0) return info;
  const AnimatorState& s = controller_->states[p.state];
  info.name = s.name;
  info.tag = s.tag;
  // Not wrapped: 2.25 in a looping state is a quarter into its third round.
  info.normalizedTime = p.time;
  info.length = s.EffectiveLength();
  info.speed = StateSpeed(p.state);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  return LayerOk(layer, "GetCurrentAnimatorStateInfo") ? Info(cur_) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  return LayerOk(layer, "GetNextAnimatorStateInfo") ? Info(next_) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const { return LayerOk(layer, "IsInTransition") && next_.state >= 0; }

// ---- transitions -----------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions must hold, so an empty list holds at once. An unknown parameter fails the
  // transition without a log line.
  for (const AnimatorCondition& c : t.conditions) {
    int i = controller_->FindParameter(c.parameter);
    if (i < 0 || static_cast<size_t>(i) >= values_.size()) return false;
    const Value& v = values_[i];
    float num = v.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = num > c.threshold; break;
      case AnimatorConditionMode::Less: ok = num < c.threshold; break;
      case AnimatorConditionMode::Equals:
        // The threshold is rounded to a whole number, 2.6 to 3. For a parameter that isn't an Int,
        // neither this nor NotEqual ever holds.
        ok = v.type == AnimatorParameterType::Int && v.i == std::lround(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.type == AnimatorParameterType::Int && v.i != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  // Only the taken transition's triggers are cleared; others stay set until a transition uses them
  // or ResetTrigger is called.
  for (const AnimatorCondition& c : t.conditions) {
    int i = controller_->FindParameter(c.parameter);
    if (i >= 0 && static_cast<size_t>(i) < values_.size() && values_[i].type == AnimatorParameterType::Trigger)
      values_[i].b = false;
  }
}

void Animator::Advance(float dt) {
  if (!controller_ || cur_.state < 0) return;
  // Bound at the first advance, so the rest pose is the one the bones have at that moment.
  if (!bound_) Bind();
  float d = (std::isfinite(dt) ? dt : 0.f) * speed;
  auto step = [&](Playing& p) {
    // A state just entered shows its start pose for one frame before its time moves.
    if (p.fresh) {
      p.fresh = false;
      return;
    }
    // Time counts in lengths of the state: 0.1 s at speed 1 in a state 2 s long adds 0.05.
    p.time += d * StateSpeed(p.state) / controller_->states[p.state].EffectiveLength();
  };
  // Taken before the step, to tell below whether this frame crossed an exit time.
  float before = cur_.time;
  step(cur_);
  if (next_.state >= 0) {
    step(next_);
    // The fade runs at the animator's speed, not the states', and moves forward even when that
    // speed is negative.
    fadeElapsed_ += std::fabs(d);
    if (fadeElapsed_ >= fadeDuration_) {
      cur_ = next_;
      next_ = {};
      fadeDuration_ = fadeElapsed_ = 0;
    }
  } else {
    // Transitions are looked at only while no fade runs, so a trigger set during a fade waits for
    // its end.
    const AnimatorState& s = controller_->states[cur_.state];
    float sp = StateSpeed(cur_.state);
    // Turns a backward state's time, falling from 1, into progress rising from 0, so exit times
    // mean the same both ways.
    auto progress = [sp](float nt) { return sp >= 0 ? nt : 1.f - nt; };
    float pPrev = progress(before), pNow = progress(cur_.time);
    auto exitReached = [&](const AnimatorTransition& t) {
      if (!s.loop || t.exitTime >= 1) return pNow >= t.exitTime;
      // With exit time 0.75, going from 0.70 to 0.80 lifts the floor from -1 to 0, and from 1.70
      // to 1.80 from 0 to 1: it fires once per round.
      return std::floor(pNow - t.exitTime) > std::floor(pPrev - t.exitTime);  // crossed it in this loop
    };
    const AnimatorTransition* chosen = nullptr;
    int to = -1;
    // Transitions from any state go first, then those of the current state; within a pass the
    // first that fits wins.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
      for (const AnimatorTransition& t : controller_->transitions) {
        bool any = t.from == AnimatorTransition::kAnyState;
        if (pass == 0 ? !any : (any || t.from != s.name)) continue;
        int target = controller_->FindState(t.to);
        if (target < 0 || (any && target == cur_.state && !t.canTransitionToSelf)) continue;
        if (t.hasExitTime && !exitReached(t)) continue;
        if (!ConditionsHold(t)) continue;
        chosen = &t;
        to = target;
        break;
      }
    }
    if (chosen) {
      ConsumeTriggers(*chosen);
      // The offset counts from where the state starts: 0.2 becomes 0.8 when it runs backwards.
      float start = StateSpeed(to) < 0 ? 1.f - chosen->offset : chosen->offset;
      Enter(to, start, chosen->duration);
      // It sits at its start time in this frame and advances from the next.
      (next_.state >= 0 ? next_ : cur_).fresh = false;
    }
  }
  ApplyPose();
}

// ---- pose ------------------------------------------------------------------

void Animator::Bind() {
  bound_ = true;
  bones_.clear();
  boneMap_.assign(controller_ ? controller_->states.size() : 0, {});
  if (!controller_ || !transform()) return;
  for (size_t s = 0; s < controller_->states.size(); ++s) {
    const auto& clip = controller_->states[s].clip;
    if (!clip) continue;
    for (const BoneCurve& bc : clip->bones) {
      // Bones are shared between states by path, so each has one rest pose, whichever state moves
      // it.
      int idx = -1;
      for (size_t b = 0; b < bones_.size(); ++b)
        if (bones_[b].path == bc.path) idx = static_cast<int>(b);
      if (idx < 0) {
        Bone bone;
        bone.path = bc.path;
        Transform* t = bc.path.empty() ? transform() : transform()->Find(bc.path);
        if (!t && warned_.insert("bone:" + bc.path).second)
          Log::Warning(Str("Animator on '", gameObject()->path(), "': no child '", bc.path, "' for the state '",
                           controller_->states[s].name, "'"));
        if (t) {
          bone.t = Ref<Transform>(t);
          bone.restPos = t->localPosition;
          bone.restRot = t->localRotation;
        }
        // A missing child gets an entry too, without a transform. The map thus keeps one index per
        // curve, which Sample relies on, and the path isn't searched again.
        bones_.push_back(std::move(bone));
        idx = static_cast<int>(bones_.size()) - 1;
      }
      boneMap_[s].push_back(idx);
    }
  }
}

void Animator::Rebind() {
  // Restoring first keeps the offsets now applied from being captured as part of the rest pose.
  RestorePose();
  bound_ = false;
  Bind();
}

void Animator::Sample(const Playing& p, std::vector<BoneOffset>& out) const {
  // Bones that the state doesn't move get a zero offset and so return to rest.
  out.assign(bones_.size(), BoneOffset{});
  if (p.state < 0) return;
  const AnimatorState& s = controller_->states[p.state];
  if (!s.clip) return;
  // Looping wraps, also backwards: 2.25 gives 0.25 and -0.25 gives 0.75. Otherwise the pose holds
  // at either end.
  float nt = s.loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.f, 1.f);
  float t = nt * s.clip->length;
  const auto& map = boneMap_[p.state];
  for (size_t j = 0; j < map.size(); ++j)
    if (map[j] >= 0) out[map[j]] = s.clip->SampleBone(j, t);
}

void Animator::ApplyPose() {
  if (bones_.empty()) return;
  std::vector<BoneOffset> a, b;
  Sample(cur_, a);
  float w = 0;
  if (next_.state >= 0) {
    Sample(next_, b);
    // The next state's share: 0.1 s into a fade of 0.25 s is 0.4.
    w = fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f) : 1.f;
  }
  for (size_t i = 0; i < bones_.size(); ++i) {
    Transform* t = bones_[i].t.get();
    if (!t) continue;
    BoneOffset o = a[i];
    if (w > 0) {
      o.position = glm::mix(a[i].position, b[i].position, w);
      o.rotation = glm::slerp(a[i].rotation, b[i].rotation, w);
    }
    // Written from the rest pose rather than the last frame's, so offsets don't pile up.
    t->localPosition = bones_[i].restPos + o.position;
    t->localRotation = glm::normalize(bones_[i].restRot * o.rotation);
  }
}

void Animator::RestorePose() {
  for (Bone& b : bones_)
    if (Transform* t = b.t.get()) {
      t->localPosition = b.restPos;
      t->localRotation = b.restRot;
    }
}

// ---- system ----------------------------------------------------------------

void AnimatorSystem::Add(Animator* a) {
  // A second entry would advance the animator twice a frame.
  for (auto& r : animators_)
    if (r.get() == a) return;
  animators_.emplace_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
  animators_.erase(
      std::remove_if(animators_.begin(), animators_.end(), [a](const Ref<Animator>& r) { return !r || r.get() == a; }),
      animators_.end());
}

void AnimatorSystem::AfterUpdate(World& w) {
  // Each animator is checked again right before its turn, as an earlier one may have disabled or
  // destroyed it.
  const Clock& c = w.clock();
  auto list = animators_;  // a state change may enable or disable others
  for (auto& r : list)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled())
      a->Advance(a->unscaledTime ? c.unscaledDeltaTime : c.deltaTime);
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
                   animators_.end());
}

}  // namespace eng
