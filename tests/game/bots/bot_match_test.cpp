// Bot matches headless: the controller's roster, spawns, scores, clock and
// outcome; the bot health's protection, friendly fire and kill credit; the
// kill feed; the rewards and prize cards. Bots here are small templates
// (target, health, hit boxes, weapon) in a temporary content root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/Text.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotComponents.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotQueries.h"
#include "game/bots/BotTarget.h"
#include "game/bots/BotWeapon.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/Localization.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/KillFeed.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/CardPrize.h"
#include "game/match/GameController.h"
#include "game/match/MatchComponents.h"
#include "game/match/pickups/Pickups.h"
#include "game/match/ScoreBoard.h"
#include "game/match/UIFinish.h"
#include "game/services/Analytics.h"
#include "game/services/RatingPrompt.h"
#include "game/startup/GameManager.h"
#include "game/startup/MatchSelection.h"
#include "game/ui/levels/MapBotMatchPlane.h"
#include "game/startup/MatchSession.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path r = [] {
    auto p = std::filesystem::temp_directory_path() / ("outbreak_bots_" + std::to_string(::getpid()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("outbreak_bots_" + std::to_string(::getpid())), ec);
    });
    auto write = [&](const std::string& name) {
      auto f = p / "templates" / "Bots" / (name + ".json");
      std::filesystem::create_directories(f.parent_path());
      std::ofstream(f) << R"({"name": ")" << name << R"(", "layer": 13, "components": [
        {"type": "BotTarget"}, {"type": "BotHealth", "health": 100, "godEffect": "God"},
        {"type": "BotWeapon", "weaponId": 999, "damage": 30, "fireRate": 0.1}],
        "children": [
          {"name": "Chest", "layer": 13, "components": [{"type": "BoxCollider"}, {"type": "BotHitBox", "damageMultiplyer": 1}]},
          {"name": "Head", "layer": 13, "components": [{"type": "BoxCollider"}, {"type": "BotHitBox", "damageMultiplyer": 3}]},
          {"name": "God", "active": false}]})";
    };
    for (const char* n :
         {"G0", "G1", "G2", "G3", "G4", "G5", "G6", "G7", "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"})
      write(n);
    return p;
  }();
  return r;
}

struct NoAnalytics : AnalyticsService {
  void LogLevelEvent(const std::string&, int) override {}
  void LogEvent(const std::string&) override {}
};
struct NoPrompt : RatingPrompt {
  void ShowRateUs() override {}
};

// Counts the bus traffic of kills.
class KillListener : public Component {
 public:
  int botKills = 0, headKills = 0;
  std::vector<std::tuple<int, int, int>> feed;
  void Awake() override {
    Events().AddEventListener(EventStringEnum::OnBotKilledByPlayer, this, &KillListener::Bot);
    Events().AddEventListener(EventStringEnum::OnHeadKill, this, &KillListener::Head);
    Events().AddEventListener(EventStringEnum::OnShowKillerInfo, this, &KillListener::Feed);
  }
  void OnDestroy() override {
    Events().RemoveEventListener(EventStringEnum::OnBotKilledByPlayer, this, &KillListener::Bot);
    Events().RemoveEventListener(EventStringEnum::OnHeadKill, this, &KillListener::Head);
    Events().RemoveEventListener(EventStringEnum::OnShowKillerInfo, this, &KillListener::Feed);
  }
  void Bot() { ++botKills; }
  void Head() { ++headKills; }
  void Feed(int d, int k, int t) { feed.emplace_back(d, k, t); }
};

class BotMatch : public ::testing::Test {
 protected:
  testsupport::GameWorldSlot world;
  GameController* gc = nullptr;
  FPSPlayer* player = nullptr;
  KillListener* kills = nullptr;

  // One save for the whole test; each Build makes a new match world on it.
  static testsupport::GameWorldOptions Options(bool freshStore) {
    testsupport::GameWorldOptions options;
    options.contentRoot = Root().string();
    options.seed = 11;
    options.freshStore = freshStore;
    return options;
  }

