#pragma once
// Holds the frame rate down when the display does not (vsync off or not
// offered): each frame starts no sooner than 1/rate after the one before.
// The clock is an interface so a test can run it on simulated time.
#include <memory>

namespace eng {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double Now() = 0;  // seconds, monotonic
  virtual void SleepFor(double seconds) = 0;
  // The process's steady clock.
  static FrameClock& System();
};

class FrameCap {
 public:
  static constexpr const char* kStoreKey = "FrameCap";
  static constexpr int kDefaultRate = 60;

  explicit FrameCap(int rate = kDefaultRate, FrameClock* clock = nullptr);
  // Frames a second; 0 or less lets every frame run at once.
  void SetRate(int rate) { rate_ = rate; }
  int rate() const { return rate_; }
  // Call once a frame before its work; returns the time the frame starts.
  double WaitForNextFrame();
  // The stored setting (kStoreKey), kDefaultRate when none, kept within 0 (off) .. 1000.
  static int StoredRate();

 private:
  int rate_;
  FrameClock* clock_;
  double last_ = -1;
};

}  // namespace eng
