#include "game/fps/ai/Ragdoll.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::Vec3;

// Figures are for a character 1.8 tall and scale linearly: a height of 0.9 gives s = 0.5, so the
// hips centre drops from 1.0 to 0.5. Mass shares and axes are not scaled. Parent numbers are
// positions in this list, so inserting or reordering a limb means renumbering them.
std::vector<RagdollLimb> Ragdoll::Humanoid(float h) {
  float s = h / 1.8f;
  auto L = [s](const char* n, int parent, Vec3 p, Vec3 size, float share, Vec3 anchor, Vec3 axis) {
    RagdollLimb l;
    l.name = n;
    l.parent = parent;
    l.position = p * s;
    l.size = size * s;
    l.massShare = share;
    l.anchor = anchor * s;
    l.axis = axis;
    return l;
  };
  return {
      L("Hips", -1, {0, 1.0f, 0}, {0.34f, 0.2f, 0.2f}, 0.2f, {0, 0, 0}, {0, 1, 0}),
      L("Chest", 0, {0, 1.3f, 0}, {0.38f, 0.4f, 0.22f}, 0.25f, {0, -0.2f, 0}, {0, 1, 0}),
      L("Head", 1, {0, 1.64f, 0}, {0.22f, 0.24f, 0.22f}, 0.08f, {0, -0.12f, 0}, {0, 1, 0}),
      L("LeftUpperArm", 1, {-0.34f, 1.42f, 0}, {0.26f, 0.1f, 0.1f}, 0.04f, {0.13f, 0, 0}, {1, 0, 0}),
      L("LeftForearm", 3, {-0.61f, 1.42f, 0}, {0.26f, 0.09f, 0.09f}, 0.03f, {0.13f, 0, 0}, {1, 0, 0}),
      L("RightUpperArm", 1, {0.34f, 1.42f, 0}, {0.26f, 0.1f, 0.1f}, 0.04f, {-0.13f, 0, 0}, {-1, 0, 0}),
      L("RightForearm", 5, {0.61f, 1.42f, 0}, {0.26f, 0.09f, 0.09f}, 0.03f, {-0.13f, 0, 0}, {-1, 0, 0}),
      L("LeftThigh", 0, {-0.1f, 0.69f, 0}, {0.14f, 0.4f, 0.14f}, 0.1f, {0, 0.2f, 0}, {0, -1, 0}),
      L("LeftCalf", 7, {-0.1f, 0.27f, 0}, {0.12f, 0.42f, 0.12f}, 0.06f, {0, 0.21f, 0}, {0, -1, 0}),
      L("RightThigh", 0, {0.1f, 0.69f, 0}, {0.14f, 0.4f, 0.14f}, 0.1f, {0, 0.2f, 0}, {0, -1, 0}),
      L("RightCalf", 9, {0.1f, 0.27f, 0}, {0.12f, 0.42f, 0.12f}, 0.06f, {0, 0.21f, 0}, {0, -1, 0}),
  };
}

void Ragdoll::Awake() {
  if (buildOnAwake) Build();
}

bool Ragdoll::Build() {
  if (built()) return true;
  if (limbs.empty()) limbs = Humanoid(height);
  // The whole list is checked before anything is created, so a bad entry leaves no half-built
  // body. Because a parent must come earlier, the first limb can only have -1, and
  // bodies_[l.parent] below already exists when a child needs it.
  for (size_t i = 0; i < limbs.size(); ++i)
    if (limbs[i].parent >= static_cast<int>(i) || limbs[i].parent < -1) {
      eng::Log::Error(eng::Str("Ragdoll ", gameObject()->path(), ": limb \"", limbs[i].name, "\" hangs from limb ",
                               limbs[i].parent, ", which is not an earlier one; no ragdoll built"));
      return false;
    }
  eng::Transform* root = transform();
  int layer = limbLayer >= 0 ? limbLayer : gameObject()->layer;
  for (const RagdollLimb& l : limbs) {
    eng::GameObject* g = world()->CreateObject(l.name, gameObject());
    g->layer = layer;
    g->transform()->SetPosition(root->TransformPoint(l.position));
    g->transform()->SetRotation(root->rotation());
    auto* box = g->AddComponent<eng::BoxCollider>();
    box->size = l.size;
    auto* rb = g->AddComponent<eng::Rigidbody>();
    // With the default total of 60, the chest's share of 0.25 gives 15; the floor keeps a zero
    // share from producing a massless body.
    rb->mass = std::max(0.01f, totalMass * l.massShare);
    rb->isKinematic = true;
    rb->angularDrag = 0.5f;
    if (l.parent >= 0) {
      auto* j = g->AddComponent<eng::CharacterJoint>();
      j->connectedBody = bodies_[l.parent].get();
      j->anchor = l.anchor;
      j->axis = l.axis;
      // The swing axis must not be parallel to the twist axis. A thigh twists about -Y and so
      // swings about X; an arm twists about X and so swings about Y.
      j->swingAxis = std::abs(l.axis.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
      j->lowTwistLimit.limit = l.lowTwist;
      j->highTwistLimit.limit = l.highTwist;
      j->swing1Limit.limit = l.swing1;
      j->swing2Limit.limit = l.swing2;
    }
    bodies_.emplace_back(rb);
  }
  return true;
}

void Ragdoll::SetRagdoll(bool on) {
  if (!built() && !Build()) return;
  active_ = on;
  for (auto& b : bodies_)
    if (b) {
      b->isKinematic = !on;
      if (on) b->WakeUp();
    }
  if (auto* anim = gameObject()->GetComponentInChildren<eng::Animator>()) anim->SetEnabled(!on);
  // The agent is only ever switched off here; SetRagdoll(false) leaves it disabled.
  if (auto* agent = GetComponent<eng::NavMeshAgent>(); agent && on) agent->SetEnabled(false);
}

bool Ragdoll::AddImpulseAt(const Vec3& point, const Vec3& impulse) {
  eng::Rigidbody* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  for (auto& b : bodies_) {
    if (!b) continue;
    auto* c = b->GetComponent<eng::Collider>();
    // Distance is taken to the collider's surface where there is one, so a large limb is not
    // passed over because its centre is far away. For the default humanoid standing at the origin,
    // a point at (0, 1.64, 0.2) is 0.09 from the head box and about 0.17 from the chest, so the
    // head is pushed. On a tie the earlier limb wins.
    float d = c ? glm::distance(c->ClosestPoint(point), point) : glm::distance(b->transform()->position(), point);
    if (d < bestD) {
      bestD = d;
      best = b.get();
    }
  }
  if (!best) return false;
  best->AddForceAtPosition(impulse, point, eng::ForceMode::Impulse);
  return true;
}

// Destroyed limbs are left out, so positions in this result need not match indices in limbs.
std::vector<eng::Rigidbody*> Ragdoll::bodies() const {
  std::vector<eng::Rigidbody*> out;
  for (auto& b : bodies_)
    if (b) out.push_back(b.get());
  return out;
}

eng::Rigidbody* Ragdoll::Limb(const std::string& name) const {
  for (auto& b : bodies_)
    if (b && b->gameObject()->name == name) return b.get();
  return nullptr;
}

void Ragdoll::Reflect(eng::ComponentRegistry& r) {
  r.Register<Ragdoll>("Ragdoll")
      .Field("height", &Ragdoll::height)
      .Field("totalMass", &Ragdoll::totalMass)
      .Field("limbLayer", &Ragdoll::limbLayer)
      .Field("buildOnAwake", &Ragdoll::buildOnAwake);
}

}  // namespace outbreak
