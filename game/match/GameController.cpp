/*
 * Runs one team or solo match from spawning the bots to showing the results. Awake fixes the
 * player count, spawn points and template halves; Start picks the bots' templates, places the
 * player and schedules the first spawn. Deaths arrive as events, change the score and schedule
 * respawns, while Update watches the clock or the kill target and starts the end sequence. A
 * participant's id is its index in all_players, the player being 0, and a bot's template sits at
 * id - 1 in nowObjects, so neither list may be reordered during a match.
 */
#include "game/match/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotTarget.h"
#include "game/bots/BotWeapon.h"
#include "game/match/HealthBonus.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/match/UIFinish.h"
#include "game/services/RatingPrompt.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/MatchSession.h"

namespace outbreak {

using eng::GameObject;
using eng::Log;
using eng::Random;
using eng::Transform;

eng::Ref<GameController> GameController::instance;

namespace {
std::vector<eng::Ref<Transform>> ChildrenOfRoot(eng::World& w, const char* rootName) {
  std::vector<eng::Ref<Transform>> out;
  if (GameObject* g = w.Find(rootName))
    for (Transform* ch : g->transform()->children()) out.emplace_back(ch);
  return out;
}

// Clears out references whose object is gone, so a list of dead markers counts as empty in
// FindSceneMarkers.
template <class T>
void DropGone(std::vector<eng::Ref<T>>& v) {
  std::erase_if(v, [](const eng::Ref<T>& r) { return !r; });
}

// Halves by integer division; the second half takes the middle entry of an odd count.
std::vector<eng::TemplatePtr> Half(const std::vector<eng::TemplatePtr>& v, bool first) {
  const size_t mid = v.size() / 2;
  return first ? std::vector<eng::TemplatePtr>(v.begin(), v.begin() + static_cast<long>(mid))
               : std::vector<eng::TemplatePtr>(v.begin() + static_cast<long>(mid), v.end());
}

// Heading of the forward axis on the ground plane, in degrees: facing +z gives 0, facing +x gives
// 90.
float YawOf(const eng::Quat& q) {
  const eng::Vec3 f = q * eng::Vec3(0, 0, 1);
  return std::atan2(f.x, f.z) * eng::kRad2Deg;
}
}  // namespace

// Draws by partial shuffle: the picked entry is swapped behind the shrinking range [0, m), so it
// can't come up again until the pool is used up. From A, B, C a first pick of A leaves C, B, A
// with m = 2. The caller's pool is changed: null entries are erased and the rest reordered.
std::vector<eng::TemplatePtr> DrawWithoutRepetition(std::vector<eng::TemplatePtr>& pool, int draws) {
  std::vector<eng::TemplatePtr> out;
  std::erase_if(pool, [](const eng::TemplatePtr& t) { return !t; });
  if (pool.empty()) return out;
  int m = static_cast<int>(pool.size());
  for (int i = 0; i < draws; ++i) {
    // Every entry used: start over rather than index past the list.
    if (m <= 0) m = static_cast<int>(pool.size());
    const int k = Random::Range(0, m);
    out.push_back(pool[static_cast<size_t>(k)]);
    std::swap(pool[static_cast<size_t>(k)], pool[static_cast<size_t>(m - 1)]);
    --m;
  }
  return out;
}

std::vector<std::string> GameController::DefaultBotNames() {
  return {"Andy", "Paul", "Steven",  "Helen", "Lobin", "Liam",   "Emma",   "Olivia", "Ava",    "Lsabella",
          "Mia",  "Noah", "William", "James", "Mason", "Elijah", "Oliver", "Jacob",  "Evelyn", "Abigail"};
}

float GameController::HealthBonusForLevel(int level) {
  // Level 10 gives 5 x 2.5 = 12.5, and the cap is reached at level 45.
  if (level >= 6) return std::min(static_cast<float>(level - 5) * 2.5f, 100.f);
  return 10.f;
}

GameController::~GameController() = default;

void GameController::Awake() {
  instance = this;
  matchState_.Publish(world(), this);
  killerInfo_.Publish(world(), this);
  botMatch_.Publish(world(), this);
  IsTeamMode = GameConst::GetInstance().isTeamMode;
  // At least two participants, so there is a bot slot even when the scene sets a smaller number.
  currentPlayerCount_ = std::max(2, IsTeamMode ? teamNum : soloNum);
  GameConfig::currentPlayerCount = currentPlayerCount_;
  FindSceneMarkers();
  spawnPosition = IsTeamMode ? teamSpawnPosition : soloSpawnPosition;
  nowObjects.assign(static_cast<size_t>(currentPlayerCount_ - 1), nullptr);
  stats_.assign(static_cast<size_t>(currentPlayerCount_), {});
  const int character = ArchiveData::GetInstance().GetFirstCharacterIndex();
  // The player's character decides which halves play. With six templates in each list, character 2
  // gets good 0-2 against bad 3-5, and character 3 gets good 3-5 against bad 0-2.
  if (character <= 2) {
    teamGoodList = Half(allTeamGoodList, true);
    teamBadList = Half(allTeamBadList, false);
  } else {
    teamBadList = Half(allTeamBadList, true);
    teamGoodList = Half(allTeamGoodList, false);
  }
  // Bots report their deaths for the controller's whole life.
  Events().AddEventListener(EventStringEnum::OnParticipantDeath, this, &GameController::OnParticipantDeath);
}

void GameController::OnDestroy() {
  Events().RemoveEventListener(EventStringEnum::OnParticipantDeath, this, &GameController::OnParticipantDeath);
  matchState_.Withdraw();
  killerInfo_.Withdraw();
  botMatch_.Withdraw();
  // Another controller may have taken the pointer over in its own Awake and must not lose it here.
  if (instance.get() == this) instance.reset();
}

void GameController::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnMusicChanged, this, &GameController::OnMusicChanged);
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, ArchiveData::GetInstance().GetSensivityValue());
}

