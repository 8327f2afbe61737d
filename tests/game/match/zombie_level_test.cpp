/*
 * Plays whole zombie levels against the real controller, from the first spawn to the stored
 * progress, and checks its level tables on their own. A match test sets the level or mode, builds
 * the scene, steps once to start it, and ends it by killing zombies, by the player's final death
 * or by calling OnFinish. The end state comes first; the finish object, the progress and the
 * rating prompt are checked after about four more seconds. Progress, session and mode live in
 * globals, so matches played one after another in a test build on each other unless the test
 * resets them.
 */
#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "tests/game/match/match_world.h"
#include "tests/support/TaskCounts.h"

using namespace matchtest;

namespace {

// Fills in just what the draw of partners needs. The display name also leads to the template, so
// "Alpha" is spawned from PlayerInGame/Alpha.
CharacterItem Char(int id, const char* name) {
  CharacterItem c;
  c.id = id;
  c.displayName = name;
  return c;
}

std::string NameOf(AI* ai) { return ai->gameObject()->name; }

}  // namespace

TEST(ZombieLevelTables, NormalAndTeamLevelsFollowTheTables) {
  struct Row {
    int level, zombies, alive, health;
    bool boss;
  };
  // Rows sit on both sides of each change. From level 5 on the zombies are 6 + level / 2 in whole
  // numbers (19 gives 15, 20 gives 16), and from level 2 on 4 + level / 10 are alive at once.
  // Health grows by 5 per level.
  const Row normal[] = {{0, 4, 2, 0, false},    {1, 5, 3, 5, false},    {2, 6, 4, 10, false},  {3, 7, 4, 15, false},
                        {4, 8, 4, 20, false},   {5, 8, 4, 25, true},    {7, 9, 4, 35, false},  {9, 10, 4, 45, false},
                        {10, 11, 5, 50, true},  {14, 13, 5, 70, false}, {15, 13, 5, 75, true}, {19, 15, 5, 95, false},
                        {20, 16, 6, 100, true}, {60, 26, 10, 300, true}};  // the last one is capped at enemyMaxCount
  for (const Row& r : normal) {
    auto t = GameControllerNormalMode::NormalLevel(r.level, 6, 26);
    EXPECT_EQ(t.zombies, r.zombies) << r.level;
    EXPECT_EQ(t.aliveAtOnce, r.alive) << r.level;
    EXPECT_FLOAT_EQ(t.healthAdd, static_cast<float>(r.health)) << r.level;
    EXPECT_EQ(t.boss, r.boss) << r.level;
  }
  // Team levels have 10 + level / 2 zombies up to 30, half of them alive at once up to 10, and 10
  // health per level up to 500. Level 25 gives 22 zombies, and 10 at once instead of 11.
  const Row team[] = {{0, 10, 5, 0, true},     {10, 15, 7, 100, true},  {25, 22, 10, 250, true},
                      {40, 30, 10, 400, true}, {50, 30, 10, 500, true}, {90, 30, 10, 500, true}};
  for (const Row& r : team) {
    auto t = GameControllerNormalMode::TeamLevel(r.level);
    EXPECT_EQ(t.zombies, r.zombies) << r.level;
    EXPECT_EQ(t.aliveAtOnce, r.alive) << r.level;
    EXPECT_FLOAT_EQ(t.healthAdd, static_cast<float>(r.health)) << r.level;
  }
}