  void SetUp() override {
    world.Make(Options(true));
    AnalyticsService::Install(std::make_unique<NoAnalytics>());
    RatingPrompt::Install(std::make_unique<NoPrompt>());
  }
  void TearDown() override {
    world.reset();
    AnalyticsService::Install(nullptr);
    RatingPrompt::Install(nullptr);
  }

  // Team or solo match with `points` spawn points (half per team) and the
  // given numbers of templates per list.
  void Build(bool team, int points = 8, int goods = 8, int bads = 8) {
    world.Make(Options(false));
    GameConst::GetInstance().isTeamMode = team;
    GameObject* spawns = world->CreateObject(team ? "TeamSpawnPoints" : "SoloSpawnPoints");
    for (int i = 0; i < points; ++i) {
      GameObject* p = world->CreateObject("Spawn_" + std::to_string(i), spawns);
      // First half at z = -20, second half at z = +20.
      p->transform()->SetPosition(
          {static_cast<float>(i % (points / 2 ? points / 2 : 1)) * 3.f, 0, i < points / 2 ? -20.f : 20.f});
    }
    GameObject* p = world->CreateObject("Player");
    p->tag = "Player";
    player = p->AddComponent<FPSPlayer>();
    kills = world->CreateObject("Listener")->AddComponent<KillListener>();
    GameObject* c = world->CreateObject("GameController");
    c->SetActive(false);
    gc = c->AddComponent<GameController>();
    for (int i = 0; i < goods; ++i)
      gc->allTeamGoodList.push_back(Resources::LoadTemplate("Bots/G" + std::to_string(i)));
    for (int i = 0; i < bads; ++i) gc->allTeamBadList.push_back(Resources::LoadTemplate("Bots/B" + std::to_string(i)));
    for (int i = 0; i < bads; ++i) gc->soloObjects.push_back(Resources::LoadTemplate("Bots/B" + std::to_string(i)));
    c->SetActive(true);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(1 / 60.f);
  }
  void StepSeconds(float s) { Step(static_cast<int>(s * 60) + 1); }
  void Spawned() { StepSeconds(GameController::kFirstSpawnDelay + 0.1f); }
  GameObject* Bot(int id) { return gc->all_players.at(static_cast<size_t>(id)).characterObj.get(); }
  BotHealth* Health(int id) { return Bot(id)->GetComponent<BotHealth>(); }
  // A player's shot on a bot's limb, through the one entry point.
  DamageResult Shoot(int id, const char* limb, float amount) {
    GameObject* part = Bot(id)->transform()->Find(limb)->gameObject();
    DamageInfo shot;
    shot.amount = amount;
    shot.byPlayer = true;
    shot.source = DamageSource::Shot;
    shot.hitCollider = part->GetComponent<Collider>();
    return Damage(part, shot);
  }
};

}  // namespace

TEST(BotMatchRules, HealthBonusBulletScaleRewardAndTexts) {
  struct Bonus {
    int level;
    float add;
  };
  for (Bonus b : {Bonus{0, 10}, {5, 10}, {6, 2.5f}, {8, 7.5f}, {9, 10}, {20, 37.5f}, {45, 100}, {80, 100}})
    EXPECT_FLOAT_EQ(GameController::HealthBonusForLevel(b.level), b.add) << b.level;
  // A bullet of 30 by level: zombie level 1 hurts by 6, level 7 by 15, 12 (every bot match) in full.
  EXPECT_FLOAT_EQ(ScaleBulletDamage(30, 1), 6);
  EXPECT_FLOAT_EQ(ScaleBulletDamage(30, 4), 10);
  EXPECT_FLOAT_EQ(ScaleBulletDamage(30, 7), 15);
  EXPECT_FLOAT_EQ(ScaleBulletDamage(30, 12), 30);
  EXPECT_EQ(BotMatchRewardFor(12, 4, true, true).total(), 17400);
  EXPECT_EQ(BotMatchRewardFor(3, 0, false, false).total(), 300);
  EXPECT_EQ(BotMatchRewardFor(-2, 1, false, true).total(), 10300);
  const char* you[] = {"(YOU)", "(YOU)", "(你)", "(你)", "(君)", "(VOCÊS)", "(YOU)"};
  for (int lang = 0; lang <= 6; ++lang) EXPECT_EQ(YouSuffix(lang), you[lang]) << lang;
  const char* noFill[] = {"No Fill",        "No Fill",           "广告无填充", "廣告無填充",
                          "記入なしの広告", "Sem Preenchimento", "No Fill"};
  for (int lang = 0; lang <= 6; ++lang) EXPECT_EQ(NoFillText(lang), noFill[lang]) << lang;
  EXPECT_EQ(GameController::DefaultBotNames().size(), 20u);
  EXPECT_EQ(GameController::DefaultBotNames()[9], "Lsabella");
}