void GameController::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnMusicChanged, this, &GameController::OnMusicChanged);
}

void GameController::OnMusicChanged() {
  if (AudioManager::instance && bgMusicSource) bgMusicSource->mute = !AudioManager::instance->isMusicVolumeOn();
}

void GameController::FindSceneMarkers() {
  DropGone(teamSpawnPosition);
  DropGone(soloSpawnPosition);
  // Points set in the scene win; the named roots are searched only for an empty list.
  if (teamSpawnPosition.empty()) teamSpawnPosition = ChildrenOfRoot(*world(), "TeamSpawnPoints");
  if (soloSpawnPosition.empty()) soloSpawnPosition = ChildrenOfRoot(*world(), "SoloSpawnPoints");
  for (auto* list : {&teamSpawnPosition, &soloSpawnPosition})
    if (list->size() % 2 != 0)
      Log::Warning(eng::Str("GameController: a spawn list of odd length ", list->size(),
                            "; the second half takes the middle point."));
}

// Gives null when there is no player, so callers check the result. The tag search stands in until
// Start has filled m_Player.
FPSPlayer* GameController::player() const {
  GameObject* p = m_Player ? m_Player.get() : world()->FindWithTag("Player");
  return p ? p->GetComponentInChildren<FPSPlayer>(true) : nullptr;
}