// Follows the smallest level death by death: two alive at the start, replacements until four have
// been spawned, then the last ones without replacement.
TEST_F(MatchFixture, LevelZeroEndsInSuccessAfterTheFourthDeathWithTwoAliveAtMost) {
  Build();
  // The instance is set as soon as the component is added, but the level itself starts in the
  // first Step.
  EXPECT_EQ(ctl->CurState(), GameStatu::NONE);
  EXPECT_EQ(GameControllerNormalMode::instance.get(), ctl);
  Step();
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  EXPECT_EQ(ctl->GetTotalEnemy(), 4);
  EXPECT_EQ(ctl->eachPerEnemy, 2);
  EXPECT_FALSE(ctl->hasBoss);
  EXPECT_EQ(player->transform()->position(), Vec3(0, 0, -10));
  for (int death = 1; death <= 4; ++death) {
    auto alive = Zombies();
    ASSERT_FALSE(alive.empty()) << death;
    EXPECT_LE(alive.size(), 2u);
    EXPECT_EQ(static_cast<int>(alive.size()), ctl->LivePeople());
    for (AI* z : alive) EXPECT_EQ(z->gameObject()->GetComponent<BonusProbe>()->added, 0.f);
    EXPECT_EQ(ctl->CurState(), GameStatu::INGAME) << death;
    Kill(alive.front());
    // Checked before the Step on purpose: the death is counted inside Kill, while the change to
    // SUCCESS is looked for after a Step.
    EXPECT_EQ(ctl->enemyDeathCounter, death);
    EXPECT_EQ(ctl->GetRemainEnemy(), 4 - death);
    EXPECT_LE(ctl->enemyGenerated, 4);
    Step();
  }
  EXPECT_EQ(ctl->CurState(), GameStatu::SUCCESS);
  EXPECT_TRUE(Zombies().empty());
  EXPECT_FALSE(finish->activeSelf());
  // The finish object and the progress come with a delay after SUCCESS, so both are checked after
  // the wait.
  StepSeconds(4);
  EXPECT_TRUE(finish->activeSelf());
  EXPECT_EQ(GameConst::GetInstance().currentNormalMapLevel, 1);
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("NormalMap0"), 1);
  // The event carries level 0, the one that was played, although the current level has moved on to
  // 1 by now.
  EXPECT_EQ(analytics, (std::vector<std::string>{"NormalMap0:0"}));
  EXPECT_EQ(MatchSession::Instance().playTimes, 1);
}

TEST_F(MatchFixture, BossLevelsSpawnTheBossFirstAndNeverAtAWeaponPoint) {
  for (int level : {5, 10, 15, 20}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      GameConst::GetInstance().currentNormalMapLevel = level;
      Random::InitState(seed);
      // Just one of the two points is not a weapon point, so the boss has a single allowed place,
      // enemyPoints[0]. The different seeds would show a draw that sometimes takes the other one.
      Build({"Spawn_01", "Spawn_02_Weapon"});
      world->AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
      ctl->gameObject()->AddComponent<AudioSource>()->playOnAwake = false;  // taken at start
      // 44100 samples at 44100 per second make a clip of one second, long enough to be still
      // playing after the single frame below.
      ctl->ac_BossSpawn = AudioClip::Create("boss", 44100, 1, 44100);
      Step();
      ASSERT_TRUE(ctl->audioSource);
      EXPECT_TRUE(ctl->audioSource->isPlaying()) << "boss sound";
      auto z = Zombies();
      ASSERT_FALSE(z.empty());
      EXPECT_EQ(NameOf(z.front()), "Boss") << level;
      EXPECT_EQ(z.front()->transform()->position(), enemyPoints[0]->position()) << level << " seed " << seed;
      int bosses = 0;
      for (AI* a : z) bosses += NameOf(a) == "Boss";
      EXPECT_EQ(bosses, 1);
      // The flag stands for a boss yet to be spawned. It is cleared by the spawn, which keeps a
      // second boss from following.
      EXPECT_FALSE(ctl->hasBoss);
      // Despite its name the map holds how often each point has been used, so its values add up to
      // the number of zombies generated.
      EXPECT_GE(ctl->unusedT[enemyPoints[0]], 1);
      int total = 0;
      for (auto& [p, n] : ctl->unusedT) total += n;
      EXPECT_EQ(total, ctl->enemyGenerated);
    }
  }
}