TEST(BotMatchRules, PortraitAndKillIconIndicesStayInRange) {
  EXPECT_EQ(HeadSpriteIndexForName("Liam", 9), 109 % 9);
  EXPECT_EQ(HeadSpriteIndexForName("Player4210", 9), 1);  // 0 is read as 1
  EXPECT_EQ(HeadSpriteIndexForName("Player4217", 9), 7);
  EXPECT_EQ(HeadSpriteIndexForName("Liam", 0), 0);  // no portraits
  EXPECT_EQ(HeadSpriteIndexForName("Liam", 1), 0);  // one portrait: that one
  EXPECT_EQ(HeadSpriteIndexForName("", 9), 1);
  for (int n : {-3, -1, 5, 99}) EXPECT_EQ(KillInfoTips::GotTypeNum(n), 1) << n;
  for (int n = 0; n < 5; ++n) EXPECT_EQ(KillInfoTips::GotTypeNum(n), n);
  KillInfoTips tip;
  auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
  tip.typeImgList = {a, b};
  EXPECT_EQ(tip.TypeImage(4), b);  // M4Super with a list of two: the last one, not past the end
  EXPECT_EQ(tip.TypeImage(0), a);
  tip.typeImgList.clear();
  EXPECT_EQ(tip.TypeImage(1), nullptr);
}

TEST(BotMatchRules, CardDrawsFollowTheThresholdsAndBoundTheGunRedraw) {
  Random::InitState(5);
  CardPrizeTable t;  // cash up to 500, grenades 700, health 900, gun 950 of 1000
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) {
    CardDraw d = DrawCardPrize(t, true, false);
    ++seen[d.rewardId];
    if (d.rewardId == 0) {
      EXPECT_TRUE(d.prize >= t.minCash && d.prize < t.maxCash);
    }
    if (d.rewardId == 1) {
      EXPECT_TRUE(d.prize >= t.minGrenda && d.prize < t.maxGrenda);
    }
  }
  EXPECT_NEAR(seen[0] / 4000.0, 0.5, 0.03);
  EXPECT_NEAR(seen[3] / 4000.0, 0.05, 0.015);
  EXPECT_NEAR(seen[-1] / 4000.0, 0.05, 0.015);
  // Only the gun band: an owned gun is redrawn a bounded number of times, then nothing.
  CardPrizeTable gunOnly{0, 0, 0, 1000};
  for (int i = 0; i < 200; ++i) {
    EXPECT_NE(DrawCardPrize(gunOnly, true, true).rewardId, 3);
    EXPECT_EQ(DrawCardPrize(gunOnly, false, false).rewardId, -1);  // no gun record: no prize
  }
  EXPECT_EQ(RangeOrMin(5, 5), 5);
  EXPECT_EQ(RangeOrMin(7, 2), 7);
}

