/*
 * Keeps an aimed yaw and pitch, lays a fading recoil over them and writes the sum to the
 * transforms. Each Update adds look input to the aim, wraps and clamps it, shrinks the recoil,
 * then copies or eases the sum into the shown angles, which Apply turns into rotations. SetRo and
 * SetYaw change only the aim, so the view follows at the next Update.
 */
#include "game/fps/player/SmoothMouseLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void SmoothMouseLook::Awake() {
  if (!playerBody) playerBody = eng::Ref<eng::Transform>(transform()->parent() ? transform()->parent() : transform());
  if (!InputComponent) InputComponent = eng::Ref<InputControl>(gameObject()->GetComponentInParent<InputControl>());
  if (!FPSPlayerComponent) FPSPlayerComponent = eng::Ref<FPSPlayer>(gameObject()->GetComponentInParent<FPSPlayer>());
  // Start from the pose the scene gave.
  eng::Vec3 f = transform()->forward();
  // A forward of (1, 0, 0) gives atan2(1, 0), a yaw of 90 degrees.
  rotationX = std::atan2(f.x, f.z) * eng::kRad2Deg;
  // The inner clamp keeps a rounding error such as 1.0000001 from making asin return NaN.
  rotationY = eng::Clamp(std::asin(eng::Clamp(f.y, -1.f, 1.f)) * eng::kRad2Deg, minimumY, maximumY);
  // Starting the shown angles at the aim keeps an eased view from sweeping in from 0.
  shownYaw_ = rotationX;
  shownPitch_ = rotationY;
}

void SmoothMouseLook::SetRo(const eng::Quat& rotation) {
  eng::Vec3 f = rotation * eng::Vec3(0, 0, 1);
  // A broken rotation leaves the aim as it was; a NaN stored here would stay in every later sum.
  if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
  rotationX = std::atan2(f.x, f.z) * eng::kRad2Deg;
  rotationY = eng::Clamp(std::asin(eng::Clamp(f.y, -1.f, 1.f)) * eng::kRad2Deg, minimumY, maximumY);
}

void SmoothMouseLook::SetYaw(float degrees) {
  if (std::isfinite(degrees)) rotationX = degrees;
}

void SmoothMouseLook::Update() {
  float dt = eng::Time::deltaTime();
  // Without a linked player the input counts. A dead or restarting player loses only the input:
  // recoil recovery and Apply still run.
  bool live = !FPSPlayerComponent || (FPSPlayerComponent->hitPoints > 0 && !FPSPlayerComponent->restarting);
  if (InputComponent && live) {
    float lx = InputComponent->lookX, ly = InputComponent->lookY;
    if (std::isfinite(lx) && std::isfinite(ly)) {
      rotationX += lx * sensitivity;
      rotationY += ly * sensitivity;
    }
  }
  // The stored pitch is clamped too, so pushing past a limit builds up no excess to undo first.
  rotationY = eng::Clamp(rotationY, minimumY, maximumY);
  // Keep the yaw small so float precision never drifts after long play.
  rotationX = eng::Repeat(rotationX + 180.f, 360.f) - 180.f;

  if (dt > 0) {
    // Exponential decay does not depend on frame rate: at speed 8, two steps of 0.05 s leave
    // exp(-0.8), about 0.45, just as one step of 0.1 s does.
    float keep = std::exp(-recoilRecoverySpeed * dt);
    recoilX *= keep;
    recoilY *= keep;
    if (std::fabs(recoilX) < 1e-3f) recoilX = 0;
    if (std::fabs(recoilY) < 1e-3f) recoilY = 0;
  }
  float yaw = rotationX + recoilX;
  // Recoil is cut off at the limit without moving the aim: 84 plus a recoil of 5 shows 85, and
  // recovers to 84.
  float pitch = eng::Clamp(rotationY + recoilY, minimumY, maximumY);
  if (smoothSpeed > 0 && dt > 0) {
    float k = eng::Clamp01(smoothSpeed * dt);
    // LerpAngle is needed because the yaw wraps: from 179 to -179 is a turn of 2 degrees, not 358.
    shownYaw_ = eng::LerpAngle(shownYaw_, yaw, k);
    shownPitch_ = eng::Lerp(shownPitch_, pitch, k);
  } else {
    shownYaw_ = yaw;
    shownPitch_ = pitch;
  }
  Apply();
}

void SmoothMouseLook::Apply() {
  eng::Quat yawQ = eng::AngleAxis(shownYaw_, eng::Vec3(0, 1, 0));
  // A positive rotation about +X tips the view down; our pitch is up-positive.
  eng::Quat pitchQ = eng::AngleAxis(-shownPitch_, eng::Vec3(1, 0, 0));
  eng::Transform* body = playerBody.get();
  if (body && body != transform()) {
    // The body takes the yaw in world space; this node then sets only its local pitch and inherits
    // the yaw as the body's child.
    body->SetRotation(yawQ);
    transform()->localRotation = pitchQ;
  } else {
    // With one node for both, pitch applies first and yaw second, about the world's up axis, so
    // the view never rolls.
    transform()->SetRotation(yawQ * pitchQ);
  }
}

void SmoothMouseLook::Reflect(eng::ComponentRegistry& r) {
  r.Register<SmoothMouseLook>("SmoothMouseLook")
      .Field("sensitivity", &SmoothMouseLook::sensitivity)
      .Field("minimumY", &SmoothMouseLook::minimumY)
      .Field("maximumY", &SmoothMouseLook::maximumY)
      .Field("smoothSpeed", &SmoothMouseLook::smoothSpeed)
      .Field("recoilRecoverySpeed", &SmoothMouseLook::recoilRecoverySpeed)
      .Field("playerBody", &SmoothMouseLook::playerBody);
}

}  // namespace outbreak