TEST_F(MatchFixture, WeaponPointsGetOnlyTheLastTwoTemplatesAndEarlyLevelsSkipTheTwoBefore) {
  // Level 1 is one of the early levels with the narrower choice, level 4 is past them. With six
  // templates, ordinary points use Z0 and Z1 on level 1 and Z0 to Z3 on level 4.
  for (int level : {1, 4}) {
    GameConst::GetInstance().currentNormalMapLevel = level;
    Build({"Spawn_01", "Spawn_02_Weapon", "Spawn_03"});
    Step();
    std::set<std::string> atWeapon, elsewhere;
    // Plays the level to its end and notes each zombie by where it stands. The sets absorb zombies
    // seen in several rounds, and the guard stops a level that doesn't finish.
    for (int guard = 0; guard < 50 && ctl->CurState() == GameStatu::INGAME; ++guard) {
      for (AI* z : Zombies()) {
        bool weapon = z->transform()->position() == enemyPoints[1]->position();
        (weapon ? atWeapon : elsewhere).insert(NameOf(z));
      }
      if (!Zombies().empty()) Kill(Zombies().front());
      Step();
    }
    ASSERT_EQ(ctl->CurState(), GameStatu::SUCCESS);
    for (auto& n : atWeapon) EXPECT_TRUE(n == "Z4" || n == "Z5") << level << " " << n;
    for (auto& n : elsewhere) {
      EXPECT_TRUE(n != "Z4" && n != "Z5") << level << " " << n;
      if (level <= 2) {
        EXPECT_TRUE(n == "Z0" || n == "Z1") << level << " " << n;
      }
    }
    // Without this the check on weapon points would also pass if nothing had ever spawned there.
    EXPECT_FALSE(atWeapon.empty());
  }
}

TEST_F(MatchFixture, SpawnPointsAreFilledLeastUsedFirst) {
  GameConst::GetInstance().currentNormalMapLevel = 3;  // 7 zombies, 4 at once
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Random::InitState(seed);
    Build();
    Step();
    std::vector<int> counts;
    for (Transform* p : enemyPoints) counts.push_back(ctl->unusedT[p]);
    // Which point gets the extra zombie depends on the seed, so the counts are sorted and compared
    // without regard to the point. Four zombies on three points give 1, 1, 2.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2})) << seed;
    // Each death brings a replacement until all 7 have been spawned. Seven on three points give 2,
    // 2, 3.
    while (ctl->alreadySpawnEnemyCount < ctl->enemiesCount) {
      Kill(Zombies().front());
      Step();
    }
    counts.clear();
    for (Transform* p : enemyPoints) counts.push_back(ctl->unusedT[p]);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 3})) << seed;
    // Each zombie walks the route of the point it came from.
    for (AI* z : Zombies()) EXPECT_TRUE(z->waypointGroup);
  }
}