void GameController::Start() {
  if (AudioManager::instance) {
    AudioManager::instance->JustMuteGamingMusic(false);
    AudioManager::instance->PlayBackGroundMusic(musicName, true);
  }
  if (auto* ads = GoogleMobileAdsDemoScript::Instance.get()) ads->HideBannerAd();
  if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
  if (!m_Player) m_Player = world()->FindWithTag("Player");

  SetUpRoster();
  if (spawnPosition.empty())
    Log::Error("GameController: no spawn points in the scene; everyone starts where they stand.");

  FPSPlayer* p = player();
  const int half = static_cast<int>(spawnPosition.size()) / 2;
  // The first half of the points belongs to the player's side. With fewer than two points the draw
  // is skipped and index 0 used, which PlacePlayer rejects if the list is empty.
  randomPlayerPosition = half > 0 ? Random::Range(0, half) : 0;
  if (p) {
    p->JoinZombieLevel(this, this);
    // The player carries a BotTarget under the same id numbering as the bots. One that already
    // exists keeps its own heights.
    BotTarget* t = p->GetComponent<BotTarget>();
    if (!t) {
      t = p->gameObject()->AddComponent<BotTarget>();
      t->eyeHeight = 1.6f;
      t->aimHeight = 1.1f;
    }
    t->participantId = 0;
    t->myTeamID = 1;
    PlacePlayer(randomPlayerPosition);
  }

  // The player goes in first and so gets index 0; SpawnEnemy appends the bots from 1 on.
  all_players.clear();
  PlayerData me;
  me.id = 0;
  me.name = ArchiveData::GetInstance().GetSelfName();
  all_players.push_back(me);

  const int level = SkillLevel();
  levelAtStart_ = level;
  enemyHealthAdd = HealthBonusForLevel(level);
  timeLeft = totalGameTime;
  gameTimeTicket = 0;
  curStatu = GameStatu::INGAME;
  if (audioSource && ac_Start && AudioManager::instance && AudioManager::instance->isSoundVolumeOn())
    audioSource->PlayOneShot(ac_Start);
  Invoke("SpawnEnemy", kFirstSpawnDelay, [this] { SpawnEnemy(); });
}

// Moves the player now and turns it 0.1 s later. The delayed call checks its Ref because the
// player may be gone by then. A bad index or a lost marker leaves the player where it is.
void GameController::PlacePlayer(int index) {
  FPSPlayer* p = player();
  if (!p || index < 0 || index >= static_cast<int>(spawnPosition.size()) || !spawnPosition[index]) return;
  Transform* point = spawnPosition[index].get();
  p->SetPlayerPosition(point->position());
  const float yaw = YawOf(point->rotation());
  eng::Ref<FPSPlayer> self(p);
  Invoke("TurnPlayer", 0.1f, [self, yaw] {
    if (self && self->MouseLookComponent) self->MouseLookComponent->SetYaw(yaw);
  });
}

// Fills nowObjects in id order. In a team match of 10 there are 9 bots: 9 / 2 = 4 come from the
// good list for ids 1 to 4 beside the player, and 5 from the bad list for ids 5 to 9.
void GameController::SetUpRoster() {
  const int bots = static_cast<int>(nowObjects.size());
  std::vector<eng::TemplatePtr> drawn;
  auto draw = [&](std::vector<eng::TemplatePtr>& pool, int n, const char* what) {
    const size_t before =
        std::count_if(pool.begin(), pool.end(), [](const eng::TemplatePtr& t) { return t != nullptr; });
    if (before == 0) {
      Log::Error(eng::Str("GameController: no bot templates for ", what, "; those bots are left out."));
      // Null entries keep the count at n, so an empty first pool does not shift the second team's
      // templates into the wrong slots. SpawnBot skips null slots.
      return std::vector<eng::TemplatePtr>(static_cast<size_t>(n), nullptr);
    }
    if (static_cast<int>(before) < n)
      Log::Warning(eng::Str("GameController: ", before, " bot templates for ", what, " and ", n,
                            " bots; templates are used more than once."));
    return DrawWithoutRepetition(pool, n);
  };
  if (IsTeamMode) {
    const int firstHalf = bots / 2;
    auto good = draw(teamGoodList, firstHalf, "team 1");
    auto bad = draw(teamBadList, bots - firstHalf, "team 2");
    drawn.insert(drawn.end(), good.begin(), good.end());
    drawn.insert(drawn.end(), bad.begin(), bad.end());
  } else {
    drawn = draw(soloObjects, bots, "the solo match");
  }
  for (int i = 0; i < bots && i < static_cast<int>(drawn.size()); ++i)
    nowObjects[static_cast<size_t>(i)] = drawn[static_cast<size_t>(i)];
}

