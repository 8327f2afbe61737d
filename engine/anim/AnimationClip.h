#pragma once
// Procedural animation clips: for each bone (a child found by path below the
// animated object), keyframed offsets of its local position and rotation from
// the pose it had when the Animator bound it. Each key says how the curve eases
// into it from the key before.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace eng {

struct Keyframe {
  float time = 0;  // seconds from the clip's start
  Vec3 value{0};   // position offset, or rotation offset in Euler degrees
  Ease ease = Ease::InOutSine;
};

struct BoneCurve {
  std::string path;  // "" is the animated object itself; "Gun/Slide" a descendant
  std::vector<Keyframe> position;
  std::vector<Keyframe> rotation;
};

// The offsets of one bone at one moment.
struct BoneOffset {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;  // seconds
  std::vector<BoneCurve> bones;

  // Value of a curve at a time: held before the first key and after the last.
  static Vec3 Sample(const std::vector<Keyframe>& keys, float time);
  BoneOffset SampleBone(size_t boneIndex, float time) const;
  // Keeps keys in time order and the length positive; returns *this.
  AnimationClip& Normalize();
};

// Ready-made clips for a held item (a weapon in the player's hands).
namespace ProceduralClips {
// Kicks back along -Z and tips the muzzle up, then settles.
AnimationClip Recoil(std::string bonePath, float length = 0.15f, float kickBack = 0.06f, float pitchUp = 6.f);
// Dips down and rolls over, holds, and comes back up.
AnimationClip Dip(std::string bonePath, float length = 1.5f, float depth = 0.12f, float roll = 25.f);
// Lowers out of view and raises back.
AnimationClip LowerRaise(std::string bonePath, float length = 0.5f, float depth = 0.3f, float pitch = 40.f);
// A slow breathing bob, made to loop.
AnimationClip Breathe(std::string bonePath, float length = 2.f, float height = 0.004f);
}  // namespace ProceduralClips

}  // namespace eng