TEST_F(MatchFixture, TeamLevelDrawsDistinctPartnersAndTheirDeathsDoNotCount) {
  GameConst::GetInstance().isTeamMode = true;
  GameConst::GetInstance().currentMapName = "level1";
  ArchiveData::GetInstance().SetMapLevel("TeamMode", 10);
  // Index 2 is Charlie, the player's own character. It takes the first place in the selection and
  // must not be drawn again as a partner.
  ArchiveData::GetInstance().SetFirstCharacterIndex(2);
  Build();
  // Set between Build and Step, because the controller draws the partners when it starts.
  ctl->allC = {Char(0, "Alpha"), Char(1, "Bravo"), Char(2, "Charlie"), Char(3, "Delta"), Char(4, "Echo")};
  LogCapture log;
  Step();
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  EXPECT_EQ(ctl->GetCurrentLevel(), 10);
  EXPECT_EQ(ctl->enemiesCount, 15);
  EXPECT_EQ(ctl->eachPerEnemy, 7);
  ASSERT_EQ(ctl->selectPartnarItems.size(), 4u);
  EXPECT_EQ(ctl->selectPartnarItems[0].displayName, "Charlie");
  std::set<std::string> drawn;
  // A set drops duplicates, so a size of 3 proves that the three drawn names differ.
  for (size_t i = 1; i < 4; ++i) drawn.insert(ctl->selectPartnarItems[i].displayName);
  EXPECT_EQ(drawn.size(), 3u);
  EXPECT_FALSE(drawn.count("Charlie"));
  // "Echo" has no template: it is logged and skipped, the others take the places in order.
  size_t expected = 3 - drawn.count("Echo");
  // Two or three partners, depending on whether the draw included Echo. Both outcomes are valid,
  // and the log must agree with the one that happened.
  ASSERT_EQ(ctl->selectPartnarList.size(), expected);
  EXPECT_EQ(log.Contains(LogLevel::Error, "Echo"), drawn.count("Echo") == 1);
  for (size_t i = 0; i < expected; ++i) {
    GameObject* g = ctl->selectPartnarList[i].get();
    // A skipped partner leaves no gap: if Echo is drawn second, the third one stands at the second
    // place.
    EXPECT_EQ(g->transform()->position(), partnerPlaces[i]->position());
    EXPECT_EQ(g->GetComponent<BonusProbe>()->added, 100.f);
  }
  EXPECT_EQ(NameOf(Zombies().front()), "Boss");

  // A partner leaves through the same registry call as a zombie, so the controller has to tell
  // them apart by faction. The counters are noted here to show that they don't move.
  const int deaths = ctl->enemyDeathCounter, spawned = ctl->alreadySpawnEnemyCount, live = ctl->LivePeople();
  Kill(Partners().front());
  Step();
  EXPECT_EQ(ctl->enemyDeathCounter, deaths);
  EXPECT_EQ(ctl->alreadySpawnEnemyCount, spawned);
  EXPECT_EQ(ctl->LivePeople(), live);
  Kill(Zombies().front());
  EXPECT_EQ(ctl->enemyDeathCounter, deaths + 1);
  // A zombie's death, in contrast, is counted and its replacement spawned within Kill, without a
  // Step in between.
  EXPECT_EQ(ctl->alreadySpawnEnemyCount, spawned + 1);
}