TEST_F(BotMatch, TeamRosterHalvesAndSpawnsKeepEveryTeamOnItsOwnHalf) {
  for (int character : {0, 2, 3, 7}) {
    ArchiveData::GetInstance().SetFirstCharacterIndex(character);
    Build(true);
    Step();
    EXPECT_EQ(gc->CurState(), GameStatu::INGAME);
    EXPECT_EQ(gc->ParticipantCount(), 8);
    ASSERT_EQ(gc->all_players.size(), 1u);  // the player alone before the bots come
    EXPECT_EQ(gc->GetTeam1Info().size(), 1u);
    EXPECT_TRUE(gc->GetTeam2Info().empty());
    Spawned();
    ASSERT_EQ(gc->all_players.size(), 8u);
    std::set<std::string> used;
    for (int id = 1; id < 8; ++id) {
      GameObject* b = Bot(id);
      ASSERT_NE(b, nullptr) << id;
      EXPECT_EQ(b->name, std::to_string(id));
      EXPECT_EQ(b->GetComponent<BotWeapon>()->targetId, id);
      const std::string tmpl = gc->nowObjects[static_cast<size_t>(id - 1)]->path();
      EXPECT_TRUE(used.insert(tmpl).second) << tmpl;  // no repetition
      const bool team1 = id < 4;
      // Team 1 from the good list, team 2 from the bad one, halves by the chosen character.
      const bool firstHalf = character <= 2;
      EXPECT_NE(tmpl.find(team1 ? "/G" : "/B"), std::string::npos) << tmpl;
      const int index = tmpl.back() - '0';
      EXPECT_EQ(index < 4, team1 ? firstHalf : !firstHalf) << character << " " << tmpl;
      EXPECT_EQ(b->transform()->position().z, team1 ? -20.f : 20.f) << id;
    }
  }
}

TEST_F(BotMatch, AnOddOrEmptySpawnListAndTooFewTemplatesAreLoggedAndReused) {
  LogCapture log;
  Build(true, 0, 2, 1);
  Spawned();
  ASSERT_EQ(gc->all_players.size(), 8u);
  for (int id = 1; id < 8; ++id) EXPECT_NE(Bot(id), nullptr) << id;
  EXPECT_TRUE(log.Contains("no spawn points"));
  EXPECT_TRUE(log.Contains("used more than once"));
}

TEST_F(BotMatch, DeathsScoreOnceAndSuicidesCreditNobody) {
  Build(true);
  Spawned();
  // The player killed by bot 5: team 2 scores, the player dies, the killer kills.
  gc->OnEnemyDeath(0, 5, KillType::M4Super);
  EXPECT_EQ(gc->team2Kills, 1);
  EXPECT_EQ(gc->all_players[0].deaths, 1);
  EXPECT_EQ(gc->all_players[5].kills, 1);
  ASSERT_EQ(kills->feed.size(), 1u);
  EXPECT_EQ(kills->feed[0], std::make_tuple(0, 5, 4));
  // The player's own grenade: a death, no kill, no score.
  gc->OnEnemyDeath(0, 0, KillType::Grenda);
  EXPECT_EQ(gc->all_players[0].kills, 0);
  EXPECT_EQ(gc->all_players[0].deaths, 2);
  EXPECT_EQ(gc->team1Kills + gc->team2Kills, 1);
  EXPECT_EQ(gc->suicides(), 1);
  // The world killing the player changes nothing.
  gc->OnEnemyDeath(0, -1, KillType::ShotGun);
  EXPECT_EQ(gc->all_players[0].deaths, 2);
}

