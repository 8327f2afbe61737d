/*
 * Shows the health of the character the camera points at. Update finds the player, lets FindTarget
 * choose the tracked enemy while the player is alive, then looks for that enemy's CharacterDamage
 * and writes or hides the label. When FindTarget is not run, the last target stays tracked and its
 * health is still read.
 */
#include "game/hud/NameTips.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/player/FPSPlayer.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// NaN and infinity count as 0. For example, 74.5 gives "HP: 75%", while 0.4 rounds to 0 and gives
// "HP: %".
std::string NameTips::FormatHp(float percent) {
  if (!std::isfinite(percent)) percent = 0;
  const long long v = std::llround(static_cast<double>(percent));
  return "HP: " + (v == 0 ? std::string() : std::to_string(v)) + "%";
}

void NameTips::Awake() {
  if (!nameLable) nameLable = GetComponent<eng::Text>();
  if (eng::Text* t = nameLable.get()) t->SetEnabled(false);
}

void NameTips::FindTarget() {
  if (!m_PlayerCamera) m_PlayerCamera = eng::Camera::main();
  eng::Camera* cam = m_PlayerCamera.get();
  if (!cam) {
    m_CurrentTrackedEnemy.reset();
    return;
  }
  const eng::Vec3 origin = cam->transform()->position();
  eng::RaycastHit hit;
  if (!eng::Physics::SphereCast(origin, AssistedTargetingRadius, cam->transform()->forward(), hit,
                                eng::Physics::kInfinity, enemyMask)) {
    m_CurrentTrackedEnemy.reset();
    return;
  }
  eng::GameObject* target = hit.transform ? hit.transform->gameObject() : hit.gameObject;
  // The characters' own layer is taken out, since the target's hit box would otherwise block the
  // line to itself. With the default masks, layers 2, 13 and 27 do not block.
  const int sightMask = ~(IgnoreMask | enemyMask | (1 << kExtraSightLayer));
  if (!target || eng::Physics::Linecast(origin, target->transform()->position(), sightMask))
    m_CurrentTrackedEnemy.reset();
  else
    m_CurrentTrackedEnemy = target;
}

void NameTips::Update() {
  if (!Player)
    if (eng::World* w = world()) Player = w->FindObjectOfType<FPSPlayer>();
  const bool playerUp = Player && Player->hitPoints >= 1;
  if (!m_Interacting && playerUp) FindTarget();

  eng::Text* label = nameLable.get();
  if (!label) return;
  CharacterDamage* d = nullptr;
  if (eng::GameObject* t = m_CurrentTrackedEnemy.get()) {
    // The cast may hit a child such as a single hit box, so the search starts at the topmost
    // parent and then goes down through its children.
    eng::Transform* root = t->transform();
    while (root->parent()) root = root->parent();
    d = root->gameObject()->GetComponent<CharacterDamage>();
    if (!d) d = root->gameObject()->GetComponentInChildren<CharacterDamage>();
  }
  // The label needs more than 1 hit point, so it is already hidden at exactly 1.
  if (d && d->hitPoints > 1) {
    label->SetEnabled(true);
    label->text = FormatHp(d->GetNowHpPercent());
  } else {
    label->SetEnabled(false);
  }
}

void NameTips::Reflect(eng::ComponentRegistry& r) {
  using N = NameTips;
  r.Register<N>("NameTips")
      .Field("nameLable", &N::nameLable)
      .Field("enemyMask", &N::enemyMask)
      .Field("IgnoreMask", &N::IgnoreMask)
      .Field("AssistedTargetingRadius", &N::AssistedTargetingRadius);
}

}  // namespace outbreak
