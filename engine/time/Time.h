#pragma once
// Frame and game time. One Clock belongs to the running World; Time reads it.

namespace eng {

struct Clock {
  // Seconds; "scaled" values follow timeScale.
  double time = 0;  // game time at the start of this frame
  double unscaledTime = 0;
  double realtime = 0;  // real seconds since start (the frame step in fixed mode)
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.f;
  float maximumDeltaTime = 0.3333333f;
  long frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

class Time {
 public:
  static float deltaTime();  // inside a fixed step: fixedDeltaTime
  static float unscaledDeltaTime();
  static float time();  // inside a fixed step: fixedTime
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static long frameCount();

  // The clock of the running world; a static one when none runs.
  static Clock& clock();
};

}  // namespace eng