TEST_F(BotMatch, SpawnProtectionFriendlyFireAndOneCreditPerKill) {
  Build(true);
  Spawned();
  // Fresh bots take nothing for 3 s and show their shield.
  EXPECT_TRUE(Health(5)->isGodMode);
  EXPECT_TRUE(Bot(5)->transform()->Find("God")->gameObject()->activeSelf());
  Shoot(5, "Chest", 50);
  EXPECT_FLOAT_EQ(Health(5)->health, 110);
  StepSeconds(3.f);
  EXPECT_FALSE(Health(5)->isGodMode);
  EXPECT_FALSE(Bot(5)->transform()->Find("God")->gameObject()->activeSelf());
  // A bot of the player's team takes no damage and shows nothing; an enemy takes it.
  DamageResult friendly = Shoot(2, "Chest", 50);
  EXPECT_TRUE(friendly.noImpact);
  EXPECT_FALSE(friendly.damageNumbers);
  EXPECT_FLOAT_EQ(Health(2)->health, 110);
  DamageResult hit = Shoot(5, "Chest", 50);
  EXPECT_TRUE(hit.hitMarker);
  EXPECT_NEAR(Health(5)->health, 60, 5.01);  // +-5 roll
  // A head kill: counted as a head kill, not as a kill, and reported once.
  BotHealth* five = Health(5);
  GameObject* head = Bot(5)->transform()->Find("Head")->gameObject();
  Shoot(5, "Head", 50);
  EXPECT_TRUE(five->IsDead());
  EXPECT_EQ(kills->headKills, 1);
  EXPECT_EQ(kills->botKills, 0);
  EXPECT_EQ(gc->all_players[0].kills, 1);
  EXPECT_EQ(gc->team1Kills, 1);
  // A second lethal hit on the fallen bot.
  DamageInfo again;
  again.amount = 500;
  again.byPlayer = true;
  again.source = DamageSource::Shot;
  again.hitCollider = head->GetComponent<Collider>();
  EXPECT_FALSE(Damage(head, again).taken);
  five->Damage(500, 0, KillType::ShotGun, false);
  EXPECT_EQ(kills->headKills, 1);
  EXPECT_EQ(gc->all_players[0].kills, 1);
  EXPECT_EQ(gc->all_players[5].deaths, 1);
  // A bot killed by another bot goes to that bot; the HUD's counters don't move.
  StepSeconds(0.1f);
  Health(6)->isGodMode = false;
  Health(6)->Damage(500, 2, KillType::M4Super, false);
  EXPECT_EQ(gc->all_players[2].kills, 1);
  EXPECT_EQ(kills->botKills, 0);
  EXPECT_EQ(kills->headKills, 1);
  // Bot 1's shot on its team-mate 3 is refused too.
  BotHealth* mate = Health(3);
  ASSERT_NE(mate, nullptr);
  mate->Damage(500, 1, KillType::M4Super, false);
  EXPECT_FALSE(mate->IsDead());
}

TEST_F(BotMatch, ADeadBotComesBackAfterFiveSecondsOnItsOwnHalfWithItsRecord) {
  Build(true);
  Spawned();
  StepSeconds(3.f);
  const std::string name = gc->all_players[6].name;
  Health(6)->Damage(500, 0, KillType::ShotGun, false);
  EXPECT_EQ(kills->botKills, 1);
  StepSeconds(4.8f);
  EXPECT_EQ(Bot(6), nullptr);
  StepSeconds(0.4f);
  ASSERT_NE(Bot(6), nullptr);
  EXPECT_EQ(gc->all_players[6].name, name);
  EXPECT_EQ(gc->all_players[6].deaths, 1);
  EXPECT_EQ(Bot(6)->transform()->position().z, 20.f);
  EXPECT_TRUE(Health(6)->isGodMode);
}

TEST_F(BotMatch, TheTeamClockEndsTheMatchAndATieWins) {
  Build(true);
  Spawned();
  gc->team1Kills = 12;
  gc->team2Kills = 12;
  StepSeconds(87.f);
  EXPECT_EQ(gc->CurState(), GameStatu::INGAME);
  EXPECT_EQ(gc->GetTimeLeft(), 1);
  StepSeconds(1.1f);
  EXPECT_EQ(gc->CurState(), GameStatu::SUCCESS);
  EXPECT_EQ(gc->GetTimeLeft(), 0);
  // Nothing respawns once the match is over.
  gc->all_players[4].characterObj.reset();
  gc->RespawnEnemy(4);
  EXPECT_EQ(Bot(4), nullptr);
  StepSeconds(5.5f);
  EXPECT_TRUE(gc->endSequenceDone());
}