// Steps through the spawn list and shifts the result into the bot's own half. With 8 points, 10
// players and the player at 3, bots 1 to 4 get points 0 to 3, and bots 5 to 9 get 4, 5, 6, 7 and 4
// again. Without points the result is -1.
int GameController::NextSpawnIndex(int id) {
  const int n = static_cast<int>(spawnPosition.size());
  if (n == 0) return -1;
  const int h = n / 2;
  randomPlayerPosition += 1;
  if (!IsTeamMode || h == 0) {
    // Everyone for himself: the whole list in turn.
    randomPlayerPosition %= n;
    return randomPlayerPosition;
  }
  // By team, not by the id against the list: a team-1 bot never lands on the enemy half.
  if (TeamOf(id) == 0) {
    if (randomPlayerPosition < h)
      randomPlayerPosition += h;
    else if (randomPlayerPosition >= n)
      randomPlayerPosition -= h;
  } else if (randomPlayerPosition >= h) {
    randomPlayerPosition -= h;
    // Matters for an odd list: with 7 points h is 3, and 7 - 3 = 4 still lies past the first half,
    // so it becomes 1.
    if (randomPlayerPosition >= h) randomPlayerPosition %= h;
  }
  return randomPlayerPosition;
}

// Random choice for respawns, which leaves NextSpawnIndex's running position alone. The upper ends
// are excluded: with 8 points team 1 draws from 0 to 3 and the other team from 4 to 7.
int GameController::RandomSpawnIndexFor(int id) const {
  const int n = static_cast<int>(spawnPosition.size());
  if (n == 0) return -1;
  const int h = n / 2;
  if (!IsTeamMode || h == 0) return Random::Range(0, n);
  return TeamOf(id) == 1 ? Random::Range(0, h) : Random::Range(h, n);
}

// Builds a bot's body and ties it to the id through the object's name, weapon and target. Returns
// null for an empty template slot or a failed instantiation. A missing point is no failure: the
// bot then appears at the origin, unrotated.
GameObject* GameController::SpawnBot(int id, int pointIndex) {
  const int slot = id - 1;
  if (slot < 0 || slot >= static_cast<int>(nowObjects.size()) || !nowObjects[static_cast<size_t>(slot)]) return nullptr;
  eng::Vec3 pos(0);
  eng::Quat rot(1, 0, 0, 0);
  if (pointIndex >= 0 && pointIndex < static_cast<int>(spawnPosition.size()) && spawnPosition[pointIndex]) {
    pos = spawnPosition[pointIndex]->position();
    rot = spawnPosition[pointIndex]->rotation();
  }
  GameObject* bot = eng::Resources::Instantiate(*world(), nowObjects[static_cast<size_t>(slot)], nullptr, pos, rot);
  if (!bot) {
    Log::Error(eng::Str("GameController: bot ", id, " could not be spawned."));
    return nullptr;
  }
  bot->name = std::to_string(id);
  ApplyHealthBonus(bot, enemyHealthAdd);
  if (auto* w = bot->GetComponentInChildren<BotWeapon>(true)) w->targetId = id;
  if (auto* t = bot->GetComponent<BotTarget>()) {
    t->participantId = id;
    t->myTeamID = IsTeamMode ? TeamOf(id) : 0;
  }
  return bot;
}

void GameController::SpawnEnemy() {
  if (curStatu != GameStatu::INGAME) return;
  for (int a = 1; a < currentPlayerCount_; ++a) {
    GameObject* bot = SpawnBot(a, NextSpawnIndex(a));
    PlayerData d;
    d.id = a;
    d.name = GotRandomName();
    d.characterObj = bot;
    d.characterId = a - 1;
    // Added even when no body could be made; leaving the entry out would shift later ids away from
    // their index, on which scoring and respawning rely.
    all_players.push_back(d);
  }
}

