// The frame cap on a simulated clock: never two frames closer than the cap.
#include "engine/time/FrameCap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/random/Random.h"

using namespace eng;

namespace {

// Sleeps overshoot, as a real scheduler's do.
class FakeClock : public FrameClock {
 public:
  double now = 100.0;
  int sleeps = 0;
  double Now() override { return now; }
  void SleepFor(double s) override {
    ++sleeps;
    now += s + 0.0003;
  }
};

TEST(FrameCap, FramesAreNeverCloserThanTheCapAndSlowFramesAreNotDelayed) {
  for (int rate : {60, 144, 30}) {
    FakeClock clock;
    FrameCap cap(rate, &clock);
    std::vector<double> starts;
    Random::InitState(7);
    for (int i = 0; i < 600; ++i) {
      starts.push_back(cap.WaitForNextFrame());
      // Frame work from almost nothing to twice the frame time.
      clock.now += Random::Range(0.f, 2.f / rate);
    }
    double period = 1.0 / rate;
    int slowFrames = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
      double gap = starts[i] - starts[i - 1];
      EXPECT_GE(gap, period) << "rate " << rate << " frame " << i;
      slowFrames += gap > period * 1.2;
    }
    EXPECT_GT(slowFrames, 100);  // long frames went on at once instead of waiting another period
    // Over the run it keeps close to the cap, not far below it.
    double mean = (starts.back() - starts.front()) / (starts.size() - 1);
    EXPECT_LT(mean, 1.6 * period) << rate;
  }
}

TEST(FrameCap, OffLetsEveryFrameRunAtOnce) {
  FakeClock clock;
  FrameCap cap(0, &clock);
  for (int i = 0; i < 10; ++i) cap.WaitForNextFrame();
  EXPECT_EQ(clock.sleeps, 0);
}

}  // namespace