TEST_F(BotMatch, SoloEndsAtFifteenAndOnlyTheShooterIsFriendly) {
  Build(false, 12);
  Spawned();
  ASSERT_EQ(gc->all_players.size(), 6u);
  StepSeconds(3.f);
  // Bot ids 1 and 2 would be "team 1" by the team rule; in a solo match the player hurts them.
  Shoot(1, "Chest", 40);
  EXPECT_LT(Health(1)->health, 110);
  EXPECT_TRUE(Health(1)->IsFriendlyTo(1));
  EXPECT_FALSE(Health(1)->IsFriendlyTo(2));
  gc->all_players[0].kills = 14;
  gc->all_players[3].kills = 14;
  gc->OnEnemyDeath(0, 3, KillType::M4Super);  // bot 3 reaches 15
  EXPECT_EQ(gc->team2Kills, 15);
  Step();
  EXPECT_EQ(gc->CurState(), GameStatu::FAILD);
}

TEST_F(BotMatch, SoloWonByThePlayersFifteenthKillInBulletTime) {
  Build(false, 12);
  Spawned();
  gc->all_players[0].kills = 14;
  gc->all_players[2].kills = 14;
  gc->OnEnemyDeath(4, 0, KillType::ShotGun);
  EXPECT_TRUE(player->bulletTimeActive);
  Step();
  EXPECT_EQ(gc->CurState(), GameStatu::SUCCESS);
  EXPECT_TRUE(gc->IsMaxKiller());
  EXPECT_EQ(gc->PlayerRank(), 1);
}

namespace {
// The HUD's revival panel: keeps the respawn answer for the test to give.
class PanelStandIn : public Component, public IRevivalPanel {
 public:
  int killer = -2;
  std::function<void(bool)> answer;
  void ShowNormalRevivalPlane(std::function<void(bool)>) override {}
  void ShowRevivalPlane(int targetId, std::function<void(bool)> cb) override {
    killer = targetId;
    answer = std::move(cb);
  }
};
}  // namespace

TEST_F(BotMatch, ThePlayerRespawnsProtectedForThreeSeconds) {
  Build(true);
  auto* panel = world->CreateObject("Panel")->AddComponent<PanelStandIn>();
  player->revivalPanel = ServiceRef<IRevivalPanel>(panel, panel);
  Spawned();
  player->ApplyDamage(500, 5, nullptr, false, KillType::M4Super);
  EXPECT_TRUE(player->dead);
  EXPECT_EQ(panel->killer, 5);
  EXPECT_EQ(gc->all_players[0].deaths, 1);
  EXPECT_EQ(gc->team2Kills, 1);
  EXPECT_FALSE(player->GetComponent<BotTarget>()->enabled());  // bots stop aiming at the dead
  StepSeconds(1.f);
  ASSERT_TRUE(panel->answer);
  panel->answer(true);
  StepSeconds(0.2f);
  EXPECT_FALSE(player->dead);
  EXPECT_TRUE(player->GetComponent<BotTarget>()->enabled());
  EXPECT_TRUE(player->invulnerable);
  player->ApplyDamage(50, 5, nullptr, false, KillType::M4Super);
  EXPECT_FLOAT_EQ(player->hitPoints, player->maximumHitPoints);
  EXPECT_LT(player->transform()->position().z, 0.f);  // the player's own half
  StepSeconds(3.f);
  EXPECT_FALSE(player->invulnerable);
}

