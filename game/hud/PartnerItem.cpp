/*
 * Fills one entry of the partner panel and keeps it in step with its character's health. InitInfo
 * picks the source, sets the portrait, clears what an earlier match left and starts Watch, which
 * updates the bar once a frame and ends when the health is gone. Both read through Health, which
 * hides whether the source is an FPSPlayer or a CharacterDamage.
 */
#include "game/hud/PartnerItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/data/CharacterItem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"

namespace outbreak {

namespace {
void ShowImage(const eng::Ref<eng::Image>& i, bool on) {
  if (eng::Image* img = i.get()) img->gameObject()->SetActive(on);
}
}  // namespace

void PartnerItem::InitInfo(const CharacterItem& item, int id) {
  const bool isPlayer = id == 0;
  if (isPlayer) {
    SimpleHUD* hud = SimpleHUD::Instance.get();
    play = hud ? hud->player : eng::Ref<FPSPlayer>();
  } else {
    GameControllerNormalMode* gc = GameControllerNormalMode::instance.get();
    // Id 1 is list entry 0. A negative id wraps to a huge index and fails the range check, and a
    // partner that is not there returns before the entry is changed.
    const size_t index = static_cast<size_t>(id - 1);
    if (!gc || index >= gc->selectPartnarList.size() || !gc->selectPartnarList[index]) return;
    playerDamage = gc->selectPartnarList[index]->GetComponent<CharacterDamage>();
  }
  if (eng::Image* icon = partIcon.get()) {
    // The match picture, else the character's portrait from the menus.
    eng::ResourcePath found;
    for (const std::string* name : {&item.gameSprite, &item.shopGunSprite})
      if (!name->empty() && !found.found()) found = eng::Content::Find(*name, eng::AssetKind::Sprite);
    if (found.found()) {
      icon->sprite = eng::Sprite::FromSvg(found.file, 96, 96);
      icon->color = eng::Color::White();
    } else if (!item.gameSprite.empty() || !item.shopGunSprite.empty()) {
      eng::Log::Warning("Partner panel: no picture \"" + item.gameSprite + "\" nor \"" + item.shopGunSprite +
                        "\"; the entry keeps its own.");
    }
  }
  gameObject()->SetActive(true);
  // A routine left from an earlier call would go on writing to the same bar, and its flash timer
  // could cut a new flash short.
  StopRoutine(CheckPlayerState);
  StopRoutine(CheckPartnerState);
  CheckPlayerState = CheckPartnerState = {};
  CancelInvoke("HideHurt");
  ShowImage(getHurtEffect, false);
  float h = 0;
  if (!Health(isPlayer, h)) return;
  // The dead mark shows only while the character is dead: the panel's own
  // state is whatever the last match left.
  ShowImage(dieEffect, h <= 0);
  // The health at this moment counts as a full bar: a character that starts with 80 points shows
  // half a bar at 40.
  currentPoints = maxPoints = h;
  if (eng::Image* s = sliderHp.get()) s->fillAmount = h > 0 ? 1.f : 0.f;
  (isPlayer ? CheckPlayerState : CheckPartnerState) = StartRoutine(Watch(isPlayer));
}

// Returns false and leaves out untouched when the character is gone. InitInfo then starts no
// watching, while Watch takes it as a death.
bool PartnerItem::Health(bool isPlayer, float& out) const {
  if (isPlayer) {
    FPSPlayer* p = play.get();
    if (!p) return false;
    out = p->hitPoints;
  } else {
    CharacterDamage* d = playerDamage.get();
    if (!d) return false;
    out = d->hitPoints;
  }
  return true;
}

void PartnerItem::ShowHurt() {
  // A second hit during the flash cancels the pending hide, so the effect lasts kHurtFlashTime
  // from the latest hit.
  CancelInvoke("HideHurt");
  ShowImage(getHurtEffect, true);
  Invoke("HideHurt", kHurtFlashTime, [this] { ShowImage(getHurtEffect, false); });
}

eng::Routine PartnerItem::Watch(bool isPlayer) {
  for (;;) {
    // Once a frame, after it has drawn: an end-of-frame wait from inside the
    // end-of-frame phase would resume at once and never let the frame end.
    co_await eng::NextFrame();
    co_await eng::EndOfFrame();
    float h = 0;
    // A character that is gone counts as dead.
    if (!Health(isPlayer, h)) h = 0;
    if (h <= 0) break;
    if (eng::Image* s = sliderHp.get()) s->fillAmount = maxPoints > 0 ? std::clamp(h / maxPoints, 0.f, 1.f) : 0.f;
    if (h < currentPoints) ShowHurt();
    // Healing is stored too, so the next drop is measured from the higher value: 50, 80, 70
    // flashes at the last step.
    currentPoints = h;
  }
  // A death during a flash must also end the flash, or its picture would stay beside the dead mark
  // until the timer ran out.
  CancelInvoke("HideHurt");
  ShowImage(dieEffect, true);
  ShowImage(getHurtEffect, false);
  if (eng::Image* s = sliderHp.get()) s->fillAmount = 0;
  currentPoints = 0;
  (isPlayer ? CheckPlayerState : CheckPartnerState) = {};
}

void PartnerItem::Reflect(eng::ComponentRegistry& r) {
  using P = PartnerItem;
  r.Register<P>("PartnerItem")
      .Field("partIcon", &P::partIcon)
      .Field("sliderHp", &P::sliderHp)
      .Field("dieEffect", &P::dieEffect)
      .Field("getHurtEffect", &P::getHurtEffect);
}

}  // namespace outbreak