// Of the values 0 to 99, the 49 above 50 take a listed name. The others get two numbers from 10 to
// 99, such as Player3782 from 37 and 82. Two bots may share a name, so tell participants apart by
// id.
std::string GameController::GotRandomName() const {
  if (Random::Range(0, 100) > 50 && !botNameList.empty())
    return botNameList[static_cast<size_t>(Random::Range(0, static_cast<int>(botNameList.size())))];
  const int a = Random::Range(10, 100);
  const int b = Random::Range(10, 100);
  return "Player" + std::to_string(a) + std::to_string(b);
}

void GameController::OnParticipantDeath(int dierId, int killerId, int killType) {
  OnEnemyDeath(dierId, killerId, static_cast<KillType>(killType));
}

// Banks a dying bot's shots, hits and distance in stats_, since the next body starts its own
// counters. The player, id 0, is skipped.
void GameController::NoteStats(int id) {
  if (id <= 0 || id >= static_cast<int>(all_players.size()) || id >= static_cast<int>(stats_.size())) return;
  GameObject* g = all_players[static_cast<size_t>(id)].characterObj.get();
  if (!g) return;
  BotStats& s = stats_[static_cast<size_t>(id)];
  if (auto* w = g->GetComponentInChildren<BotWeapon>(true)) {
    s.shots += w->shotsFired;
    s.hits += w->shotsHit;
    w->shotsFired = w->shotsHit = 0;
  }
  if (auto* b = g->GetComponent<BotBrain>()) s.moved += b->distanceMoved();
  // An empty reference marks the bot as dead: RespawnEnemy fills only empty ones, and StatsOf
  // would otherwise add the same distance twice.
  all_players[static_cast<size_t>(id)].characterObj.reset();
}

// Adds the counters of the body now standing to those banked from earlier lives, so the figures
// also hold in mid-life.
GameController::BotStats GameController::StatsOf(int id) const {
  if (id < 0 || id >= static_cast<int>(stats_.size())) return {};
  BotStats s = stats_[static_cast<size_t>(id)];
  if (id < static_cast<int>(all_players.size()))
    if (GameObject* g = all_players[static_cast<size_t>(id)].characterObj.get()) {
      if (auto* w = g->GetComponentInChildren<BotWeapon>(true)) {
        s.shots += w->shotsFired;
        s.hits += w->shotsHit;
      }
      if (auto* b = g->GetComponent<BotBrain>()) s.moved += b->distanceMoved();
    }
  return s;
}

void GameController::OnEnemyDeath(int DierId, int killerId, KillType killType) {
  if (killerId == -1 && DierId == 0) return;  // the world killed the player: nobody scores
  const int n = static_cast<int>(all_players.size());
  if (DierId < 0 || DierId >= n) {
    Log::Warning(eng::Str("GameController: a death of unknown participant ", DierId, " ignored."));
    return;
  }
  NoteStats(DierId);
  PlayerData& dier = all_players[static_cast<size_t>(DierId)];
  // A suicide or a death by the world counts a death and credits nobody.
  const bool suicide = killerId == DierId || killerId < 0 || killerId >= n;
  if (suicide) {
    ++dier.deaths;
    ++suicides_;
  } else {
    if (IsTeamMode) {
      // Team points follow the victim's side, not the killer's.
      if (TeamOf(DierId) == 0)
        ++team1Kills;
      else
        ++team2Kills;
    }
    ++dier.deaths;
    ++all_players[static_cast<size_t>(killerId)].kills;
  }
  if (!IsTeamMode) {
    // Solo matches reuse the team counters: team1Kills is the player's score, team2Kills the best
    // score with the player included. They are refreshed here because SlowDownTimesForWin reads
    // team1Kills below.
    team1Kills = all_players[0].kills;
    int best = 0;
    for (const PlayerData& p : all_players) best = std::max(best, p.kills);
    team2Kills = best;
  }
  // A death that credits nobody is announced with the victim as its own killer, so listeners get a
  // valid id.
  Events().TriggerEvent(EventStringEnum::OnShowKillerInfo, DierId, suicide ? DierId : killerId,
                        static_cast<int>(killType));
  // curStatu changes in Update, not here, so the player's winning solo kill still finds INGAME and
  // gets its bullet time.
  if (killerId == 0 && !suicide && SlowDownTimesForWin())
    if (FPSPlayer* p = player()) p->StartBulletTime(kWinBulletTime);
  if (DierId == 0) {
    // Stays off until RespawnPlayerStep enables it again. The player's return is not scheduled
    // here; it goes through RespawnPlayer.
    if (FPSPlayer* p = player())
      if (auto* t = p->GetComponent<BotTarget>()) t->SetEnabled(false);
  } else {
    Invoke("Respawn" + std::to_string(DierId), kRespawnDelay, [this, DierId] { RespawnEnemy(DierId); });
  }
}

