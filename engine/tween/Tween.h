#pragma once
// Tweens: values that move to a target over time with easing, delays, loops,
// sequences and completion actions, run by the TweenSystem of the World.
//
//   Tween::Move(panel->transform(), {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tween::To([&] { return group->alpha; }, [&](float a) { group->alpha = a; }, 0.f, 0.3f)
//       .SetTarget(group).SetUpdate(true);
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Scale(t, 1.2f, 0.1f)).Append(Tween::Scale(t, 1.f, 0.1f)).AppendCallback(done);
//
// A tween starts on the frame after it was made (or after its delay) and reads
// its start value then. It advances on game time, or on unscaled time after
// SetUpdate(true). It is killed when it completes (unless SetAutoKill(false)),
// when Kill is called, or when its target is destroyed (then without callbacks).
// A Tween is a handle: once the tween is gone every call on it does nothing.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace eng {

class Transform;
class TweenSystem;

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest way to the end rotation. FastBeyond360: Euler angles are
// interpolated as numbers, so a turn of 720 degrees really turns twice.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float delay = 0;
  float duration = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  bool hasTarget = false;
  Ref<Object> target;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

  // State.
  double position = 0;  // in [0, FullDuration()], delay excluded
  float delayLeft = 0;
  bool playing = true;
  bool backwards = false;
  bool started = false;  // start values read
  bool complete = false;
  bool killed = false;
  bool nested = false;  // owned by a sequence
  long createdFrame = 0;

  double FullDuration() const;
  bool TargetAlive() const { return !hasTarget || static_cast<bool>(target); }
  int CompletedLoops() const;

  // One frame of a top-level tween.
  void Update(float dt);
  // Positions a tween inside a sequence; reads start values on first use.
  void NestedGoto(double pos);
  // Moves to a position, walking over loop ends on the way.
  void MoveTo(double pos);
  void EnsureStarted();
  void Kill(bool complete);
  void FireComplete();

  // Subclasses: read start values, and show the state at a time inside one loop.
  virtual void Startup() {}
  virtual void Render(int loopIndex, double localTime) = 0;
  virtual void OnLoopRestart() {}
  virtual Ease defaultEase() const { return Ease::OutQuad; }

 protected:
  float Eased(double localTime) const {
    return duration > 0 ? EaseValue(ease, static_cast<float>(localTime / duration)) : 1.f;
  }

 private:
  int LoopOf(double pos) const;
  void RenderLoop(int loop, double rawLocal);
};

inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline double LerpValue(double a, double b, float t) { return a + (b - a) * t; }
inline int LerpValue(int a, int b, float t) { return a + static_cast<int>(std::lround((b - a) * t)); }
inline Vec2 LerpValue(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 LerpValue(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec4 LerpValue(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <class T>
T AddValue(T a, T b) {
  return a + b;
}
template <class T>
T SubValue(T a, T b) {
  return a - b;
}
inline Color AddValue(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color SubValue(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

template <class T>
class ValueTween : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  void Startup() override {
    from_ = getter_ ? getter_() : T{};
    end_ = relative ? AddValue(from_, to_) : to_;
  }
  void Render(int loopIndex, double localTime) override {
    if (!TargetAlive() || !setter_) return;
    T v = LerpValue(from_, end_, Eased(localTime));
    if (loopType == LoopType::Incremental && loopIndex > 0)
      for (int i = 0; i < loopIndex; ++i) v = AddValue(v, SubValue(end_, from_));
    setter_(v);
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T to_{};
  T from_{};
  T end_{};
};

std::shared_ptr<TweenCore> MakeQuatTween(Transform* t, Quat to, bool local);
std::shared_ptr<TweenCore> MakePathTween(Transform* t, std::vector<Vec3> points, bool local);
class SequenceCore;

}  // namespace detail

class Tween {
 public:
  Tween() = default;

  // Transform tweens; the transform is the target.
  static Tween Move(Transform* t, Vec3 to, float duration);
  static Tween LocalMove(Transform* t, Vec3 to, float duration);
  static Tween Scale(Transform* t, Vec3 to, float duration);
  static Tween Scale(Transform* t, float to, float duration);
  static Tween Rotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  // Straight segments from the current position through every point, at an
  // even speed along the whole path.
  static Tween Path(Transform* t, std::vector<Vec3> points, float duration);
  static Tween LocalPath(Transform* t, std::vector<Vec3> points, float duration);

  // Any value: float, int, double, Vec2, Vec3, Vec4 or Color (fades of images,
  // texts and canvas groups go through here). Give it a target with SetTarget.
  template <class G, class S, class V>
  static Tween To(G getter, S setter, V to, float duration) {
    // The value type is the getter's, so To(getAlpha, setAlpha, 0, 0.3f) fades a float.
    using T = std::decay_t<std::invoke_result_t<G&>>;
    static_assert(std::is_constructible_v<T, V>, "the end value does not fit the getter's type");
    auto core = std::make_shared<detail::ValueTween<T>>(std::function<T()>(std::move(getter)),
                                                        std::function<void(T)>(std::move(setter)), T(to));
    return Register(std::move(core), duration, nullptr);
  }

  // Settings, chained. They apply to a tween that has not started yet, except
  // the callbacks, SetAutoKill and SetUpdate, which apply at any time.
  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetAutoKill(bool autoKill);
  Tween& SetRelative(bool relative = true);
  // Killed when this object is destroyed.
  Tween& SetTarget(Object* target);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnRewind(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Control. Calls on a tween inside a sequence are ignored.
  void Play();
  void Pause();
  void PlayForward();
  void PlayBackwards();
  void Restart(bool includeDelay = true);
  void Rewind();
  // Jumps to the end and completes (the end of the current loop when looping forever).
  void Complete();
  void Kill(bool complete = false);
  void Goto(float seconds, bool andPlay = false);

  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsBackwards() const;
  float Elapsed(bool includeLoops = true) const;
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;

  // Every tween of the running world with that target; returns how many.
  static int KillAll(const Object* target, bool complete = false);
  static int CountFor(const Object* target);
  // The ease a new tween starts with (OutQuad unless changed).
  static Ease defaultEase;

  // Makes a tween of the running world (or of the world of `owner`).
  static Tween Register(std::shared_ptr<detail::TweenCore> core, float duration, Object* target,
                        World* world = nullptr);
  std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

 protected:
  explicit Tween(std::weak_ptr<detail::TweenCore> c) : core_(std::move(c)) {}
  detail::TweenCore* Editable() const;
  std::weak_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, delay,
// ease, callbacks). Its parts are placed before it starts.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();
  Sequence& Append(Tween t);
  // At the same time as the last part added.
  Sequence& Join(Tween t);
  Sequence& Insert(float at, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 private:
  explicit Sequence(std::weak_ptr<detail::TweenCore> c) : Tween(std::move(c)) {}
  detail::SequenceCore* Builder() const;
  bool Place(double at, Tween& t, bool join);
};

// Runs every tween of one World, after Update.
class TweenSystem : public EngineSystem {
 public:
  void AfterUpdate(World& w) override;
  void Add(std::shared_ptr<detail::TweenCore> t) { tweens_.push_back(std::move(t)); }
  int KillAll(const Object* target, bool complete);
  int CountFor(const Object* target) const;
  int activeCount() const;
  static TweenSystem* Of(World* w) { return w ? w->GetSystem<TweenSystem>() : nullptr; }

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace eng
