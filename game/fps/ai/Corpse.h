#pragma once
// What a character's body becomes once it is dead. Its colliders move to the
// physics layer that casts skip ("Ignore Raycast"), so the player walks
// through it and shots, sight and the crosshair pass it by, while it still
// lies on the ground and meets the world; and it is knocked over about its
// feet so that it is on the floor within a second, however still it stood
// (limbs let go upright only sway and can balance there).
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Rigidbody;
}  // namespace eng

namespace outbreak {

constexpr int kCorpseLayer = 2;

// Every object under `body` (itself included) that carries a collider goes to kCorpseLayer.
void MoveToCorpseLayer(eng::GameObject* body);

// The horizontal unit direction a body falls in: along `push` when it has a
// horizontal part, else away from `from` (the attacker or the blast), else `fallback`.
eng::Vec3 FallDirection(const eng::Vec3& push, const eng::Vec3& from, const eng::Vec3& at, const eng::Vec3& fallback);

// Wakes the limbs and sets them turning about the feet at `feet`, the top
// moving along `fall` at `spin` radians per second, the hips dropping a little.
void KnockDown(const std::vector<eng::Rigidbody*>& limbs, const eng::Vec3& feet, const eng::Vec3& fall, float spin);

}  // namespace outbreak
