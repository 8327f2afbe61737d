/*
 * Runs tweens, paths and sequences over time. Factories build a core, and Register fills in its
 * settings and hands it to the world's TweenSystem, which owns it and steps it in AfterUpdate. A
 * step goes through Update, MoveTo and RenderLoop to the core's Render; position is one number of
 * seconds running across all loops. Tween handles hold weak pointers, so calls on a freed tween do
 * nothing. A sequence takes over ownership of its children and drives them through NestedGoto,
 * after which the system and the playback controls leave them alone.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace eng {

Ease Tween::defaultEase = Ease::OutQuad;

namespace detail {

namespace {
// A tween looping faster than the frame would otherwise walk every loop end.
constexpr int kMaxLoopsPerStep = 64;
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

double TweenCore::FullDuration() const {
  // An endless tween is infinitely long, so callers that need a real end must test for infinity
  // first. With zero duration it has length 0 and completes at its first step.
  if (loops < 0) return duration > 0 ? kInf : 0;
  return static_cast<double>(duration) * std::max(1, loops);
}

int TweenCore::LoopOf(double pos) const {
  if (duration <= 0) return 0;
  int l = static_cast<int>(std::floor(pos / duration));
  // The very end belongs to the last loop: with duration 2 and 3 loops, position 6 gives 3, capped
  // to 2. Without the cap it would render the start of a loop that doesn't exist.
  if (loops > 0) l = std::min(l, loops - 1);
  return std::max(0, l);
}

// Unlike LoopOf this counts finished loops, so position 6 with duration 2 and 3 loops gives 3. A
// zero-length tween has no position to judge by and relies on the complete flag.
int TweenCore::CompletedLoops() const {
  if (duration <= 0) return complete ? 1 : 0;
  if (loops > 0 && position >= FullDuration()) return loops;
  return static_cast<int>(std::floor(position / duration));
}

void TweenCore::RenderLoop(int loop, double rawLocal) {
  rawLocal = std::clamp(rawLocal, 0.0, static_cast<double>(duration));
  // Odd Yoyo loops run back: with duration 2, loop 1 at local time 0.5 renders time 1.5.
  bool mirrored = loopType == LoopType::Yoyo && (loop % 2 == 1);
  Render(loop, mirrored ? duration - rawLocal : rawLocal);
}

void TweenCore::EnsureStarted() {
  if (started) return;
  // Set before the calls below, so an onStart callback that moves this tween doesn't start it
  // again. Startup reads the start values here, after any delay, not when the tween is created.
  started = true;
  Startup();
  if (onStart) onStart();
}

// Moves to a position and renders the loop ends it crosses, so a sequence doesn't miss parts near
// them. With duration 1, going from 0.5 to 2.25 renders the ends of loops 0 and 1, fires
// onStepComplete after each, then renders loop 2 at 0.25. The end of the last loop is not reported
// here; FireComplete does that.
void TweenCore::MoveTo(double pos) {
  EnsureStarted();
  double full = FullDuration();
  pos = std::clamp(pos, 0.0, full);
  if (duration <= 0) {
    position = pos;
    Render(0, 0);
    return;
  }
  int oldL = LoopOf(position), newL = LoopOf(pos);
  if (newL > oldL) {
    RenderLoop(oldL, duration);
    if (onStepComplete) onStepComplete();
    // A jump from loop 0 to loop 100 resumes at loop 36; the loops between are skipped along with
    // their callbacks.
    int first = std::max(oldL + 1, newL - kMaxLoopsPerStep);
    for (int l = first; l <= newL && !killed; ++l) {
      if (loopType == LoopType::Restart) OnLoopRestart();
      if (l < newL) {
        RenderLoop(l, duration);
        if (onStepComplete) onStepComplete();
      }
    }
  } else if (newL < oldL) {
    // Going back, each loop left is rendered at its start, and no onStepComplete fires.
    RenderLoop(oldL, 0);
    int last = std::min(oldL - 1, newL + kMaxLoopsPerStep);
    for (int l = last; l >= newL && !killed; --l) {
      // A Restart loop jumps from its start to the previous loop's end, so that end is rendered
      // explicitly. In Yoyo the two are the same pose.
      if (loopType == LoopType::Restart) RenderLoop(l, duration);
      if (l > newL) RenderLoop(l, 0);
    }
  }
  // A callback above may have killed the tween; its target must not be written after that. Until
  // the next line, callbacks still see the old position.
  if (killed) return;
  position = pos;
  RenderLoop(newL, pos - static_cast<double>(newL) * duration);
}

void TweenCore::FireComplete() {
  // Set before the callbacks so that they already see the tween as complete.
  complete = true;
  if (onStepComplete) onStepComplete();  // the last loop's end
  if (onComplete) onComplete();
}

void TweenCore::Update(float dt) {
  if (killed || !playing) return;
  if (!TargetAlive()) {
    killed = true;  // silently: the object the callbacks would touch is gone
    return;
  }
  if (!backwards && delayLeft > 0) {
    delayLeft -= dt;
    if (delayLeft > 0) return;
    // Time beyond the delay goes into the tween: 0.1 left and a step of 0.25 play 0.15. Playing
    // backwards ignores the delay.
    dt = -delayLeft;
    delayLeft = 0;
  }
  double full = FullDuration();
  // This may lie outside the tween; MoveTo clamps it, so the end checks below meet the exact
  // bounds.
  double target = position + (backwards ? -dt : dt);
  MoveTo(target);
  if (killed) return;
  if (onUpdate) onUpdate();
  if (killed) return;
  if (!backwards && position >= full) {
    // Cleared before the callbacks, so one that starts the tween again isn't overruled here,
    // unless autoKill then ends it.
    playing = false;
    FireComplete();
    if (autoKill && !killed) Kill(false);
  } else if (backwards && position <= 0) {
    // Reaching the start only stops the tween. Even with autoKill it stays alive and can be played
    // again.
    playing = false;
    if (onRewind) onRewind();
  }
}

// Entry point for a parent sequence, which supplies the time itself, so playing, backwards and
// delayLeft play no part.
void TweenCore::NestedGoto(double pos) {
  if (!TargetAlive()) return;
  pos = std::clamp(pos, 0.0, FullDuration());
  // Parents call this on each render, also for finished children; without this test those would
  // keep writing their target and firing onUpdate. The first call passes, so a child is started
  // even at position 0.
  if (started && pos == position) return;
  MoveTo(pos);
  if (onUpdate) onUpdate();
  if (pos >= FullDuration()) {
    if (!complete) FireComplete();
  } else {
    // Moving back from the end arms the completion callbacks for the next pass.
    complete = false;
  }
}

void TweenCore::Kill(bool andComplete) {
  if (killed) return;
  if (andComplete && !complete) {
    double end = FullDuration();
    // An endless tween goes to its next loop boundary: position 5 with duration 2 gives 6. The
    // length is infinite only when duration is above 0, so the division is valid.
    if (std::isinf(end)) end = (std::floor(position / duration) + 1) * duration;
    MoveTo(end);
    // Callbacks may call Kill themselves; these checks keep onKill from firing twice.
    if (killed) return;
    FireComplete();
    if (killed) return;
  }
  killed = true;
  playing = false;
  if (onKill) onKill();
}

// A tween between two rotations.
class QuatTween : public TweenCore {
 public:
  QuatTween(Transform* t, Quat to, bool local) : t_(t), to_(to), local_(local) {}
  void Startup() override {
    if (!TargetAlive()) return;
    from_ = local_ ? t_->localRotation : t_->rotation();
    // Relative rotation multiplies on the right, so it turns about the axes of the start pose.
    end_ = relative ? from_ * to_ : to_;
    if (glm::dot(from_, end_) < 0) end_ = -end_;  // the short way round
  }
  void Render(int, double localTime) override {
    if (!TargetAlive()) return;
    // Normalizing keeps rounding in slerp from storing a rotation that isn't unit length.
    Quat q = glm::normalize(glm::slerp(from_, end_, Eased(localTime)));
    if (local_)
      t_->localRotation = q;
    else
      t_->SetRotation(q);
  }

 private:
  Transform* t_;
  Quat to_, from_{1, 0, 0, 0}, end_{1, 0, 0, 0};
  bool local_;
};

// Follows straight segments by distance travelled, so speed doesn't depend on how the points are
// spaced. With segments of length 3 and 1, an eased progress of 0.5 means distance 2, two thirds
// along the first one.
class PathTween : public TweenCore {
 public:
  PathTween(Transform* t, std::vector<Vec3> points, bool local) : t_(t), points_(std::move(points)), local_(local) {}
  void Startup() override {
    if (!TargetAlive()) return;
    Vec3 start = local_ ? t_->localPosition : t_->position();
    way_.clear();
    way_.push_back(start);
    // Relative points are offsets from the start, not from the point before.
    for (const Vec3& p : points_) way_.push_back(relative ? start + p : p);
    // cum_[i] is the distance along the path from the start to way_[i], so both lists have the
    // same length.
    cum_.assign(1, 0.f);
    for (size_t i = 1; i < way_.size(); ++i) cum_.push_back(cum_.back() + glm::length(way_[i] - way_[i - 1]));
  }
  void Render(int, double localTime) override {
    if (!TargetAlive() || way_.empty()) return;
    float total = cum_.back();
    Vec3 p = way_.back();
    float d = Eased(localTime) * total;
    // No points were given, or they all coincide with the start; there is no direction to move in.
    if (total <= 0)
      p = way_.front();
    else if (d <= 0)
      p = way_.front() + (way_.size() > 1 ? (way_[1] - way_[0]) * (d / std::max(cum_[1], 1e-6f)) : Vec3(0));
    else if (d < total) {
      // Finds the first waypoint beyond d. As d lies strictly between 0 and total, i is at least 1
      // and in range. With distances 0, 3, 4 and d = 3 it picks 2, the start of the second
      // segment.
      size_t i = std::upper_bound(cum_.begin(), cum_.end(), d) - cum_.begin();
      float seg = cum_[i] - cum_[i - 1];
      p = seg > 0 ? way_[i - 1] + (way_[i] - way_[i - 1]) * ((d - cum_[i - 1]) / seg) : way_[i];
    } else {
      // Overshooting eases carry on along the last segment.
      size_t n = way_.size();
      // A total above 0 implies at least two waypoints, so n - 2 is valid.
      float seg = cum_[n - 1] - cum_[n - 2];
      p = seg > 0 ? way_[n - 1] + (way_[n - 1] - way_[n - 2]) * ((d - total) / seg) : way_[n - 1];
    }
    if (local_)
      t_->localPosition = p;
    else
      t_->SetPosition(p);
  }

 private:
  Transform* t_;
  std::vector<Vec3> points_, way_;
  std::vector<float> cum_;
  bool local_;
};

std::shared_ptr<TweenCore> MakeQuatTween(Transform* t, Quat to, bool local) {
  return std::make_shared<QuatTween>(t, to, local);
}
std::shared_ptr<TweenCore> MakePathTween(Transform* t, std::vector<Vec3> points, bool local) {
  return std::make_shared<PathTween>(t, std::move(points), local);
}

// Plays child tweens and callbacks on one shared timeline. Each Render turns its local time into a
// timeline time and passes that to the parts, forwards or backwards depending on the time rendered
// before.
class SequenceCore : public TweenCore {
 public:
  struct Part {
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    // Seconds from the start of a sequence loop, before the child's own delay.
    double at = 0;
    // Keeps a callback from running again on later renders of the same pass; going back before its
    // time clears it.
    bool fired = false;
  };
  std::vector<Part> parts;
  // Start time of the tween placed last, which Join reuses. Callbacks and appended intervals leave
  // it alone.
  double lastPlaced = 0;

  // The ease of a sequence bends its whole timeline, so the global default must not be applied on
  // top of the children's own eases.
  Ease defaultEase() const override { return Ease::Linear; }

  void Render(int, double localTime) override {
    double now = duration > 0 ? static_cast<double>(Eased(localTime)) * duration : 0;
    // Parts run in the order they were added, and in reverse when time goes back. If two moves
    // share a transform, the later one is rewound first and the earlier one then has the last
    // word. A callback may kill the sequence, hence the test in each round.
    if (now >= seqTime_) {
      for (size_t i = 0; i < parts.size() && !killed; ++i) Visit(parts[i], now, true);
    } else {
      for (size_t i = parts.size(); i-- > 0 && !killed;) Visit(parts[i], now, false);
    }
    seqTime_ = now;
  }
  // Puts the parts back for the next Restart loop without running sequence callbacks, after MoveTo
  // has rendered the previous loop's end. Resetting seqTime_ makes the next render count as
  // forward.
  void OnLoopRestart() override {
    for (size_t i = parts.size(); i-- > 0;) {
      Part& p = parts[i];
      p.fired = false;
      if (p.tween && p.tween->started) p.tween->NestedGoto(0);
    }
    seqTime_ = 0;
  }

 private:
  void Visit(Part& p, double now, bool forward) {
    if (!p.tween) {
      if (forward && !p.fired && now >= p.at) {
        p.fired = true;
        // Sequence callbacks run only while time moves forward.
        if (p.callback) p.callback();
      } else if (!forward && now < p.at) {
        p.fired = false;
      }
      return;
    }
    TweenCore& t = *p.tween;
    double begin = p.at + t.delay;
    if (now < begin) {
      // Time went back before this child, so it returns to its start. A child that hasn't started
      // is left alone, as starting it would read its start values too early.
      if (t.started && t.position > 0) t.NestedGoto(0);
      return;
    }
    // May lie past the child's end; NestedGoto clamps it, so a long step still finishes the child.
    t.NestedGoto(now - begin);
  }
  double seqTime_ = 0;
};

}  // namespace detail

// ---- Tween handle ---------------------------------------------------------

Tween Tween::Register(std::shared_ptr<detail::TweenCore> core, float duration, Object* target, World* world) {
  // Picks the given world, then the target's, then the current one. If that has no TweenSystem,
  // the core is dropped and the caller gets an empty handle.
  if (!world) {
    if (auto* c = dynamic_cast<Component*>(target))
      world = c->world();
    else if (auto* g = dynamic_cast<GameObject*>(target))
      world = g->world();
  }
  if (!world) world = World::current();
  TweenSystem* sys = TweenSystem::Of(world);
  if (!sys) {
    static bool warned = false;
    if (!warned) Log::Warning("No TweenSystem in the world: tweens don't run");
    warned = true;
    return Tween();
  }
  // An infinite or NaN duration becomes 0, so position arithmetic stays finite.
  core->duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  // The default is copied now; changing it later doesn't affect existing tweens.
  core->ease = core->defaultEase() == Ease::Linear ? Ease::Linear : defaultEase;
  // AfterUpdate skips this frame, leaving the caller time to finish its setup calls before the
  // first step.
  core->createdFrame = world->clock().frameCount;
  if (target) {
    core->hasTarget = true;
    core->target = Ref<Object>(target);
  }
  // Must be taken before the move below empties core.
  std::weak_ptr<detail::TweenCore> weak = core;
  sys->Add(std::move(core));
  return Tween(weak);
}

Tween Tween::Move(Transform* t, Vec3 to, float duration) {
  if (!t) return Tween();
  // The lambdas hold a raw pointer. SetTarget gives Update a way to notice that the transform is
  // gone before they are used.
  return To([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, duration).SetTarget(t);
}
Tween Tween::LocalMove(Transform* t, Vec3 to, float duration) {
  if (!t) return Tween();
  return To([t] { return t->localPosition; }, [t](Vec3 v) { t->localPosition = v; }, to, duration).SetTarget(t);
}
Tween Tween::Scale(Transform* t, Vec3 to, float duration) {
  if (!t) return Tween();
  return To([t] { return t->localScale; }, [t](Vec3 v) { t->localScale = v; }, to, duration).SetTarget(t);
}
Tween Tween::Scale(Transform* t, float to, float duration) { return Scale(t, Vec3(to), duration); }

static Tween RotateImpl(Transform* t, Vec3 eulerTo, float duration, RotateMode mode, bool local) {
  if (!t) return Tween();
  // This mode tweens the angles as plain numbers, so going from 0 to 720 makes two full turns. As
  // a quaternion, 720 degrees equals 0 and nothing would move.
  if (mode == RotateMode::FastBeyond360) {
    if (local)
      return Tween::To([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, eulerTo,
                       duration)
          .SetTarget(t);
    return Tween::To([t] { return t->eulerAngles(); }, [t](Vec3 v) { t->SetEulerAngles(v); }, eulerTo, duration)
        .SetTarget(t);
  }
  return Tween::Register(detail::MakeQuatTween(t, EulerToQuat(eulerTo), local), duration, t);
}
Tween Tween::Rotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode) {
  return RotateImpl(t, eulerTo, duration, mode, false);
}
Tween Tween::LocalRotate(Transform* t, Vec3 eulerTo, float duration, RotateMode mode) {
  return RotateImpl(t, eulerTo, duration, mode, true);
}
Tween Tween::Path(Transform* t, std::vector<Vec3> points, float duration) {
  if (!t) return Tween();
  return Register(detail::MakePathTween(t, std::move(points), false), duration, t);
}
Tween Tween::LocalPath(Transform* t, std::vector<Vec3> points, float duration) {
  if (!t) return Tween();
  return Register(detail::MakePathTween(t, std::move(points), true), duration, t);
}

// Gives the core for setup calls, also when it sits in a sequence, whereas Controllable refuses
// nested ones.
detail::TweenCore* Tween::Editable() const {
  auto c = core_.lock();
  return (c && !c->killed) ? c.get() : nullptr;  // the system or a sequence keeps it alive
}

Tween& Tween::SetEase(Ease e) {
  if (auto* c = Editable()) c->ease = e;
  return *this;
}
Tween& Tween::SetDelay(float s) {
  // Only Update counts delayLeft down. A nested tween isn't updated that way; its sequence reads
  // delay instead.
  if (auto* c = Editable(); c && !c->started && !c->nested)
    c->delay = c->delayLeft = std::max(0.f, s);
  else if (c && !c->started)
    c->delay = std::max(0.f, s);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Fixed once started, because position already spans the loops. Negative counts become -1 for
  // endless, and 0 becomes 1.
  if (auto* c = Editable(); c && !c->started) {
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto* c = Editable()) c->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::SetAutoKill(bool a) {
  if (auto* c = Editable()) c->autoKill = a;
  return *this;
}
Tween& Tween::SetRelative(bool r) {
  // Startup reads this flag once, so a later change would have no effect.
  if (auto* c = Editable(); c && !c->started) c->relative = r;
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  if (auto* c = Editable()) {
    c->hasTarget = target != nullptr;
    c->target = Ref<Object>(target);
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto* c = Editable()) c->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto* c = Editable()) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (auto* c = Editable()) c->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* c = Editable()) c->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnRewind(std::function<void()> fn) {
  if (auto* c = Editable()) c->onRewind = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (auto* c = Editable()) c->onKill = std::move(fn);
  return *this;
}

namespace {
// Gives the core for playback calls, or null if it is dead or driven by a sequence. The caller's
// hold keeps it alive while callbacks run, even if they cause its owner to drop it.
detail::TweenCore* Controllable(const std::weak_ptr<detail::TweenCore>& w, std::shared_ptr<detail::TweenCore>& hold) {
  hold = w.lock();
  return (hold && !hold->killed && !hold->nested) ? hold.get() : nullptr;
}
}  // namespace

void Tween::Play() {
  std::shared_ptr<detail::TweenCore> h;
  // A tween that completed forwards stays stopped; Restart or PlayBackwards gets it moving again.
  if (auto* c = Controllable(core_, h)) c->playing = !(c->complete && !c->backwards);
}
void Tween::Pause() {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) c->playing = false;
}
void Tween::PlayForward() {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) {
    c->backwards = false;
    // At the end there is nothing left to play, and starting would fire the completion callbacks
    // again.
    c->playing = c->position < c->FullDuration();
  }
}
void Tween::PlayBackwards() {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) {
    c->backwards = true;
    // Cleared so that Play and Complete work again on the way back.
    c->complete = false;
    c->playing = c->position > 0;
  }
}
void Tween::Restart(bool includeDelay) {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) {
    // MoveTo would start an unstarted tween at once, firing onStart before its delay. One that has
    // started keeps the start values of its first run.
    if (c->started) c->MoveTo(0);
    c->backwards = false;
    c->complete = false;
    c->playing = true;
    c->delayLeft = includeDelay ? c->delay : 0;
  }
}
// Like Restart, but it stays stopped with its full delay restored. onRewind doesn't fire, as that
// belongs to playing backwards.
void Tween::Rewind() {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) {
    if (c->started) c->MoveTo(0);
    c->complete = false;
    c->playing = false;
    c->delayLeft = c->delay;
  }
}
void Tween::Complete() {
  std::shared_ptr<detail::TweenCore> h;
  auto* c = Controllable(core_, h);
  if (!c || c->complete) return;
  double end = c->FullDuration();
  if (std::isinf(end)) end = (std::floor(c->position / c->duration) + 1) * c->duration;
  c->delayLeft = 0;
  // Starts the tween if needed, so onStart still comes before the completion callbacks.
  c->MoveTo(end);
  if (c->killed) return;
  c->playing = false;
  c->FireComplete();
  // With autoKill off the tween stays alive at its end and can be rewound.
  if (c->autoKill && !c->killed) c->Kill(false);
}
void Tween::Kill(bool complete) {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) c->Kill(complete);
}
void Tween::Goto(float seconds, bool andPlay) {
  std::shared_ptr<detail::TweenCore> h;
  if (auto* c = Controllable(core_, h)) {
    c->delayLeft = 0;
    c->MoveTo(seconds);
    // Goto doesn't fire completion itself. Landing on the end with andPlay leaves that to the next
    // Update.
    c->complete = c->position >= c->FullDuration() && c->complete;
    c->playing = andPlay;
  }
}

bool Tween::IsActive() const {
  auto c = core_.lock();
  return c && !c->killed;
}
bool Tween::IsPlaying() const {
  auto c = core_.lock();
  return c && !c->killed && c->playing;
}
bool Tween::IsComplete() const {
  auto c = core_.lock();
  // A killed tween still answers until its core is freed; after that the result is false.
  return c && c->complete;
}
bool Tween::IsBackwards() const {
  auto c = core_.lock();
  return c && c->backwards;
}
float Tween::Elapsed(bool includeLoops) const {
  auto c = core_.lock();
  if (!c) return 0;
  if (includeLoops || c->duration <= 0) return static_cast<float>(c->position);
  double local = c->position - std::floor(c->position / c->duration) * c->duration;
  // At the very end the remainder is 0; the last loop should read as full. Duration 2 with 3 loops
  // at position 6 gives 2.
  if (c->loops > 0 && c->position >= c->FullDuration()) local = c->duration;
  return static_cast<float>(local);
}
float Tween::Duration(bool includeLoops) const {
  auto c = core_.lock();
  if (!c) return 0;
  return includeLoops ? static_cast<float>(c->FullDuration()) : c->duration;
}
int Tween::CompletedLoops() const {
  auto c = core_.lock();
  return c ? c->CompletedLoops() : 0;
}

int Tween::KillAll(const Object* target, bool complete) {
  TweenSystem* s = TweenSystem::Of(World::current());
  return s ? s->KillAll(target, complete) : 0;
}
int Tween::CountFor(const Object* target) {
  TweenSystem* s = TweenSystem::Of(World::current());
  return s ? s->CountFor(target) : 0;
}

// ---- Sequence -------------------------------------------------------------

Sequence Sequence::Create() {
  // Starts with length 0 and grows as parts are added. Having no target, it runs in the current
  // world.
  Tween t = Register(std::make_shared<detail::SequenceCore>(), 0, nullptr);
  return Sequence(t.core());
}

detail::SequenceCore* Sequence::Builder() const {
  auto* c = Editable();
  if (!c) return nullptr;
  // Rendering walks the parts by reference, so a callback must not grow the list meanwhile.
  if (c->started) {
    Log::Warning("Sequence: parts can't be added after it started");
    return nullptr;
  }
  return static_cast<detail::SequenceCore*>(c);
}

bool Sequence::Place(double at, Tween& t, bool join) {
  detail::SequenceCore* seq = Builder();
  auto child = t.core();
  if (!seq || !child || child->killed) return false;
  // A started tween has already read its start values and may be partly played, so it can't be
  // placed on a new timeline.
  if (child->nested || child->started || child.get() == seq) {
    Log::Warning("Sequence: a tween that already runs or sits in a sequence can't be added");
    return false;
  }
  if (child->loops < 0) {
    Log::Warning("Sequence: a tween looping forever plays once inside a sequence");
    child->loops = 1;
  }
  // The running list drops it at its next sweep; the sequence owns it now.
  child->nested = true;
  child->playing = false;
  // Join shares the start of the tween placed last, so both run side by side.
  if (join) at = seq->lastPlaced;
  seq->lastPlaced = at;
  seq->parts.push_back({child, nullptr, at, false});
  // Placed at 1 with delay 0.5, duration 2 and 2 loops, a child ends at 5.5. The sequence grows to
  // that if it was shorter.
  double end = at + child->delay + child->FullDuration();
  seq->duration = static_cast<float>(std::max<double>(seq->duration, end));
  return true;
}

Sequence& Sequence::Append(Tween t) {
  // The current length is the end of the longest part or interval so far, so the new tween follows
  // them all.
  if (auto* s = Builder()) Place(s->duration, t, false);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  Place(0, t, true);
  return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
  Place(std::max(0.f, at), t, false);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // A gap needs no part: the next Append starts at the new length, and a trailing gap prolongs the
  // sequence.
  if (auto* s = Builder()) s->duration += std::max(0.f, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = Builder()) {
    float d = std::max(0.f, seconds);
    for (auto& p : s->parts) p.at += d;
    // Shifted along with the parts, so a following Join still lines up with its partner.
    s->lastPlaced += d;
    s->duration += d;
  }
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* s = Builder()) s->parts.push_back({nullptr, std::move(fn), s->duration, false});
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (auto* s = Builder()) {
    s->parts.push_back({nullptr, std::move(fn), std::max(0.f, at), false});
    // Extends the sequence far enough for its time to reach the callback.
    s->duration = std::max(s->duration, std::max(0.f, at));
  }
  return *this;
}

// ---- System ---------------------------------------------------------------

void TweenSystem::AfterUpdate(World& w) {
  const Clock& c = w.clock();
  // Goes by index because callbacks may add tweens and reallocate the list. Those carry this
  // frame's number and are passed over until the next frame.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<detail::TweenCore> t = tweens_[i];  // callbacks may add tweens
    if (t->killed || t->nested || t->createdFrame == c.frameCount) continue;
    t->Update(t->unscaled ? c.unscaledDeltaTime : c.deltaTime);
  }
  // Removal waits until the loop is over so that indices stay valid. Nested tweens live on through
  // their sequence.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->killed || t->nested; }),
                tweens_.end());
}

int TweenSystem::KillAll(const Object* target, bool complete) {
  int n = 0;
  // Callbacks fired by Kill may add tweens to the list, so a copy is walked. The killed ones leave
  // the list at the next AfterUpdate.
  auto copy = tweens_;
  for (auto& t : copy) {
    if (t->killed || t->nested || !t->hasTarget || t->target.get() != target) continue;
    t->Kill(complete);
    ++n;
  }
  return n;
}

int TweenSystem::CountFor(const Object* target) const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->killed && !t->nested && t->hasTarget && t->target.get() == target) ++n;
  return n;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (auto& t : tweens_) n += !t->killed && !t->nested;
  return n;
}

}  // namespace eng