TEST_F(BotMatch, TheKillFeedShowsThreeLinesAtOnceInTeamColoursWithTheSuffix) {
  Build(false, 12);
  GameObject* hudObj = world->CreateObject("HUD");
  std::vector<KillInfoTips*> lines;
  for (int i = 0; i < 3; ++i) {
    GameObject* line = world->CreateObject("Tip" + std::to_string(i), hudObj);
    auto* tip = line->AddComponent<KillInfoTips>();
    tip->killerName = world->CreateObject("Killer", line)->AddComponent<Text>();
    tip->dieName = world->CreateObject("Victim", line)->AddComponent<Text>();
    lines.push_back(tip);
  }
  hudObj->AddComponent<SimpleHUD>();
  Spawned();
  ASSERT_EQ(SimpleHUD::Instance->killInfoList.size(), 3u);
  Localization::SetLanguage("English");
  gc->OnEnemyDeath(0, 2, KillType::M4Super);  // a bot kills the player: bot in red, player in blue
  EXPECT_EQ(lines[0]->killerName->text, gc->all_players[2].name);
  EXPECT_EQ(lines[0]->killerName->color, lines[0]->redColor);
  EXPECT_EQ(lines[0]->dieName->text, gc->all_players[0].name + "(YOU)");
  EXPECT_EQ(lines[0]->dieName->color, lines[0]->blueColor);
  Localization::SetLanguage("Japanese");
  gc->OnEnemyDeath(3, 0, KillType::ShotGun);
  EXPECT_EQ(lines[1]->killerName->text, gc->all_players[0].name + "(君)");
  Localization::SetLanguage("English");
  gc->OnEnemyDeath(4, 1, KillType::M4Super);
  EXPECT_EQ(lines[2]->dieName->text, gc->all_players[4].name);  // a bot never gets the suffix
  EXPECT_TRUE(SimpleHUD::Instance->killInfoList.empty());
  gc->OnEnemyDeath(5, 1, KillType::M4Super);  // a fourth within 5 s: nothing shown
  for (KillInfoTips* l : lines) EXPECT_NE(l->dieName->text, gc->all_players[5].name);
  StepSeconds(KillInfoTips::kShowTime);
  for (KillInfoTips* l : lines) EXPECT_FALSE(l->gameObject()->activeSelf());
  EXPECT_EQ(SimpleHUD::Instance->killInfoList.size(), 3u);
  gc->OnEnemyDeath(1, 0, KillType::ShotGun);  // after a line has closed, shown again
  EXPECT_EQ(SimpleHUD::Instance->killInfoList.size(), 2u);
}

TEST_F(BotMatch, TheResultsPayTheBestKillerOnceAndOnlyTurnedCardsPay) {
  Build(true);
  GameManager* gm = world->CreateObject("GameManager")->AddComponent<GameManager>();
  GameObject* panelObj = world->CreateObject("UIFinish");
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<UIFinish>();
  panel->txtReward = world->CreateObject("Total", panelObj)->AddComponent<Text>();
  panel->gotFirstAddCash = world->CreateObject("First", panelObj)->AddComponent<Text>();
  GameObject* cards = world->CreateObject("Cards", panelObj);
  std::vector<CardPrize*> prizes;
  for (int type = 1; type <= 3; ++type) {
    auto* c = world->CreateObject("Card" + std::to_string(type), cards)->AddComponent<CardPrize>();
    c->type = type;
    c->table = CardPrizeTable{1000, 1000, 1000, 1000, 700, 701};  // always 700 coins
    panel->cardsList.emplace_back(c);
    prizes.push_back(c);
  }
  panel->cardsPanel = cards;
  Spawned();
  gm->killEnemyNum = 12;
  gm->headShotNum = 4;
  gc->all_players[0].kills = 12;
  gc->SetGameStatu(GameStatu::SUCCESS);
  ArchiveData& a = ArchiveData::GetInstance();
  const int coins = a.GetPlayerMoney();
  panelObj->SetActive(true);
  panel->SetGameEndValue(true);
  EXPECT_EQ(panel->reward, 17400);
  EXPECT_EQ(a.GetPlayerMoney(), coins + 17400);
  EXPECT_EQ(panel->gotFirstAddCash->text, "+10000");
  EXPECT_EQ(a.GetMapLevel(GameController::kTeamModeKey), 1);
  EXPECT_EQ(a.GetTeamWins(), 1);
  EXPECT_EQ(a.GetKillNum(), 12);
  // Shown again, or told again: nothing is paid twice.
  panelObj->SetActive(false);
  panelObj->SetActive(true);
  panel->SetGameEndValue(true);
  EXPECT_EQ(a.GetPlayerMoney(), coins + 17400);
  EXPECT_EQ(a.GetMapLevel(GameController::kTeamModeKey), 1);
  // The win card turns; the video card without a video shows "No Fill" and stays.
  panel->OnClickNextBtn();
  EXPECT_TRUE(cards->activeSelf());
  Step();
  for (CardPrize* c : prizes) EXPECT_EQ(c->rewardId, 0);
  prizes[0]->OnClickCard();
  prizes[2]->OnClickCard();
  EXPECT_TRUE(prizes[0]->isClick);
  EXPECT_FALSE(prizes[2]->isClick);
  panel->OnClickReceiveRewardBtn();
  EXPECT_EQ(a.GetPlayerMoney(), coins + 17400 + 700);  // only the turned card
  prizes[0]->GetReward();
  EXPECT_EQ(a.GetPlayerMoney(), coins + 17400 + 700);
}

