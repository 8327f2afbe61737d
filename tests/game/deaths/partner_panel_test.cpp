// The partner panel of a real team zombie level: the player's entry and each
// partner's show the character's portrait and live health, and the dead mark
// only while that character is dead.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/PartnerItem.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

bool Shown(const Ref<Image>& i) { return i && i->gameObject()->activeInHierarchy(); }

std::shared_ptr<Sprite> Portrait(const CharacterItem& c) {
  ResourcePath p = Content::Find(c.shopGunSprite, AssetKind::Sprite);
  return p.found() ? Sprite::FromSvg(p.file, 96, 96) : nullptr;
}

class PartnerPanel : public testsupport::GameWorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectMatchForScene("ZombieTeam1", 3));
    ASSERT_TRUE(game.services().scenes->LoadScene("ZombieTeam1"));
    Step(3);
    hud = SimpleHUD::Instance.get();
    gc = GameControllerNormalMode::instance.get();
    ASSERT_TRUE(hud && gc);
    ASSERT_EQ(gc->selectPartnarList.size(), 3u);
    ASSERT_EQ(gc->selectPartnarItems.size(), 4u);
    ASSERT_GE(hud->partnerUIList.size(), 4u);
  }
  PartnerItem* Entry(int i) { return hud->partnerUIList[i].get(); }
  CharacterDamage* Partner(int i) { return gc->selectPartnarList[i]->GetComponent<CharacterDamage>(); }

  SimpleHUD* hud = nullptr;
  GameControllerNormalMode* gc = nullptr;
};

TEST_F(PartnerPanel, PortraitsHealthAndTheDeadMarkFollowEachCharacter) {
  ASSERT_TRUE(hud->partnerUI->activeInHierarchy());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    PartnerItem* e = Entry(i);
    ASSERT_TRUE(e->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Shown(e->dieEffect)) << "alive and at full health, yet marked dead";
    EXPECT_FLOAT_EQ(e->sliderHp->fillAmount, 1.f);
    // The player's own character first, then the drawn partners.
    std::shared_ptr<Sprite> portrait = Portrait(gc->selectPartnarItems[i]);
    ASSERT_NE(portrait, nullptr) << gc->selectPartnarItems[i].displayName;
    EXPECT_EQ(e->partIcon->sprite, portrait) << "not " << gc->selectPartnarItems[i].displayName << "'s portrait";
  }

  // The second partner is hurt, then dies; the others stay as they are.
  CharacterDamage* hurt = Partner(1);
  const float full = hurt->hitPoints;
  hurt->ApplyDamage(full * 0.25f, Vec3(0), Vec3(0), nullptr, false, false);
  Step(2);
  EXPECT_NEAR(Entry(2)->sliderHp->fillAmount, 0.75f, 1e-3f);
  EXPECT_TRUE(Shown(Entry(2)->getHurtEffect));
  EXPECT_FALSE(Shown(Entry(2)->dieEffect));
  hurt->ApplyDamage(full, Vec3(0), Vec3(0), nullptr, false, false);
  Step(2);
  EXPECT_TRUE(Shown(Entry(2)->dieEffect));
  EXPECT_FLOAT_EQ(Entry(2)->sliderHp->fillAmount, 0.f);
  for (int i : {0, 1, 3}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Shown(Entry(i)->dieEffect));
    EXPECT_FLOAT_EQ(Entry(i)->sliderHp->fillAmount, 1.f);
  }

  // The panel set up again (a revival) keeps the dead partner marked and
  // clears nobody else's entry.
  hud->ShowPartNerUI(gc->selectPartnarItems);
  Step(2);
  EXPECT_TRUE(Shown(Entry(2)->dieEffect));
  for (int i : {0, 1, 3}) EXPECT_FALSE(Shown(Entry(i)->dieEffect)) << i;
}

}  // namespace