void GameController::RespawnEnemy(int id) {
  if (curStatu != GameStatu::INGAME) return;
  if (id <= 0 || id >= static_cast<int>(all_players.size())) return;
  PlayerData& d = all_players[static_cast<size_t>(id)];
  if (d.characterObj) return;  // still standing
  // The bot's template is kept by its slot; the same name, kills and deaths come back.
  d.characterObj = SpawnBot(id, RandomSpawnIndexFor(id));
}

eng::GameObject* GameController::GetParticipantObject(int id) {
  if (id < 0 || id >= static_cast<int>(all_players.size())) return nullptr;
  return all_players[static_cast<size_t>(id)].characterObj.get();
}

// Moves the player to a random point of the first half at once; turning, activation and the end of
// the protection follow in RespawnPlayerStep. A single point gives index 0, and none gives -1,
// which leaves the player in place.
void GameController::RespawnPlayer() {
  if (curStatu != GameStatu::INGAME) return;
  const int h = static_cast<int>(spawnPosition.size()) / 2;
  const int index = h > 0 ? Random::Range(0, h) : (spawnPosition.empty() ? -1 : 0);
  if (FPSPlayer* p = player()) {
    if (index >= 0 && spawnPosition[index]) p->SetPlayerPosition(spawnPosition[index]->position());
    // Protected from the moment it stands again.
    p->invulnerable = true;
  }
  StartRoutine(RespawnPlayerStep(index), "RespawnPlayerStep");
}

eng::Routine GameController::RespawnPlayerStep(int index) {
  co_await eng::Wait(0.1f);
  FPSPlayer* p = player();
  if (p) {
    if (index >= 0 && index < static_cast<int>(spawnPosition.size()) && spawnPosition[index] && p->MouseLookComponent)
      p->MouseLookComponent->SetYaw(YawOf(spawnPosition[index]->rotation()));
    if (m_Player) m_Player->SetActive(true);
    if (auto* t = p->GetComponent<BotTarget>()) t->SetEnabled(true);
    p->invulnerable = true;
  }
  Events().TriggerEvent(EventStringEnum::OnResetCrouch);
  Events().TriggerEvent(EventStringEnum::OnShowAddGodManEffect);
  co_await eng::Wait(kProtectionTime);
  // Looked up afresh, as the pointer from before the wait may no longer be valid.
  if (FPSPlayer* q = player()) q->invulnerable = false;
}

// A solo match ends when someone reaches soloKillWins, a team match when the clock runs out. The
// clock also ticks in solo matches but decides nothing there.
void GameController::Update() {
  if (curStatu != GameStatu::INGAME) return;
  if (!IsTeamMode) {
    int best = 0;
    for (const PlayerData& p : all_players) best = std::max(best, p.kills);
    if (best >= GameConfig::soloKillWins) {
      if (IsMaxKiller()) {
        curStatu = GameStatu::SUCCESS;
        OnFinish(true);
      } else {
        OnFinish(false);
        curStatu = GameStatu::FAILD;
      }
      return;
    }
  }
  if (timeLeft > 0) {
    gameTimeTicket += eng::Time::deltaTime();
    // Takes at most one second per frame and carries the rest: starting from 0, a frame of 1.3 s
    // leaves 0.3, and one of 2.5 s leaves 1.5, so the next frame takes another second.
    if (gameTimeTicket >= 1.f) {
      gameTimeTicket -= 1.f;
      --timeLeft;
    }
  }
  if (timeLeft <= 0 && IsTeamMode) {
    // A draw counts as a win for the player's team.
    const bool success = team1Kills >= team2Kills;
    curStatu = success ? GameStatu::SUCCESS : GameStatu::FAILD;
    OnFinish(success);
  }
}