TEST_F(MatchFixture, TheForcedMissingPartnerTemplateIsSkipped) {
  GameConst::GetInstance().isTeamMode = true;
  Build();
  ctl->allC = {Char(0, "Alpha"), Char(1, "Ghost"), Char(2, "Bravo"), Char(3, "Charlie")};  // all three others are drawn
  LogCapture log;
  Step();
  // The selection keeps all four entries, Ghost included. Just the list of spawned partners leaves
  // the missing one out.
  EXPECT_EQ(ctl->selectPartnarItems.size(), 4u);
  EXPECT_EQ(ctl->selectPartnarList.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Ghost"));
  EXPECT_EQ(Partners().size(), 2u);
}

// A map's last level (19, shown as "x-20") stores the map as cleared (20) and
// moves the selection on to the first map with levels left, from the next map
// on; with every map cleared it stays on the last level just won.
TEST_F(MatchFixture, NormalProgressAdvancesCapsAtTwentyAndNeverLowersTheStoredLevel) {
  // One finished match: the state before it, then the map and level selected afterwards and the
  // progress stored for the map that was played.
  struct Case {
    const char* map;
    int played, storedBefore;
    const char* mapAfter;
    int currentAfter, storedAfter;
    bool newLevelAfter;
    std::vector<int> otherMaps;  // stored progress of maps 0..4 before (the played one aside)
  };
  const Case cases[] = {
      {"NormalMap0", 0, 0, "NormalMap0", 1, 1, true, {}},
      {"NormalMap0", 3, 10, "NormalMap0", 4, 10, false, {}},
      {"NormalMap0", 18, 18, "NormalMap0", 19, 19, true, {}},
      {"NormalMap0", 19, 19, "NormalMap1", 0, 20, true, {}},
      {"NormalMap0", 19, 20, "NormalMap1", 0, 20, true, {}},  // a replay of the last level
      {"NormalMap1", 19, 19, "NormalMap2", 0, 20, true, {}},
      {"NormalMap2", 19, 19, "NormalMap3", 7, 20, true, {0, 0, 0, 7, 0}},  // the next map's own progress
      {"NormalMap3", 19, 19, "NormalMap4", 0, 20, true, {}},
      {"NormalMap0", 19, 19, "NormalMap2", 3, 20, true, {0, 20, 3, 0, 0}},       // a cleared map is passed over
      {"NormalMap4", 19, 19, "NormalMap1", 5, 20, true, {20, 5, 0, 0, 0}},       // the last map: round to map 2
      {"NormalMap4", 19, 19, "NormalMap4", 19, 20, false, {20, 20, 20, 20, 0}},  // all cleared: stay
      {"NormalMap0", 20, 20, "NormalMap1", 0, 20, true, {}},                     // a stale selection past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map) + " level " + std::to_string(c.played));
    // Clears the progress written by the case before, so maps a case doesn't mention start at 0.
    Prefs::DeleteAll();
    GameConst& gc = GameConst::GetInstance();
    ArchiveData& archive = ArchiveData::GetInstance();
    for (size_t m = 0; m < c.otherMaps.size(); ++m)
      archive.SetMapLevel("NormalMap" + std::to_string(m), c.otherMaps[m]);
    gc.currentMapName = c.map;
    gc.currentNormalMapLevel = c.played;
    // Written after the loop above, because otherMaps may hold an entry for the played map too. In
    // the NormalMap4 rows the loop stores 0 for it and this line puts 19 in its place.
    archive.SetMapLevel(c.map, c.storedBefore);
    archive.SetChooseNormalMapName(c.map);
    Build();
    Step();
    KillAllZombies();
    ASSERT_EQ(ctl->CurState(), GameStatu::SUCCESS);
    StepSeconds(4);
    EXPECT_EQ(archive.GetMapLevel(c.map), c.storedAfter);
    EXPECT_EQ(gc.currentMapName, c.mapAfter);
    EXPECT_EQ(gc.currentNormalMapLevel, c.currentAfter);
    EXPECT_EQ(archive.GetChooseNormalMapName(), c.mapAfter) << "the level selection opens on it";
    // A selection is new when its level equals the stored progress of its map. Level 4 with 10
    // stored is a replay and gives false; level 7 on a map with 7 stored gives true.
    EXPECT_EQ(gc.IsNewLevel(), c.newLevelAfter);
    // "NormalMap" has nine letters, so index 9 is the map's digit. Scenes count from 1: NormalMap1
    // is played in ZombieNormal2.
    EXPECT_EQ(gc.GetSceneName(), "ZombieNormal" + std::to_string(c.mapAfter[9] - '0' + 1));
  }
  GameConst::GetInstance().currentMapName = "NormalMap0";
}

TEST_F(MatchFixture, PassLevelFiveIsLoggedOnceOnTheFirstSuccessFromLevelFive) {
  // The order matters, as the runs share one store. Level 7 comes after the event has been logged
  // and must not log it again, and level 4 shows that an earlier success doesn't set it off.
  const struct {
    int level;
    bool logged;
  } runs[] = {{4, false}, {5, true}, {7, false}};
  for (auto& r : runs) {
    analytics.clear();
    GameConst::GetInstance().currentNormalMapLevel = r.level;
    Build();
    Step();
    // Ends the match directly, since this test is about what a success writes and not about how it
    // is reached.
    ctl->OnFinish(true);
    StepSeconds(4);
    EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "PassLevel_5"), r.logged ? 1 : 0) << r.level;
  }
  EXPECT_EQ(Prefs::GetInt("FirebasePassLevel"), 1);
}

