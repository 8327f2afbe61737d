// The HUD's counters, badges, weapon picture and revival panels, driven the
// way a match drives them: the player's health, the damage model's hooks and
// taps on the screen.
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/PlayerWeapons.h"
#include "game/fps/ai/AI.h"
#include "game/run/EngineBoot.h"
#include "game/hud/NameTips.h"
#include "game/hud/PartnerItem.h"
#include "game/data/CharacterItem.h"
#include "tests/game/hud/hud_fixture.h"

using namespace hudtest;

namespace {

TEST_F(HudTest, HealthBarWidthAndColourFollowTheHealth) {
  Boot();
  struct Case {
    float health;
    float width;
    Color color;
  };
  // The bar is 3.5 units wide per whole point of health: 51 gives 178.5. The fraction is dropped
  // first, so 33.9 counts as 33 and gives 115.5, not 118.65. The colour turns red at 50 itself,
  // while 51 is still green.
  for (Case c : {Case{100, 350, {0, 1, 0, 1}}, Case{51, 178.5f, {0, 1, 0, 1}}, Case{50, 175, {1, 0, 0, 1}},
                 Case{33.9f, 115.5f, {1, 0, 0, 1}}}) {
    SCOPED_TRACE(c.health);
    rig.player->hitPoints = c.health;
    Frame();
    EXPECT_FLOAT_EQ(hud->hpSlider->rectTransform()->sizeDelta.x, c.width);
    EXPECT_EQ(hud->hpSlider->color, c.color);
  }
}

// Two kills, a head kill and another kill make a streak of 4, but the text goes from x2 straight
// to x4 because only KillEvent rewrites it. The match totals stay separate: 3 kills and 1 head
// shot, and the task reports agree with them.
TEST_F(HudTest, StreakTextCountsKillsAndHeadKillsRaiseTheStreakSilently) {
  Boot();
  hud->KillEvent();
  hud->KillEvent();
  Events().TriggerEvent(EventStringEnum::OnHeadKill);  // what a head hit location reports
  EXPECT_EQ(hud->_killText->text, "KILL x2") << "a head kill does not refresh the text";
  EXPECT_TRUE(Shown(hud->_headShoot));
  hud->KillEvent();
  EXPECT_EQ(hud->_killText->text, "KILL x4");
  EXPECT_EQ(hud->playerLifeKill, 4);
  EXPECT_EQ(GameManager::Instance->killEnemyNum, 3);
  EXPECT_EQ(GameManager::Instance->headShotNum, 1);
  EXPECT_EQ(Tasks(kTaskKillCount), 3);
  EXPECT_EQ(Tasks(kTaskHeadShotCount), 1);
  // Death resets the streak.
  rig.player->hitPoints = 0;
  // The health field is written directly, so the HUD needs a frame with the player at zero to
  // notice the death and clear the streak.
  Frame();
  EXPECT_EQ(hud->killContinueNum(), 0);
  rig.player->hitPoints = 100;
  hud->KillEvent();
  EXPECT_EQ(hud->_killText->text, "KILL x1");
}

// The second kill at 0.5 s restarts the badge's time. At 1.4 s it is still up, and at 1.6 s, 1.1 s
// after the second kill, it is gone.
TEST_F(HudTest, BadgeStaysAFullSecondAfterTheLatestKill) {
  Boot();
  hud->KillEvent();
  Run(0.5f);
  hud->KillEvent();
  Run(0.9f);
  EXPECT_TRUE(Shown(hud->_killShoot)) << "1.4 s after the first kill, 0.9 s after the second";
  Run(0.2f);
  EXPECT_FALSE(Shown(hud->_killShoot));
  Events().TriggerEvent(EventStringEnum::OnHeadKill);
  // The head shot badge lasts longer than the kill badge: still up after 1.4 s, gone after 1.6 s.
  Run(1.4f);
  EXPECT_TRUE(Shown(hud->_headShoot));
  Run(0.2f);
  EXPECT_FALSE(Shown(hud->_headShoot));
}

TEST_F(HudTest, WeaponPictureIndexIsClampedToTheCatalogue) {
  Boot();
  GameObject* inv = w.CreateObject("Inventory");
  inv->SetActive(false);
  auto* pw = inv->AddComponent<PlayerWeapons>();
  hud->PlayerWeaponsComponent = pw;
  // The weapon in hand is numbered one above its catalogue index, and the result is held within 0
  // to 3: 3 gives 2, 99 gives 98 and is cut to 3, while 0 and -5 both end at 0.
  for (auto [number, index] : {std::pair{0, 0}, {1, 0}, {3, 2}, {4, 3}, {99, 3}, {-5, 0}}) {
    SCOPED_TRACE(number);
    pw->currentWeapon = number;
    Frame();
    EXPECT_EQ(hud->clipNum, index);
    ASSERT_NE(hud->itemShop, nullptr);
    EXPECT_EQ(hud->itemShop->displayName, weapons->weapons[static_cast<size_t>(index)].displayName);
    EXPECT_EQ(hud->clipWeaponImg->sprite, SimpleHUD::WeaponPicture(*hud->itemShop));
  }
  // The loop compares the sprite with the same function's answer, so it would pass even if every
  // weapon had one picture. This line makes sure the first and last differ.
  EXPECT_NE(SimpleHUD::WeaponPicture(weapons->weapons[0]), SimpleHUD::WeaponPicture(weapons->weapons[3]));
}

TEST_F(HudTest, AmmunitionShowsZeroWithoutAWeaponInHand) {
  Boot();
  EXPECT_EQ(hud->clipTextLeft->text, "0");
  EXPECT_EQ(hud->clipTextRight->text, "0");
}

TEST_F(HudTest, WeaponButtonOpensTheChooserAndClosesTheAmmoTip) {
  Boot();
  ASSERT_EQ(ArchiveData::GetInstance().GetIsShowNoBullet(), 0);
  // The call goes through the interface lookup instead of the hud pointer, so it also shows that
  // the HUD can be found as the no-ammo panel. Showing the tip is what sets the stored flag from 0
  // to 1.
  Query<INoAmmoPanel>(&w)->ShowNoBulletPlane();  // the weapon ran dry for the first time
  EXPECT_TRUE(Shown(hud->_noBulletFirstPlane));
  EXPECT_EQ(ArchiveData::GetInstance().GetIsShowNoBullet(), 1);
  Tap(hud->clipBtn.get());
  EXPECT_TRUE(GameManager::Instance->isShowWeaponChoosePlane);
  EXPECT_FALSE(Shown(hud->_noBulletFirstPlane));
}

// The message holds for 3 s and then fades over another 3 s. At 4.5 s it is halfway through the
// fade, so alpha is 1 - 1.5 / 3 = 0.5, and by 6.2 s it has reached 0.
TEST_F(HudTest, PickUpMessageHoldsThenFades) {
  Boot();
  hud->ShowPickUpPanel(30, 1);
  EXPECT_EQ(hud->pickUpMessageCount->text, "+30");
  EXPECT_EQ(hud->pickUpMessageImg->sprite, hud->pickUpMessageList[1]);
  Run(2.9f);
  EXPECT_FLOAT_EQ(hud->showPickUpMessagePanel->alpha, 1.f);
  Run(1.6f);
  EXPECT_NEAR(hud->showPickUpMessagePanel->alpha, 0.5f, 0.05f);
  Run(1.7f);
  EXPECT_FLOAT_EQ(hud->showPickUpMessagePanel->alpha, 0.f);
  LogCapture log;
  hud->ShowPickUpPanel(1, 7);  // an unknown item type keeps the picture
  EXPECT_EQ(hud->pickUpMessageImg->sprite, hud->pickUpMessageList[1]);
}

// The event and the direct call drive the same healing effect. The second heal comes at 0.6 s, so
// 0.9 s later the effect is still up although 1.5 s have passed since the first; 0.2 s more takes
// it past its second. Invulnerability shows for 3 s, checked at 2.9 and 3.1 s.
TEST_F(HudTest, HealingAndInvulnerabilityEffectsCloseOnTime) {
  Boot();
  Events().TriggerEvent(EventStringEnum::OnShowAddHpEffect);  // the medical-kit button
  Run(0.6f);
  hud->ShowAddHpEffect();  // a second heal restarts the second
  Run(0.9f);
  EXPECT_TRUE(Shown(hud->_hpEffectList));
  Run(0.2f);
  EXPECT_FALSE(Shown(hud->_hpEffectList));
  hud->ShowAddGodManEffect();
  Run(2.9f);
  EXPECT_TRUE(Shown(hud->_godManEffectList));
  Run(0.2f);
  EXPECT_FALSE(Shown(hud->_godManEffectList));
}

TEST_F(HudTest, TeamRevivalAcceptsRespawnOnlyAfterTheCountdown) {
  Boot();
  int answers = 0;
  // A refusal adds 100 and an acceptance adds 1, so a final sum of exactly 1 means one acceptance,
  // no refusal and no repeated answer.
  hud->ShowRevivalPlane(2, [&](bool ok) { answers += ok ? 1 : 100; });
  Frame();
  EXPECT_EQ(hud->fillAmountText->text, "7");
  // The countdown starts at 7, so this tap falls just short of its end and must leave the panel
  // open. The 0.6 s after it carries the time past 7 s, when the number gives way to the respawn
  // tip and the same button answers.
  Run(6.5f);
  Tap(hud->_showRevivalVideoBtn.get());
  EXPECT_EQ(answers, 0) << "not before the countdown runs out";
  EXPECT_TRUE(Shown(hud->revivalPlane));
  Run(0.6f);
  EXPECT_TRUE(Shown(hud->respawnTip));
  EXPECT_FALSE(hud->fillAmountText->gameObject()->activeSelf());
  Tap(hud->_showRevivalVideoBtn.get());
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(Shown(hud->revivalPlane));
}

TEST_F(HudTest, EndEffectsAndResultsHideTheRevivalPanels) {
  Boot();
  hud->ShowRevivalPlane(1, [](bool) {});
  hud->ShowGameEndEffect(true);
  EXPECT_TRUE(Shown(hud->winEffect));
  EXPECT_FALSE(Shown(hud->loseEffect));
  EXPECT_FALSE(Shown(hud->revivalPlane));
  hud->CloseEndGameEffect();
  EXPECT_FALSE(Shown(hud->winEffect));
  // The normal revival panel is a separate object from the one above, and an event closes it
  // instead of the end effect.
  hud->ShowNormalRevivalPlane([](bool) {});
  Events().TriggerEvent(EventStringEnum::OnHideNormalRevivalPlane);
  EXPECT_FALSE(Shown(hud->revivalNormalPlane));
}

TEST_F(HudTest, PartnerEntryFlashesOnEachDropAndMarksTheDeath) {
  Boot();
  ASSERT_FALSE(Shown(hud->partnerUI)) << "a zombie level alone has no partner panel";
  hud->partnerUI->SetActive(true);
  // One character in the list fills the first partner entry, and that entry follows the health of
  // the rig's player.
  hud->ShowPartNerUI(std::vector<CharacterItem>(1));
  PartnerItem* me = hud->partnerUIList[0].get();
  ASSERT_TRUE(me->gameObject()->activeInHierarchy());
  Frame(2);
  rig.player->hitPoints = 60;
  Frame(2);
  EXPECT_FLOAT_EQ(me->sliderHp->fillAmount, 0.6f);
  EXPECT_TRUE(me->getHurtEffect->gameObject()->activeSelf());
  Run(0.4f);
  rig.player->hitPoints = 50;  // a new drop restarts the flash
  // This is more than 0.8 s after the first drop but only 0.4 s after the second. The flash is
  // over 0.3 s later, so it could not have lasted this long without the restart.
  Run(0.4f);
  EXPECT_TRUE(me->getHurtEffect->gameObject()->activeSelf());
  Run(0.3f);
  EXPECT_FALSE(me->getHurtEffect->gameObject()->activeSelf());
  rig.player->hitPoints = 0;
  Frame(2);
  EXPECT_TRUE(me->dieEffect->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(me->sliderHp->fillAmount, 0.f);
  // A revival restarts the entry with full health.
  rig.player->hitPoints = 100;
  // Showing the list again is what clears the death mark; the entry then reads the restored health
  // and the bar fills from 0 to 1.
  hud->ShowPartNerUI(std::vector<CharacterItem>(1));
  Frame(2);
  EXPECT_FALSE(me->dieEffect->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(me->sliderHp->fillAmount, 1.f);
}

// The label of the HUD template over a zombie of the real template (its hit
// boxes on the character layer): shown straight ahead, hidden behind a wall.
TEST_F(HudTest, TargetLabelShowsTheHealthOfTheZombieAhead) {
  // The zombie template uses component types beyond those Boot registers for the HUD, so they must
  // be known before it is instantiated.
  RegisterAllComponents();
  Boot();
  GameObject* eye = rig.camera->gameObject();
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  GameObject* z = Resources::Instantiate(w, Resources::LoadTemplate("Zombies/Zombie1"), nullptr, Vec3(0, 0, 6),
                                         LookRotation(Vec3(0, 0, -1)));
  ASSERT_NE(z, nullptr);
  // With its AI, attack and navigation switched off the zombie stays at z = 6, straight ahead of
  // the eye, for the label to find.
  z->GetComponent<AI>()->SetEnabled(false);
  for (Component* c : z->GetComponents<Component>())
    if (c->typeName() == std::string("NPCAttack") || c->typeName() == std::string("NavMeshAgent")) c->SetEnabled(false);
  auto* d = z->GetComponent<CharacterDamage>();
  d->hitPoints = d->initialHitPoints * 0.75f;
  NameTips* tips = hud->GetComponentInChildren<NameTips>(true);
  ASSERT_NE(tips, nullptr);
  Text* label = tips->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  Frame(2);
  EXPECT_TRUE(label->enabled());
  EXPECT_EQ(label->text, "HP: 75%");
  // The wall stands at z = 3, halfway between the eye and the zombie. Nothing else changes, so the
  // label can only go out because the view is blocked, and it must come back once the wall is
  // destroyed.
  GameObject* wall = Box("Wall", Vec3(0, 1.5f, 3), Vec3(3, 3, 0.3f));
  Frame(2);
  EXPECT_FALSE(label->enabled()) << "a wall hides the zombie";
  w.Destroy(wall);
  Frame(2);
  EXPECT_TRUE(label->enabled());
}

// 74.5 rounds up to 75 and 74.4 down to 74. Zero is judged after rounding, so 0.4 prints no digits
// either, and a health share that is not a number gives the same bare text.
TEST(NameTipsFormat, RoundsHalfAwayAndPrintsNothingForZero) {
  for (auto [pct, text] : {std::pair{75.f, "HP: 75%"},
                           {74.5f, "HP: 75%"},
                           {74.4f, "HP: 74%"},
                           {100.f, "HP: 100%"},
                           {0.4f, "HP: %"},
                           {0.f, "HP: %"},
                           {NAN, "HP: %"}})
    EXPECT_EQ(NameTips::FormatHp(pct), text) << pct;
}

}  // namespace