bool GameController::IsMaxKiller() const {
  if (all_players.empty()) return true;
  int best = 0;
  for (const PlayerData& p : all_players) best = std::max(best, p.kills);
  return all_players[0].kills >= best;
}

// Only strictly higher scores count as ahead, so equals share a rank: with 5 kills against 7, 5
// and 3 the player is second.
int GameController::PlayerRank() const {
  if (all_players.empty()) return 1;
  int ahead = 0;
  for (const PlayerData& p : all_players)
    if (p.kills > all_players[0].kills) ++ahead;
  return ahead + 1;
}

bool GameController::SlowDownTimesForWin() const {
  return curStatu == GameStatu::INGAME && !IsTeamMode && team1Kills >= GameConfig::soloKillWins;
}

namespace {
// Sorts a copy, so all_players keeps its id order. Being stable, the sort leaves equal scores in
// id order, which puts the player first among equals.
std::vector<PlayerData> SortedByKills(std::vector<PlayerData> v) {
  std::stable_sort(v.begin(), v.end(), [](const PlayerData& a, const PlayerData& b) { return a.kills > b.kills; });
  return v;
}
}  // namespace

// With 10 players this lists ids 0 to 4, and GetTeam2Info ids 5 to 9. The second bound matters
// before the first spawn, when all_players holds just the player.
std::vector<PlayerData> GameController::GetTeam1Info() {
  team1Info.clear();
  const int half = currentPlayerCount_ / 2;
  for (int i = 0; i < half && i < static_cast<int>(all_players.size()); ++i)
    team1Info.push_back(all_players[static_cast<size_t>(i)]);
  team1Info = SortedByKills(team1Info);
  return team1Info;
}

std::vector<PlayerData> GameController::GetTeam2Info() {
  team2Info.clear();
  for (int i = currentPlayerCount_ / 2; i < currentPlayerCount_ && i < static_cast<int>(all_players.size()); ++i)
    team2Info.push_back(all_players[static_cast<size_t>(i)]);
  team2Info = SortedByKills(team2Info);
  return team2Info;
}

std::vector<PlayerData> GameController::GetSoloInfo() {
  soloInfo = SortedByKills(all_players);
  return soloInfo;
}

// An unknown id gives no value. The weapon fields keep their defaults when there is no body, as
// for a bot waiting to respawn.
std::optional<KillerInfo> GameController::Killer(int id) const {
  if (id < 0 || id >= static_cast<int>(all_players.size())) return std::nullopt;
  const PlayerData& d = all_players[static_cast<size_t>(id)];
  KillerInfo k;
  k.name = d.name;
  k.kills = d.kills;
  k.deaths = d.deaths;
  if (GameObject* g = d.characterObj.get())
    if (auto* w = g->GetComponentInChildren<BotWeapon>(true)) {
      k.weaponName = w->currentWeapon.displayName;
      k.weaponSprite = w->currentWeapon.shopGunSprite;
    }
  return k;
}

// Team and solo matches keep separate levels in the archive. A negative stored level reads as 0,
// which also keeps BulletLevel at 10 or above.
int GameController::SkillLevel() const {
  return std::max(0, ArchiveData::GetInstance().GetMapLevel(IsTeamMode ? kTeamModeKey : kSoloModeKey));
}

int GameController::BulletLevel() const { return SkillLevel() + 10; }

std::string GameController::ParticipantName(int id) const {
  if (id < 0 || id >= static_cast<int>(all_players.size())) return {};
  return all_players[static_cast<size_t>(id)].name;
}

// Latches on the first call, so a repeated one can't start a second end sequence and count the
// match twice.
void GameController::OnFinish(bool success) {
  if (finishing_) return;
  finishing_ = true;
  StartRoutine(OnFinishStep(success), "OnFinishStep");
}