TEST_F(MatchFixture, TeamSuccessAdvancesTheTeamCounterAndFailureWritesNothing) {
  GameConst::GetInstance().isTeamMode = true;
  GameConst::GetInstance().currentMapName = "level2";
  ArchiveData::GetInstance().SetMapLevel("TeamMode", 3);
  int teamPlays = 0;
  // Sums the amounts reported for type 1, so a win that was counted twice would show up as 2.
  testsupport::TaskCountRecorder tasks([&](int type, int n) {
    if (type == 1) teamPlays += n;  // GameTeamPlayCount
  });
  Build();
  Step();
  ctl->OnFinish(true);
  KillAllZombies();  // the end detection firing as well must not count the win twice
  ctl->OnFinish(true);
  StepSeconds(4);
  EXPECT_EQ(teamPlays, 1) << "a team level that ends counts one team play for the tasks";
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("TeamMode"), 4);
  EXPECT_EQ(ArchiveData::GetInstance().GetTeamWins(), 1);
  // Both level events carry the map; the second the team level before the win.
  EXPECT_EQ(analytics, (std::vector<std::string>{"level2:0", "level2:3"}));

  // The second match runs on the same store, so it starts from the level 4 that the win has just
  // written.
  Build();
  Step();
  EXPECT_EQ(ctl->GetCurrentLevel(), 4);
  ctl->OnFinish(false);
  StepSeconds(4);
  EXPECT_EQ(teamPlays, 2) << "lost ones too";
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("TeamMode"), 4);
  EXPECT_EQ(ArchiveData::GetInstance().GetTeamWins(), 1);
}

TEST_F(MatchFixture, TheLevelFailsWhenThePlayerFinallyDiesAndWritesNoProgress) {
  GameConst::GetInstance().currentNormalMapLevel = 2;
  Build();
  Step();
  Kill(Zombies().front());
  // Ten more frames after a normal kill show that the level goes on, so the failure below comes
  // from the player's death alone.
  Step(10);
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  player->finalDeath = true;
  Step();
  EXPECT_EQ(ctl->CurState(), GameStatu::FAILD);
  KillAllZombies();  // deaths after the end change nothing
  EXPECT_EQ(ctl->CurState(), GameStatu::FAILD);
  StepSeconds(4);
  EXPECT_TRUE(finish->activeSelf());
  EXPECT_EQ(GameConst::GetInstance().currentNormalMapLevel, 2);
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("NormalMap0"), 0);
  // A lost match counts as played as well, although it leaves the level and the stored progress as
  // they were.
  EXPECT_EQ(MatchSession::Instance().playTimes, 1);
}

TEST_F(MatchFixture, SuccessWinsOverADeathInTheSameFrame) {
  Build();
  Step();
  // Set before the kills, and no Step runs until the last zombie is dead. The controller therefore
  // finds both endings in the same frame and has to choose.
  player->finalDeath = true;
  while (!Zombies().empty()) Kill(Zombies().front());
  Step();
  EXPECT_EQ(ctl->CurState(), GameStatu::SUCCESS);
}

TEST_F(MatchFixture, RevivalReactivatesThePlayerAndKeepsTheLevelRunning) {
  Build();
  Step();
  // An inactive player object stands for the dead player, which RespawnPlayer has to switch on
  // again.
  player->gameObject()->SetActive(false);
  ctl->RespawnPlayer();
  EXPECT_TRUE(player->gameObject()->activeSelf());
  Step();
  EXPECT_EQ(ctl->CurState(), GameStatu::INGAME);
}

TEST_F(MatchFixture, TheRateUsPromptComesEveryThirdFinishedMatchUnlessRated) {
  std::vector<int> shownAfter;
  for (int match = 1; match <= 7; ++match) {
    Build();
    Step();
    ctl->OnFinish(false);
    StepSeconds(4.2f);
    shownAfter.push_back(rateShown);
  }
  // One entry per match: the prompt appears after the third and the sixth match and stays away in
  // between.
  EXPECT_EQ(shownAfter, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));
  for (int block : {0, 1}) {
    // A new session sets the match count back to zero, so the third match of each round would be
    // due for a prompt. What holds it back is the one flag set below: a bad rating in the session
    // for block 0, five stars in the store for block 1.
    MatchSession::Instance() = MatchSession{};
    MatchSession::Instance().isRatedUsBad = block == 0;
    ArchiveData::GetInstance().SetIsRateUsFiveStars(block == 1 ? 1 : 0);
    rateShown = 0;
    for (int match = 1; match <= 3; ++match) {
      Build();
      Step();
      ctl->OnFinish(false);
      StepSeconds(4.2f);
    }
    EXPECT_EQ(rateShown, 0) << block;
  }
}

