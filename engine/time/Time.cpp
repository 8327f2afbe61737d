/*
 * Answers time queries from the clock of whichever world is current at the moment of the call.
 * While that clock is in a fixed step, deltaTime, time and timeAsDouble switch to the fixed
 * values, so the same code works in both kinds of step.
 */
#include "engine/time/Time.h"

#include "engine/core/World.h"

namespace eng {

Clock& Time::clock() {
  static Clock fallback;
  World* w = World::current();
  return w ? w->clock() : fallback;
}

float Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::time() {
  const Clock& c = clock();
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
double Time::timeAsDouble() {
  const Clock& c = clock();
  return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clock().realtime); }
float Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
// A zero, negative or NaN step is ignored and the current one stays.
void Time::SetFixedDeltaTime(float s) { clock().fixedDeltaTime = s > 0 ? s : clock().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
float Time::timeScale() { return clock().timeScale; }
void Time::SetTimeScale(float s) { clock().timeScale = s < 0 ? 0 : s; }
long Time::frameCount() { return clock().frameCount; }

}  // namespace eng
