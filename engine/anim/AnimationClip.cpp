/*
 * Turns keyframe lists into bone offsets and builds ready-made clips for held items. SampleBone
 * evaluates a bone's two curves through Sample, which searches by time and so relies on the order
 * Normalize establishes. The builders skip Normalize because, for a positive length, they already
 * write their keys in time order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

Vec3 AnimationClip::Sample(const std::vector<Keyframe>& keys, float time) {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The guards above put time strictly between the first and last key, so the search can't return
  // begin or end and it - 1 is valid. Of several keys sharing one time, the last becomes the left
  // end, which gives a sudden jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0 ? (time - a.time) / span : 1.f;
  return a.value + (b.value - a.value) * EaseValue(b.ease, u);
}

BoneOffset AnimationClip::SampleBone(size_t i, float time) const {
  BoneOffset o;
  if (i >= bones.size()) return o;
  o.position = Sample(bones[i].position, time);
  // Euler degrees are interpolated before the conversion, so a curve can turn through more than
  // 180 degrees.
  if (!bones[i].rotation.empty()) o.rotation = EulerToQuat(Sample(bones[i].rotation, time));
  return o;
}

AnimationClip& AnimationClip::Normalize() {
  auto byTime = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
  for (auto& b : bones) {
    std::stable_sort(b.position.begin(), b.position.end(), byTime);
    std::stable_sort(b.rotation.begin(), b.rotation.end(), byTime);
  }
  // Negated so that NaN is replaced too, not just zero and negative lengths.
  if (!(length > 0)) length = 1;
  return *this;
}

namespace ProceduralClips {

AnimationClip Recoil(std::string bonePath, float length, float kickBack, float pitchUp) {
  AnimationClip c;
  c.name = "Recoil";
  c.length = length;
  // With the default 0.15 s the kick peaks at 0.03 s and settles over the remaining 0.12 s.
  float peak = length * 0.2f;
  c.bones.push_back({std::move(bonePath),
                     {{0, Vec3(0)}, {peak, Vec3(0, 0, -kickBack), Ease::OutQuad}, {length, Vec3(0), Ease::InOutSine}},
                     {{0, Vec3(0)}, {peak, Vec3(-pitchUp, 0, 0), Ease::OutQuad}, {length, Vec3(0), Ease::InOutSine}}});
  return c;
}

AnimationClip Dip(std::string bonePath, float length, float depth, float roll) {
  AnimationClip c;
  c.name = "Dip";
  c.length = length;
  // Two keys of equal value make the hold: from 0.375 s to 1.125 s at the default length.
  float in = length * 0.25f, out = length * 0.75f;
  c.bones.push_back({std::move(bonePath),
                     {{0, Vec3(0)},
                      {in, Vec3(0, -depth, 0), Ease::InOutSine},
                      {out, Vec3(0, -depth, 0)},
                      {length, Vec3(0), Ease::InOutSine}},
                     {{0, Vec3(0)},
                      {in, Vec3(10, 0, roll), Ease::InOutSine},
                      {out, Vec3(10, 0, roll)},
                      {length, Vec3(0), Ease::OutBack}}});
  return c;
}

AnimationClip LowerRaise(std::string bonePath, float length, float depth, float pitch) {
  AnimationClip c;
  c.name = "LowerRaise";
  c.length = length;
  float mid = length * 0.5f;
  c.bones.push_back({std::move(bonePath),
                     {{0, Vec3(0)}, {mid, Vec3(0, -depth, 0), Ease::InQuad}, {length, Vec3(0), Ease::OutQuad}},
                     {{0, Vec3(0)}, {mid, Vec3(pitch, 0, 0), Ease::InQuad}, {length, Vec3(0), Ease::OutQuad}}});
  return c;
}

// First and last keys match and the sine ease is flat at both ends, so the loop has no visible
// seam.
AnimationClip Breathe(std::string bonePath, float length, float height) {
  AnimationClip c;
  c.name = "Breathe";
  c.length = length;
  c.bones.push_back(
      {std::move(bonePath),
       {{0, Vec3(0)}, {length * 0.5f, Vec3(0, height, 0), Ease::InOutSine}, {length, Vec3(0), Ease::InOutSine}},
       {}});
  return c;
}

}  // namespace ProceduralClips
}  // namespace eng