TEST_F(MatchFixture, NoSpawnPointsOrNoTemplatesSpawnNothingAndSayWhy) {
  {
    // Each half has its own capture in its own scope, so a message from the first can't satisfy
    // the check of the second.
    LogCapture log;
    Build({});
    Step();
    EXPECT_EQ(ctl->CurState(), GameStatu::INGAME);
    EXPECT_TRUE(Zombies().empty());
    EXPECT_EQ(ctl->enemyGenerated, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No enemy spawn points"));
    Step(5);
    // A level in which nothing could spawn stays in play. Having no zombies alive is not taken for
    // a win.
    EXPECT_EQ(ctl->CurState(), GameStatu::INGAME);
  }
  {
    LogCapture log;
    Build({"Spawn_01"}, 0, false);
    Step();
    EXPECT_TRUE(Zombies().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Dont have Emeny object to spwan!"));
  }
}

TEST_F(MatchFixture, ANegativeStoredTeamLevelPlaysLevelZero) {
  GameConst::GetInstance().isTeamMode = true;
  ArchiveData::GetInstance().SetMapLevel("TeamMode", -40);
  Build();
  // The warning is logged when the controller starts, so a capture opened after Build is early
  // enough.
  LogCapture log;
  Step();
  EXPECT_EQ(ctl->GetCurrentLevel(), 0);
  EXPECT_EQ(ctl->enemiesCount, 10);
  EXPECT_EQ(ctl->eachPerEnemy, 5);
  EXPECT_EQ(ctl->CurState(), GameStatu::INGAME);
  // A second frame shows that the level does not end right after its start, as it might with a
  // zombie count at or below zero.
  Step();
  EXPECT_EQ(ctl->CurState(), GameStatu::INGAME);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "out of range"));
}

TEST_F(MatchFixture, TooFewTemplatesForTheLevelSplitStillSpawn) {
  struct Case {
    int templates, level;
    bool bossTemplates;
  };
  // Weapon points take the last two templates and ordinary points those before them, so a list of
  // one or two leaves nothing for the ordinary points. The last case is a boss level without a
  // boss template.
  const Case cases[] = {{1, 0, true}, {2, 1, true}, {3, 2, true}, {2, 4, true}, {1, 5, false}};
  for (const Case& c : cases) {
    GameConst::GetInstance().currentNormalMapLevel = c.level;
    Build({"Spawn_01", "Spawn_02_Weapon"}, c.templates, c.bossTemplates);
    Step();
    // The first wave must be complete: on level 0 one template has to supply both zombies,
    // although one of the two points is a weapon point.
    EXPECT_EQ(ctl->enemyGenerated, ctl->eachPerEnemy) << c.templates << " " << c.level;
    KillAllZombies();
    EXPECT_EQ(ctl->CurState(), GameStatu::SUCCESS) << c.templates << " " << c.level;
  }
}

