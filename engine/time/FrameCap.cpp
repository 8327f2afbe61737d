#include "engine/time/FrameCap.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/store/KeyValueStore.h"

namespace eng {

namespace {
class SteadyClock : public FrameClock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void SleepFor(double s) override {
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
  }
};
}  // namespace

FrameClock& FrameClock::System() {
  static SteadyClock clock;
  return clock;
}

FrameCap::FrameCap(int rate, FrameClock* clock) : rate_(rate), clock_(clock ? clock : &FrameClock::System()) {}

double FrameCap::WaitForNextFrame() {
  double now = clock_->Now();
  if (rate_ > 0 && last_ >= 0) {
    const double due = last_ + 1.0 / rate_;
    // Sleep most of the way (sleeps overshoot by a little), then check again
    // until the time has come: never early.
    while (now < due) {
      double left = due - now;
      clock_->SleepFor(left > 0.002 ? left - 0.001 : left);
      now = clock_->Now();
    }
  }
  last_ = now;
  return now;
}

int FrameCap::StoredRate() { return std::clamp(Prefs::GetInt(kStoreKey, kDefaultRate), 0, 1000); }

}  // namespace eng