// The end effect shows after 2 s and closes 3 s later, when the results panel takes over. The play
// counts rise after that, and endSequenceDone_ turns true last, behind a rating prompt if one is
// due.
eng::Routine GameController::OnFinishStep(bool success) {
  co_await eng::Wait(2.f);
  // The player is held where it stands (its camera still shows the arena behind the results).
  if (FPSPlayer* p = player()) p->restarting = true;
  // Ends any slow motion: a physics step below 0.02 s or a time scale below 1 is raised to that
  // value, and larger ones stay.
  if (eng::Time::fixedDeltaTime() < 0.02f) eng::Time::SetFixedDeltaTime(0.02f);
  if (eng::Time::timeScale() < 1.f) eng::Time::SetTimeScale(1.f);
  Events().TriggerEvent(EventStringEnum::OnShowGameEndEffect, success);
  co_await eng::Wait(3.f);
  Events().TriggerEvent(EventStringEnum::OnCloseGameEndEffect);
  if (rt_Finish) {
    rt_Finish->SetActive(true);
    if (auto* panel = rt_Finish->GetComponent<UIFinish>()) panel->SetGameEndValue(success);
  }
  MatchSession& s = MatchSession::Instance();
  ++s.playTimes;
  ++s.alreadyPlayTimes;
  // Comes due when the session's count reaches 3, 6, 9 and so on.
  if (s.playTimes % 3 == 0 && !ArchiveData::GetInstance().GetIsRateUsFiveStars() && !s.isRatedUsBad) {
    co_await eng::Wait(0.1f);
    RatingPrompt::Get().ShowRateUs();
  }
  endSequenceDone_ = true;
}

namespace {
// A path that fails to load leaves no null behind, so Awake halves what remains: six paths with
// one bad give 5 entries, split into 2 and 3.
std::vector<eng::TemplatePtr> LoadControllerTemplates(const std::vector<std::string>& paths) {
  std::vector<eng::TemplatePtr> out;
  for (const std::string& p : paths)
    if (eng::TemplatePtr t = eng::Resources::LoadTemplate(p))
      out.push_back(std::move(t));
    else
      eng::Log::Error(eng::Str("GameController: template ", p, " could not be loaded; left out."));
  return out;
}
std::shared_ptr<eng::AudioClip> ControllerClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

// The strings are the keys used in scene data, so renaming one cuts off data written with the old
// name. Templates and clips are given as paths and loaded when the property is set, which has to
// happen before Awake halves the lists.
void GameController::Reflect(eng::ComponentRegistry& r) {
  using G = GameController;
  r.Register<G>("GameController")
      .Field("botNameList", &G::botNameList)
      .Field("musicName", &G::musicName)
      .Field("teamNum", &G::teamNum)
      .Field("soloNum", &G::soloNum)
      .Field("m_Player", &G::m_Player)
      .Property<std::vector<std::string>>(
          "soloObjects", [](G& g, std::vector<std::string> p) { g.soloObjects = LoadControllerTemplates(p); })
      .Property<std::vector<std::string>>(
          "allTeamGoodList", [](G& g, std::vector<std::string> p) { g.allTeamGoodList = LoadControllerTemplates(p); })
      .Property<std::vector<std::string>>(
          "allTeamBadList", [](G& g, std::vector<std::string> p) { g.allTeamBadList = LoadControllerTemplates(p); })
      .Field("teamSpawnPosition", &G::teamSpawnPosition)
      .Field("soloSpawnPosition", &G::soloSpawnPosition)
      .Field("totalGameTime", &G::totalGameTime)
      .Field("rewardPerEnemy", &G::rewardPerEnemy)
      .Field("rt_Finish", &G::rt_Finish)
      .Property<std::string>("ac_Start", [](G& g, std::string p) { g.ac_Start = ControllerClip(p); })
      .Field("audioSource", &G::audioSource)
      .Field("bgMusicSource", &G::bgMusicSource);
}

}  // namespace outbreak