TEST_F(MatchFixture, TheControllerIsFilledFromATemplate) {
  auto file = ContentRoot() / "templates" / "Match" / "Controller.json";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << R"({"name": "GameController",
    "components": [{"type": "GameControllerNormalMode", "musicName": 3, "rt_Finish": "Finish",
                    "enemiesObjects": ["Zombies/Z0", "Zombies/NoSuchZombie", "Zombies/Z1"],
                    "enemiesBossObjects": ["Zombies/Boss"],
                    "enemiesSpwanPosition": ["Points/Spawn_02_Weapon", "Points/Spawn_01"],
                    "playerSpawnPosition": ["Points/PlayerSpawn_01"]}],
    "children": [{"name": "Finish", "active": false},
                 {"name": "Points", "children": [{"name": "Spawn_01"}, {"name": "Spawn_02_Weapon"},
                                                 {"name": "PlayerSpawn_01"}]}]})";
  // Build would add a controller of its own. Here the template has to supply it, together with its
  // spawn points and finish object.
  MakeWorld();
  LogCapture log;
  GameObject* g = Resources::Instantiate(*world, Resources::LoadTemplate("Match/Controller"));
  ASSERT_TRUE(g);
  auto* c = g->GetComponent<GameControllerNormalMode>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->musicName, MusicType::Map3);
  // The unknown template in the middle is logged and left out, not kept as an empty entry, so Z1
  // moves up to index 1.
  ASSERT_EQ(c->enemiesObjects.size(), 2u);
  EXPECT_EQ(c->enemiesObjects[1]->name(), "Z1");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchZombie"));
  // The points keep the order of the JSON list, not the order of the children, where Spawn_01
  // comes first.
  ASSERT_EQ(c->enemiesSpwanPosition.size(), 2u);
  EXPECT_EQ(c->enemiesSpwanPosition[0]->gameObject()->name, "Spawn_02_Weapon");
  ASSERT_TRUE(c->rt_Finish);
  EXPECT_EQ(c->rt_Finish->name, "Finish");
  EXPECT_EQ(GameControllerNormalMode::instance.get(), c);
  world->Step(1 / 60.f);
  EXPECT_EQ(c->CurState(), GameStatu::INGAME);
  EXPECT_EQ(c->enemyGenerated, 2);
  // The content root is shared by the whole test process, so a file added by a single test is
  // taken away again.
  std::filesystem::remove(file);
}

TEST_F(MatchFixture, EnablingRaisesTheStoredSensitivity) {
  ArchiveData::GetInstance().SetSensivityValue(0.7f);
  std::vector<float> got;
  auto& bus = outbreak::Events();
  // Registered before Build, because adding the controller enables it and raises the first event.
  ListenerId id = bus.AddEventListener(EventStringEnum::OnSensitivityValueChanged, [&](float v) { got.push_back(v); });
  Build();
  ctl->SetEnabled(false);
  ctl->SetEnabled(true);
  // The listener writes into the local list, so it has to be gone before that list is. Two entries
  // are expected: one from Build and one from switching the controller on again; switching it off
  // adds none.
  bus.RemoveEventListener(EventStringEnum::OnSensitivityValueChanged, id);
  EXPECT_EQ(got, (std::vector<float>{0.7f, 0.7f}));
}

TEST_F(MatchFixture, SlowMotionStillRunningIsCancelledOneSecondAfterTheEnd) {
  Build();
  Step();
  KillAllZombies();
  ASSERT_EQ(ctl->CurState(), GameStatu::SUCCESS);
  Time::SetTimeScale(0.25f);
  // Scaled by the same quarter as the time: 0.02 becomes 0.005. The controller has to restore both
  // values.
  Time::SetFixedDeltaTime(0.005f);
  Step(200);  // 0.83 s of game time
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  // 60 more frames at quarter speed add 0.25 s, which brings game time to about 1.08 s. The wait
  // thus runs on slowed time: the first 200 frames alone are over 3 s unscaled.
  Step(60);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(MatchFixture, DeathsAfterTheControllerIsGoneAreIgnored) {
  Build();
  Step();
  world->Destroy(ctl->gameObject());
  // The Step lets the destruction finish, after which the instance is empty while the zombies are
  // still in the level.
  Step();
  EXPECT_FALSE(GameControllerNormalMode::instance);
  ASSERT_FALSE(Zombies().empty());
  // Unregistering is what reports a death, so a callback still tied to the destroyed controller
  // would run here.
  EXPECT_TRUE(NPCRegistry::instance->Unregister(Zombies().front()));
  Step();
}