TEST_F(BotMatch, TheDeathReportCarriesTheIdHeldByTheBotNotItsName) {
  Build(true);
  Spawned();
  StepSeconds(3.f);
  Bot(6)->name = "Renamed by a level script";
  Health(6)->Damage(500, 0, KillType::ShotGun, false);
  EXPECT_EQ(gc->all_players[6].deaths, 1);
  EXPECT_EQ(gc->team1Kills, 1);
  ASSERT_FALSE(kills->feed.empty());
  EXPECT_EQ(std::get<0>(kills->feed.back()), 6);
}

TEST_F(BotMatch, BotsHoldFireOutOfPlayAndDropsLastTheirLifetime) {
  Build(true);
  Spawned();
  BotWeapon* w = Bot(5)->GetComponent<BotWeapon>();
  EXPECT_TRUE(w->Ready());
  gc->SetGameStatu(GameStatu::PAUSED);
  EXPECT_FALSE(w->Ready());
  EXPECT_FALSE(w->Fire(Vec3(0, 0, 1)));
  gc->SetGameStatu(GameStatu::INGAME);
  EXPECT_TRUE(w->Fire(Vec3(0, 0, 1)));
  EXPECT_EQ(w->shotsFired, 1);
  // A drop with a lifetime of 10 s goes in the first frame after 10 s.
  GameObject* drop = world->CreateObject("Drop");
  auto* ammo = drop->AddComponent<AmmoPickup>();
  Ref<GameObject> kept(drop);
  ammo->DestroyWeapon(10.f);
  StepSeconds(9.9f);
  EXPECT_TRUE(kept);
  StepSeconds(0.2f);
  EXPECT_FALSE(kept);
  // A health kit heals the player up to the maximum and goes.
  GameObject* kit = world->CreateObject("Kit");
  auto* health = kit->AddComponent<HealthPickup>();
  health->healthToAdd = 40;
  Ref<GameObject> keptKit(kit);
  player->hitPoints = 70;
  health->FPSPlayerComponent = Ref<FPSPlayer>(player);
  health->PickUpItem();
  EXPECT_FLOAT_EQ(player->hitPoints, 100);
  Step();
  EXPECT_FALSE(keptKit);
}

TEST_F(BotMatch, TheSoloTabSelectsTheKindOfMatchAndTheArena) {
  auto* tab = world->CreateObject("SoloPanel")->AddComponent<MapBotMatchPlane>();
  GameConst& c = GameConst::GetInstance();
  c.currentMapName = "NormalMap2";
  tab->ChooseMatch(false);
  tab->ChooseArena(1);
  EXPECT_EQ(c.currentMapName, "arena2");
  EXPECT_FALSE(c.isTeamMode);
  EXPECT_EQ(c.GetSceneName(), "Arena2");
  EXPECT_FALSE(c.isTeamMode);  // the arena keeps the kind of match chosen beside it
  tab->ChooseMatch(true);
  tab->ChooseArena(7);  // no such arena: the choice stays
  EXPECT_EQ(c.currentMapName, "arena2");
  EXPECT_TRUE(c.isTeamMode);
  EXPECT_EQ(MapNameForScene("Arena1"), "arena1");
  EXPECT_TRUE(SelectMatchForScene("Arena1", -1));
  EXPECT_EQ(c.currentMapName, "arena1");
}
