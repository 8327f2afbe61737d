/*
 * Drives tweens and sequences by stepping a World that owns a TweenSystem, and checks values,
 * callbacks and handle state at chosen moments. A tween is built through chained setters, reads
 * its start value when it begins, and is then advanced by World::Step. Finishing kills it unless
 * auto-kill is off, after which its handle is inert. The last test leaves the system out, so the
 * same calls must do nothing.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

// Steps of 1/8 s add up exactly, so positions can be compared closely.
struct TweenWorld : ::testing::Test {
  // Eight steps make one second, so Steps(2) is 0.25 s.
  static constexpr float kDt = 0.125f;
  // Must stay above the next two members, whose initializers use it; members are built in
  // declaration order.
  World w;
  TweenSystem* tweens = w.AddOwnedSystem(std::make_unique<TweenSystem>());
  Transform* t = w.CreateObject("Box")->transform();
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
};

}  // namespace

TEST(Ease, CurvesStartAndEndInPlaceAndNamesRoundTrip) {
  // Walks the enum by number, so Linear must stay first and InOutBounce last, with no gaps between
  // them.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    Ease ease = static_cast<Ease>(e);
    SCOPED_TRACE(EaseName(ease));
    EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-4f);
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-4f);
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  // OutQuad is 1 - (1 - 0.5)^2 = 0.75, and InQuad is 0.5^2 = 0.25.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.f);  // overshoots
  // A NaN input must come out as 0, or it would spread into whatever is being tweened.
  EXPECT_EQ(EaseValue(Ease::InCubic, std::nanf("")), 0.f);
  EXPECT_FALSE(EaseFromName("Wobbly"));
}

TEST_F(TweenWorld, MoveReachesTheTargetOnTimeAndCompletesOnce) {
  int completed = 0;
  Tween tw = Tween::Move(t, {8, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Steps(2);
  EXPECT_FLOAT_EQ(t->position().x, 2.f);
  EXPECT_TRUE(tw.IsPlaying());
  EXPECT_FLOAT_EQ(tw.Elapsed(), 0.25f);
  Steps(6);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(t->position(), Vec3(8, 0, 0));
  EXPECT_FALSE(tw.IsActive());  // killed on completion
  Steps(4);
  EXPECT_EQ(completed, 1);
  tw.Restart();  // a dead handle does nothing
  EXPECT_EQ(tweens->activeCount(), 0);
}

TEST_F(TweenWorld, DelayEaseAndStartValueReadWhenTheTweenStarts) {
  Tween tw = Tween::LocalMove(t, {0, 4, 0}, 1.f).SetDelay(0.5f);  // default ease OutQuad
  Steps(2);
  // Only 0.25 s of the 0.5 s delay has passed, so the tween must pick up y = 2 as its start
  // instead of the 0 it was created at.
  t->localPosition = {0, 2, 0};  // moved by someone else before the start
  Steps(2);
  EXPECT_FLOAT_EQ(t->localPosition.y, 2.f);  // started, not moved yet
  Steps(4);
  // Half way from 2 to 4 gives 2 + 2 * 0.75 = 3.5.
  EXPECT_FLOAT_EQ(t->localPosition.y, 2.f + 2.f * 0.75f);  // OutQuad at half way
  Steps(4);
  EXPECT_FLOAT_EQ(t->localPosition.y, 4.f);
}

TEST_F(TweenWorld, LoopsRestartYoyoAndIncremental) {
  // Expected x after 1.5 and 2 loops of a move from 0 to 4. Restart runs 0 to 4 again (2, then 4),
  // Yoyo runs back from 4 to 0 (2, then 0), and Incremental goes on from 4 to 8 (6, then 8).
  struct Case {
    LoopType type;
    float afterOneAndHalf;
    float atEnd;
  } cases[] = {{LoopType::Restart, 2, 4}, {LoopType::Yoyo, 2, 0}, {LoopType::Incremental, 6, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The previous case leaves the box at its end value, which would otherwise become this tween's
    // start.
    t->localPosition = Vec3(0);
    int steps = 0, done = 0;
    Tween::LocalMove(t, {4, 0, 0}, 1.f)
        .SetEase(Ease::Linear)
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    Steps(12);
    EXPECT_FLOAT_EQ(t->localPosition.x, c.afterOneAndHalf);
    EXPECT_EQ(steps, 1);
    Steps(4);
    EXPECT_FLOAT_EQ(t->localPosition.x, c.atEnd);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 1);
  }
  // Forever loops keep going until killed; Complete ends the current loop.
  t->localPosition = Vec3(0);
  Tween forever = Tween::LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Steps(40);
  EXPECT_TRUE(forever.IsPlaying());
  // 40 steps are 5 s, which holds ten loops of 0.5 s.
  EXPECT_EQ(forever.CompletedLoops(), 10);
  forever.Complete();
  EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenWorld, UnscaledTweensRunWhileTheGameIsPaused) {
  float scaled = 0, unscaled = 0;
  // An int end value still tweens the getter's float.
  Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 0.5f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time, so a timeScale of 0 doesn't stop it.
  Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  w.clock().timeScale = 0;
  Steps(2);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  w.clock().timeScale = 1;
  Steps(2);
  // The scaled tween lost the paused 0.25 s and is half way now, while the unscaled one has
  // finished.
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  EXPECT_FLOAT_EQ(unscaled, 1.f);
}

TEST_F(TweenWorld, DestroyedTargetKillsItsTweensSilently) {
  GameObject* other = w.CreateObject("Other");
  int completed = 0, killed = 0;
  Tween::Scale(t, 2.f, 0.5f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
  Tween::Scale(other->transform(), 3.f, 0.5f).OnComplete([&] { ++completed; });
  Steps(1);
  EXPECT_EQ(Tween::CountFor(t), 1);
  // Destroying the object drops its tween without OnComplete or OnKill, so callbacks can't be
  // counted on for cleanup here.
  w.Destroy(t->gameObject());
  Steps(4);
  EXPECT_EQ(completed, 1);  // only the other one
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(other->transform()->localScale, Vec3(3));
  EXPECT_EQ(tweens->activeCount(), 0);
}

TEST_F(TweenWorld, KillWithAndWithoutCompleting) {
  float a = 0, b = 0;
  int aDone = 0, bDone = 0, bKilled = 0;
  Tween ta = Tween::To([&] { return a; }, [&](float v) { a = v; }, 10.f, 1.f).OnComplete([&] { ++aDone; });
  Tween tb = Tween::To([&] { return b; }, [&](float v) { b = v; }, 10.f, 1.f).OnComplete([&] { ++bDone; }).OnKill([&] {
    ++bKilled;
  });
  Steps(2);
  float bWas = b;
  // Kill(true) jumps to the end value and fires OnComplete. The plain Kill below leaves the value
  // where it is and fires OnKill alone.
  ta.Kill(true);
  tb.Kill();
  EXPECT_EQ(a, 10.f);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(bKilled, 1);
  Steps(8);
  EXPECT_EQ(b, bWas);
  // Killing by target.
  Tween::Move(t, {1, 1, 1}, 1).SetEase(Ease::Linear);
  Tween::Rotate(t, {0, 90, 0}, 1);
  // Returns how many tweens it ended. Both reach their end values at once, with no step in
  // between.
  EXPECT_EQ(Tween::KillAll(t, true), 2);
  EXPECT_EQ(t->position(), Vec3(1, 1, 1));
  EXPECT_NEAR(t->eulerAngles().y, 90.f, 1e-3f);
}

TEST_F(TweenWorld, PlayBackwardsAndForwardAgainWhenKeptAlive) {
  int completes = 0, rewinds = 0;
  // Without SetAutoKill(false) the tween would be killed on completion and PlayBackwards would
  // have nothing to act on.
  Tween tw = Tween::LocalMove(t, {2, 0, 0}, 0.5f)
                 .SetEase(Ease::Linear)
                 .SetAutoKill(false)
                 .OnComplete([&] { ++completes; })
                 .OnRewind([&] { ++rewinds; });
  Steps(4);
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_TRUE(tw.IsActive());
  tw.PlayBackwards();
  Steps(2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 1.f);
  Steps(2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 0.f);
  // Arriving back at the start fires OnRewind and stops playback, but the tween stays alive for
  // PlayForward.
  EXPECT_EQ(rewinds, 1);
  EXPECT_FALSE(tw.IsPlaying());
  tw.PlayForward();
  Steps(4);
  EXPECT_FLOAT_EQ(t->localPosition.x, 2.f);
  EXPECT_EQ(completes, 2);
  tw.Kill();
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenWorld, SequencePlacesPartsOnOneTimeline) {
  std::vector<std::string> events;
  float alpha = 1;
  Sequence s = Sequence::Create();
  // The move fills 0 to 1 s and the joined scale starts with it, ending at 0.5 s. The interval
  // lasts until 1.5 s, where the callback sits, and the alpha part fills 1.5 to 2 s. Insert places
  // its part at 0.25 s without lengthening the sequence.
  s.Append(Tween::LocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { events.push_back("moved"); }))
      .Join(Tween::Scale(t, 3.f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("callback"); })
      .Append(Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.f, 0.5f).SetEase(Ease::Linear))
      .Insert(0.25f, Tween::To([&] { return 0.f; }, [&](float) { events.push_back("inserted"); }, 1.f, 0.f));
  s.OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.f);
  Steps(4);  // 0.5 s
  EXPECT_FLOAT_EQ(t->localPosition.x, 2.f);
  EXPECT_EQ(t->localScale, Vec3(3));
  // The inserted tween has zero length, so its setter is called once, as the timeline passes 0.25
  // s.
  EXPECT_EQ(events, (std::vector<std::string>{"inserted"}));
  Steps(8);  // 1.5 s: the interval is over and the callback ran
  EXPECT_EQ(events, (std::vector<std::string>{"inserted", "moved", "callback"}));
  // At exactly 1.5 s the alpha part is just starting, so its value hasn't changed yet.
  EXPECT_EQ(alpha, 1.f);
  Steps(2);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  Steps(2);
  EXPECT_EQ(alpha, 0.f);
  EXPECT_EQ(events.back(), "done");
  EXPECT_EQ(std::count(events.begin(), events.end(), "callback"), 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenWorld, SequenceRestartLoopRewindsItsParts) {
  int callbacks = 0;
  Sequence s = Sequence::Create();
  s.Append(Tween::LocalMove(t, {2, 0, 0}, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++callbacks; });
  s.SetLoops(2, LoopType::Restart);
  Steps(3);
  // Three of the loop's four steps are done: 2 * 0.75 = 1.5.
  EXPECT_FLOAT_EQ(t->localPosition.x, 1.5f);
  Steps(2);  // into the second loop: back at the start and moving again
  EXPECT_FLOAT_EQ(t->localPosition.x, 0.5f);
  EXPECT_EQ(callbacks, 1);
  Steps(3);
  EXPECT_EQ(callbacks, 2);
  EXPECT_FLOAT_EQ(t->localPosition.x, 2.f);
  // A running tween can't join a sequence.
  LogCapture log;
  Tween running = Tween::Move(t, Vec3(0), 1);
  // Gets the tween running; one that hasn't started yet could still be appended.
  Steps(1);
  Sequence late = Sequence::Create();
  late.Append(running);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence"));
  EXPECT_TRUE(running.IsPlaying());
}

TEST_F(TweenWorld, PathMovesAtEvenSpeedThroughEveryPoint) {
  // The path is 3 + 4 = 7 units long and takes seven steps, so the box moves one unit per step
  // whatever the length of a segment. After five steps it is two units up the second one.
  Tween::Path(t, {{3, 0, 0}, {3, 4, 0}}, 7 * kDt).SetEase(Ease::Linear);
  Steps(3);
  EXPECT_NEAR(glm::length(t->position() - Vec3(3, 0, 0)), 0, 1e-5f);
  Steps(2);
  EXPECT_NEAR(glm::length(t->position() - Vec3(3, 2, 0)), 0, 1e-5f);
  Steps(2);
  EXPECT_NEAR(glm::length(t->position() - Vec3(3, 4, 0)), 0, 1e-5f);
  // A relative path starts from where the object is.
  Tween::LocalPath(t, {{0, 0, 1}}, 0.25f).SetRelative().SetEase(Ease::Linear);
  Steps(2);
  EXPECT_NEAR(glm::length(t->localPosition - Vec3(3, 4, 1)), 0, 1e-5f);
}

TEST_F(TweenWorld, RotationsShortWayOrBeyondFullTurns) {
  t->SetEulerAngles({0, 350, 0});
  Tween::Rotate(t, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
  Steps(2);
  // From 350 to 10 is 20 degrees the short way, so half way is 0. DeltaAngle treats readings just
  // under 360 and just over 0 alike.
  EXPECT_NEAR(DeltaAngle(0, t->eulerAngles().y), 0.f, 1e-2f);  // through 360, not back through 180
  Transform* coin = w.CreateObject("Coin")->transform();
  Tween::LocalRotate(coin, {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Steps(3);
  // Three eighths of 720 is 270. Taken the short way, 720 would equal 0 and the coin wouldn't
  // turn.
  EXPECT_NEAR(coin->localEulerAngles().y, 270.f, 1e-2f);
}

TEST_F(TweenWorld, ColourFadeAndTweensMadeDuringAFrameWaitForTheNext) {
  Color c = Color::White();
  struct Fader : Component {
    Color* c = nullptr;
    bool made = false;
    void Update() override {
      // Update runs every frame, so without this flag a new fade would start each time.
      if (made) return;
      made = true;
      Tween::To([this] { return *c; }, [this](Color v) { *c = v; }, Color::Clear(), 0.5f)
          .SetEase(Ease::Linear)
          .SetTarget(this);
    }
  };
  auto* f = w.CreateObject("Fader")->AddComponent<Fader>();
  // Must be set before the first Step, because the tween made in Update reads and writes through
  // this pointer.
  f->c = &c;
  Steps(1);  // made in this frame's Update: not moved yet
  EXPECT_EQ(c, Color::White());
  Steps(2);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  Steps(2);
  EXPECT_EQ(c, Color::Clear());
}

TEST(TweenNoSystem, HandlesAreEmptyAndSafe) {
  World w;
  Transform* t = w.CreateObject("A")->transform();
  Tween tw = Tween::Move(t, {1, 1, 1}, 1).SetEase(Ease::InQuad).OnComplete([] {});
  // Even a completing kill has no tween to finish here, so the position stays at 0.
  tw.Kill(true);
  w.Step(1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(t->position(), Vec3(0));
  Sequence s = Sequence::Create();
  s.Append(tw).AppendInterval(1);
  // The interval isn't counted either, since there is no sequence behind the handle.
  EXPECT_EQ(s.Duration(), 0.f);
}
