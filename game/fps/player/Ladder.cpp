/*
 * Holds a climbing player to a ladder and places or turns them at its ends. While a climbing
 * walker's collider stays in the trigger, each call turns the view to ro, pulls the body back to
 * the line through target and adjusts the walker's flags. SetPlayerPo puts the player on the
 * ladder and setPlayer turns them to face off it; both work on the cached playerObj, whereas the
 * trigger path takes the player from the collider it is given.
 */
#include "game/fps/player/Ladder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"

namespace outbreak {

namespace {
// Yaw is measured from +z towards +x, so (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees.
float YawTowards(const eng::Vec3& d) { return std::atan2(d.x, d.z) * eng::kRad2Deg; }
}  // namespace

void Ladder::Start() { FindPlayer(); }

// Fills only empty references, so ones set by a template stay. Callers repeat it because the
// player may not exist yet at Start.
void Ladder::FindPlayer() {
  if (!playerObj) {
    eng::Camera* cam = eng::Camera::main();
    CameraControl* cc = cam ? cam->GetComponentInParent<CameraControl>() : nullptr;
    if (!cc && world()) cc = world()->FindObjectOfType<CameraControl>();
    if (cc && cc->playerObj) playerObj = cc->playerObj;
  }
  if (eng::GameObject* p = playerObj.get()) {
    if (!FPSWalkerComponent) FPSWalkerComponent = p->GetComponent<FPSRigidBodyWalker>();
    if (!InputComponent) InputComponent = p->GetComponent<InputControl>();
  }
}

void Ladder::FaceRo(eng::GameObject* player) {
  if (!ro || !player) return;
  eng::Vec3 d = ro->position() - player->transform()->position();
  // With ro straight above or below the player there is no heading to take, so the present one
  // stays.
  if (d.x * d.x + d.z * d.z <= 1e-6f) return;
  if (auto* look = player->GetComponentInChildren<SmoothMouseLook>())
    look->SetYaw(YawTowards(d));
  else
    player->transform()->SetRotation(eng::AngleAxis(YawTowards(d), eng::VecUp()));
}

void Ladder::OnTriggerStay(eng::Collider& other) {
  if (!isActiveAndEnabled()) return;
  eng::GameObject* player = other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  auto* walker = player->GetComponent<FPSRigidBodyWalker>();
  // A walker in ladderGround is stepping off the top and must not be pulled back.
  if (!walker || !walker->climbing || walker->ladderGround) return;
  FaceRo(player);
  if (target) {
    // Held on the line sideways only: stepping off at the top stays possible.
    eng::Vec3 side = transform()->right();
    side.y = 0;
    if (glm::length(side) > 1e-4f) {
      side = glm::normalize(side);
      eng::Vec3 p = player->transform()->position();
      // Removes only the sideways offset: with side (1, 0, 0), target x 2 and player x 2.3, the
      // dot is 0.3 and x returns to 2.
      player->transform()->SetPosition(p - side * glm::dot(p - target->position(), side));
    }
  }
  if (!playClimbingAudio) walker->noClimbingSfx = true;
  // Crouching makes no sense on a ladder: a still player holding crouch stands.
  if (InputControl* input = walker->InputComponent.get();
      input && std::fabs(walker->inputY) < 0.1f && input->crouchHold)
    walker->crouched = false;
}

void Ladder::SetPlayerPo() {
  FindPlayer();
  eng::GameObject* player = playerObj.get();
  if (!player) return;
  FaceRo(player);
  eng::Vec3 p = player->transform()->position();
  if (target) {
    p.x = target->position().x;
    p.z = target->position().z;
  }
  // A positive yRo lowers the feet: height 5 with yRo 0.5 gives 4.5.
  p.y -= yRo;
  if (FPSRigidBodyWalker* w = FPSWalkerComponent.get())
    w->Teleport(p);
  else
    player->transform()->SetPosition(p);
}

void Ladder::setPlayer() {
  FindPlayer();
  eng::GameObject* player = playerObj.get();
  if (!player || !rotatePlayer || !rotatePlayerRo) return;
  // The facing of rotatePlayerRo itself: the way off the ladder's top.
  const eng::Vec3 f = rotatePlayerRo->forward();
  if (f.x * f.x + f.z * f.z <= 1e-6f) return;
  if (auto* look = player->GetComponentInChildren<SmoothMouseLook>())
    look->SetYaw(YawTowards(f));
  else
    player->transform()->SetRotation(eng::AngleAxis(YawTowards(f), eng::VecUp()));
}

void Ladder::Reflect(eng::ComponentRegistry& r) {
  r.Register<Ladder>("Ladder")
      .Field("playerObj", &Ladder::playerObj)
      .Field("playClimbingAudio", &Ladder::playClimbingAudio)
      .Field("target", &Ladder::target)
      .Field("ro", &Ladder::ro)
      .Field("yRo", &Ladder::yRo)
      .Field("rotatePlayer", &Ladder::rotatePlayer)
      .Field("rotatePlayerRo", &Ladder::rotatePlayerRo)
      .Field("InputComponent", &Ladder::InputComponent)
      .Field("FPSWalkerComponent", &Ladder::FPSWalkerComponent);
}

}  // namespace outbreak
