/*
 * Keeps the two displays over a character, the team marker and the health bar, in step with its
 * health and turned to the main camera. Find runs once and stores nodes, canvases and the fill
 * image on the CharacterDamage; Update then reads those links every frame, so a node that was not
 * found is simply passed over. The fill is worked out first and needs no camera, while scaling and
 * facing do.
 */
#include "game/combat/CharacterHealthBars.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/HudPanels.h"
#include "game/core/GameUtility.h"
#include "game/fps/ai/CharacterLook.h"

namespace outbreak {

void CharacterHealthBars::Find(CharacterDamage& c) {
  eng::Transform* self = c.transform();
  MarkAsCharacter(*c.gameObject());
  if (eng::Transform* t = GameUtility::FindDeepChild(self, "State Canvas")) {
    c.teamState = t->gameObject();
    c.teamStateCanvas = t->gameObject()->GetComponentInChildren<eng::Canvas>(true);
  }
  // A character without IsShowHp gets no hpState link, and that alone keeps the health part of
  // Update from running for it.
  if (c.IsShowHp)
    if (eng::Transform* t = GameUtility::FindDeepChild(self, "Health Canvas")) {
      c.hpState = t->gameObject();
      // The bar's node is scaled to keep its size on screen; its canvas sits
      // below it at canvas scale.
      c.hpStateCanvas = t->gameObject()->GetComponentInChildren<eng::Canvas>(true);
      if (eng::Transform* v = GameUtility::FindDeepChild(t, "Value"))
        c.sliderHp = v->gameObject()->GetComponent<eng::Image>();
    }
}

void CharacterHealthBars::Update(CharacterDamage& c, bool inLevel) {
  if (inLevel) {
    // UpdateAddHP has raised initialHitPoints by the level's bonus already;
    // adding the bonus again would never show a full bar.
    c.hpFill = c.initialHitPoints > 0 ? eng::Clamp(c.hitPoints / c.initialHitPoints, 0.f, 1.f) : 0;
    if (c.sliderHp) c.sliderHp->fillAmount = c.hpFill;
  }

  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec3 camPos = cam->transform()->position();
  // Turns a node to look along the line from the camera. A node lying on the camera gives no
  // direction to normalise, so it keeps its old facing.
  auto face = [&](eng::GameObject* g, float s) {
    eng::Transform* t = g->transform();
    t->localScale = eng::Vec3(s, s, 0);
    eng::Vec3 d = t->position() - camPos;
    if (glm::length(d) > 1e-5f) t->SetForward(glm::normalize(d));
  };
  if (c.teamState) {
    if (c.hitPoints > 0) {
      c.teamState->SetActive(true);
      // Scale grows with distance but never drops below 1: at 25 units the marker is 2.5 times its
      // size, within 10 units it stays at 1.
      face(c.teamState.get(), std::max(glm::distance(camPos, c.teamState->transform()->position()) / 10.f, 1.f));
      if (eng::Canvas* canvas = c.teamStateCanvas.get())
        canvas->SetEnabled(KeepClearOfHud(*c.world(), *cam, *canvas->gameObject()));
    } else {
      c.teamState->SetActive(false);
    }
  }
  if (c.hpState && c.sliderHp) {
    if (c.hitPoints <= 0) {
      c.hpState->SetActive(false);
    } else if (c.isGetHurt) {
      face(c.hpState.get(), std::max(glm::distance(camPos, c.hpState->transform()->position()) * 0.125f, 1.f));
      if (eng::Canvas* canvas = c.hpStateCanvas.get())
        canvas->SetEnabled(KeepClearOfHud(*c.world(), *cam, *canvas->gameObject()));
    } else if (c.hpStateCanvas) {
      // Unhurt, only the canvas goes off; the node stays active for the next hit.
      c.hpStateCanvas->SetEnabled(false);
    }
  }
}

}  // namespace outbreak
