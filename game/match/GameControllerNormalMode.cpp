/*
 * Runs a zombie level from set-up to results. InitGameInfo places the player, reads the level's
 * numbers from NormalLevel or TeamLevel and spawns the first wave; from then on each reported
 * death lets SpawnEnemy refill the map until the level's total has been reached. Update compares
 * the shared counters to detect a win, asks the player about final death, and hands over to
 * OnFinish, which starts one end routine. That routine restores time, opens the results panel, and
 * only then stores the progress and picks the next level or map.
 */
#include "game/match/GameControllerNormalMode.h"

#include "game/match/UIFinishNormal.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/combat/CharacterDamage.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "game/core/ResourceManager.h"
#include "game/match/UIFinishNormal.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/WaypointGroup.h"
#include "game/match/HealthBonus.h"
#include "game/startup/MatchSession.h"
#include "game/fps/player/ZombieLevelPlayer.h"
#include "game/services/Analytics.h"
#include "game/services/RatingPrompt.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"

namespace outbreak {

using eng::GameObject;
using eng::Log;
using eng::Random;
using eng::Transform;

eng::Ref<GameControllerNormalMode> GameControllerNormalMode::instance;

namespace {
// The scene marks these points by name alone. ChooseTemplate gives them the tail of the template
// list, and SpawnEnemy moves a boss away from them.
bool IsWeaponPoint(const Transform* t) { return t->gameObject()->name.find("_Weapon") != std::string::npos; }

// Looks only at top-level objects that are not queued for destruction, and stops at the first with
// this name, so a second root of the same name is ignored. Without a match the result is empty.
std::vector<eng::Ref<Transform>> ChildrenOfRoot(eng::World& w, std::string_view rootName) {
  std::vector<eng::Ref<Transform>> out;
  for (auto& o : w.objects()) {
    GameObject* g = o.get();
    if (g->destroyQueued() || g->transform()->parent() || g->name != rootName) continue;
    for (Transform* ch : g->transform()->children()) out.emplace_back(ch);
    break;
  }
  return out;
}

// A Ref tests false once its object is gone, so this must run before a stored list is indexed or
// its entries dereferenced.
template <class T>
void DropGone(std::vector<eng::Ref<T>>& v) {
  std::erase_if(v, [](const eng::Ref<T>& r) { return !r; });
}
}  // namespace

GameControllerNormalMode::~GameControllerNormalMode() = default;

// Withdraws what Awake published, so that no query reaches a destroyed controller.
void GameControllerNormalMode::OnDestroy() { matchState_.Withdraw(); }

void GameControllerNormalMode::Awake() {
  instance = this;
  // Weapons and characters ask the World whether the match is in play.
  matchState_.Publish(world(), this);
  // Partners (faction 1) are not reported by the registry, so every call is a zombie.
  // The hook holds a Ref: once this controller is gone it does nothing, and a
  // later controller replaces it, so it is never cleared here.
  eng::Ref<GameControllerNormalMode> self(this);
  NPCRegistry::Get(*world())->onEnemyDeath = [self](AI&) {
    if (self) self->OnEnemyDeath();
  };
}

void GameControllerNormalMode::OnEnable() {
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, ArchiveData::GetInstance().GetSensivityValue());
}

void GameControllerNormalMode::Start() {
  if (AudioManager::instance) {
    AudioManager::instance->JustMuteGamingMusic(false);
    AudioManager::instance->PlayBackGroundMusic(musicName, true);
  }
  // A source set in the scene wins; the controller's own component is only the fallback. Both may
  // be missing, so every use tests for null.
  if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
  InitGameInfo();
}

// Prefers the kept reference and falls back to the tag lookup while none is stored. Callers test
// the result for null.
IZombieLevelPlayer* GameControllerNormalMode::player() const {
  return FindZombieLevelPlayer(m_Player ? m_Player.get() : world()->FindWithTag("Player"));
}

// Pure function of the level and the two configured counts. Level 0 gives 4 zombies, 2 alive at
// once and no bonus. Level 10 gives enemyStartCount + 5 zombies, a bonus of 50, 5 alive at once
// (10 / 10 + 4) and a boss.
GameControllerNormalMode::LevelTable GameControllerNormalMode::NormalLevel(int L, int enemyStartCount,
                                                                           int enemyMaxCount) {
  LevelTable t;
  if (L <= 0)
    t.zombies = 4;
  else if (L == 1)
    t.zombies = 5;
  else if (L == 2)
    t.zombies = enemyStartCount;
  else
    t.zombies = enemyStartCount + L / 2;
  // The cap also applies to the fixed counts of the first levels, so a small enemyMaxCount shrinks
  // those too.
  t.zombies = std::min(t.zombies, enemyMaxCount);
  t.healthAdd = 5.f * static_cast<float>(L);
  t.aliveAtOnce = L < 2 ? L + 2 : L / 10 + 4;
  // Zero is divisible by 5, so level 0 has to be excluded explicitly.
  t.boss = L % 5 == 0 && L != 0;
  return t;
}

// Grows with the level until each number reaches its cap. Level 12 gives 7 alive at once (12 / 5 +
// 5), a bonus of 120 and 16 zombies (12 / 2 + 10). The caps are 10 alive from level 25, 30 zombies
// from level 40 and a bonus of 500 from level 50.
GameControllerNormalMode::LevelTable GameControllerNormalMode::TeamLevel(int a) {
  LevelTable t;
  t.aliveAtOnce = std::min(a / 5, 5) + 5;
  t.healthAdd = static_cast<float>(std::min(10 * a, 500));
  t.zombies = std::min(a / 2, 20) + 10;
  t.boss = true;
  return t;
}

void GameControllerNormalMode::FindSceneMarkers() {
  DropGone(enemiesSpwanPosition);
  DropGone(playerSpawnPosition);
  // Points assigned in the scene take precedence; the named roots are searched only when none of
  // those are left.
  if (enemiesSpwanPosition.empty()) enemiesSpwanPosition = ChildrenOfRoot(*world(), "EnemySpawnPoints");
  if (playerSpawnPosition.empty()) playerSpawnPosition = ChildrenOfRoot(*world(), "PlayerSpawnPoints");
  // Null entries must go because ChooseTemplate splits the list by its size and position, and
  // SpawnEnemy instantiates whatever is drawn.
  std::erase_if(enemiesObjects, [](const eng::TemplatePtr& t) { return !t; });
  std::erase_if(enemiesBossObjects, [](const eng::TemplatePtr& t) { return !t; });
}

// The order matters: markers are found before a spawn index is drawn, counters are cleared before
// the first wave, and the level's numbers are set before anyone is spawned.
void GameControllerNormalMode::InitGameInfo() {
  FindSceneMarkers();
  // Kept so that a revival can re-activate the player once it is inactive.
  if (!m_Player) m_Player = world()->FindWithTag("Player");
  if (enemiesObjects.empty()) Log::Error("Dont have Emeny object to spwan!");
  if (enemiesSpwanPosition.empty()) Log::Error("No enemy spawn points in the scene: no zombie will be spawned.");

  // -1 stands for no spawn point. SpawnPartnar accepts it and then leaves the partners where they
  // were instantiated.
  playerSpawnIndex_ = -1;
  if (!playerSpawnPosition.empty()) {
    playerSpawnIndex_ = Random::Range(0, static_cast<int>(playerSpawnPosition.size()));
    if (IZombieLevelPlayer* p = player()) p->SetPlayerPosition(playerSpawnPosition[playerSpawnIndex_]->position());
  }
  if (IZombieLevelPlayer* p = player()) p->JoinZombieLevel(this, this);

  unusedT.clear();
  // Use counts are keyed by the point itself, not by its index, so they stay right when DropGone
  // later shortens the list.
  for (auto& p : enemiesSpwanPosition) unusedT[p.get()] = 0;
  enemyDeathCounter = 0;
  enemyGenerated = 0;
  alreadySpawnEnemyCount = 0;
  livePeople = 0;
  spawnedHealth.clear();
  GameConst& gc = GameConst::GetInstance();
  IsTeamMode = gc.isTeamMode;

  // A team match continues from stored progress, while a normal level is the one currently
  // selected, which may be lower than the stored one when replaying.
  level = IsTeamMode ? ArchiveData::GetInstance().GetMapLevel(kTeamModeKey) : gc.currentNormalMapLevel;
  // A damaged store or selection: a negative level would give an empty or instantly won level.
  if (level < 0) {
    Log::Warning(eng::Str("Zombie level ", level, " is out of range; playing level 0."));
    level = 0;
  }
  LevelTable t = IsTeamMode ? TeamLevel(level) : NormalLevel(level, gc.enemyStartCount, gc.enemyMaxCount);
  enemiesCount = t.zombies;
  eachPerEnemy = t.aliveAtOnce;
  // Needed before SpawnPartnar as well as SpawnEnemy, since partners receive the same bonus as
  // zombies.
  enemyHealthAdd = t.healthAdd;
  hasBoss = t.boss;
  if (IsTeamMode) {
    if (allC.empty()) allC = LoadCharacterList();
    SpawnPartnar(playerSpawnIndex_);
    Events().TriggerEvent(EventStringEnum::OnShowPartnerUI, selectPartnarItems);
  }

  SpawnEnemy();
  // Update ignores every other state, so the win and loss checks begin only after the counters and
  // the first wave are in place.
  curStatu = GameStatu::INGAME;
  Invoke("PlayStartSound", 1.f, [this] { PlayStartSound(); });
}

void GameControllerNormalMode::PlayStartSound() {
  if (audioSource && ac_Start && AudioManager::instance && AudioManager::instance->isSoundVolumeOn())
    audioSource->PlayOneShot(ac_Start);
}

// Finds the least used points first. From a random start it steps round the list looking for a
// point used fewer than t times, and raises t after each full round. With use counts 1, 1, 0 and
// start 0 it takes index 2; with 1, 1, 1 it goes round once, t becomes 2 and index 0 is taken. The
// list must not be empty, which SpawnEnemy checks first.
int GameControllerNormalMode::ChooseSpawnPoint() {
  const int count = static_cast<int>(enemiesSpwanPosition.size());
  int index = Random::Range(0, count);
  int t = 1;
  int k = 1;
  for (int probes = 0; unusedT[enemiesSpwanPosition[index].get()] >= t; ++probes) {
    // Cannot happen with the level tables; the point at hand is as good as any.
    if (probes >= kMaxSpawnProbes) {
      Log::Warning("Spawn point search gave up; using the point at hand.");
      break;
    }
    if (k % count == 0) ++t;
    ++k;
    index = (index + 1) % count;
  }
  return index;
}

// Position in the list decides who appears where: the last two templates belong to weapon points,
// the ones before them to ordinary points. Up to level 2 ordinary points also skip the two before
// those. With 8 templates, ordinary points draw from 0 to 3 at level 2 and from 0 to 5 at level 3,
// weapon points from 6 to 7. The list must not be empty.
eng::TemplatePtr GameControllerNormalMode::ChooseTemplate(bool weaponPoint) {
  const int count = static_cast<int>(enemiesObjects.size());
  int begin = 0;
  int end = count;
  if (weaponPoint) {
    begin = std::max(0, count - 2);
  } else {
    end = count - (level <= 2 ? 4 : 2);
    // Fewer templates than the split assumes: draw from all of them rather than from nothing.
    if (end <= 0) end = count;
  }
  return enemiesObjects[Random::Range(begin, end)];
}

// Does nothing for a character without an AI, or one whose firstWaypoint is below 1. The first
// child carrying a WaypointGroup wins.
void GameControllerNormalMode::GiveWaypoints(GameObject* character, Transform* point) {
  AI* ai = character ? character->GetComponentInChildren<AI>(true) : nullptr;
  if (!ai || ai->firstWaypoint < 1 || !point) return;
  WaypointGroup* group = nullptr;
  for (Transform* ch : point->children())
    if ((group = ch->gameObject()->GetComponent<WaypointGroup>())) break;
  // Map markers carry a plain "Waypoints" child; its children are the route.
  if (!group)
    if (Transform* w = point->Find("Waypoints")) group = w->gameObject()->AddComponent<WaypointGroup>();
  if (group) ai->waypointGroup = group;
}

void GameControllerNormalMode::SpawnEnemy() {
  DropGone(enemiesSpwanPosition);
  // Limited both by what the level still owes and by the room on the map. With 10 in total, 8
  // spawned, 5 allowed at once and 2 alive, min(2, 3) gives 2. The lower bound of 0 covers a map
  // that is already full.
  int n = std::max(0, std::min(enemiesCount - alreadySpawnEnemyCount, eachPerEnemy - livePeople));
  if (n == 0) return;
  // Both lacks were logged at set-up; there is nothing to spawn from.
  if (enemiesSpwanPosition.empty()) return;
  // Boss templates alone are enough to go on while the boss is still due.
  if (enemiesObjects.empty() && !(hasBoss && !enemiesBossObjects.empty())) return;
  int spawned = 0;
  for (int i = 0; i < n; ++i) {
    int index = ChooseSpawnPoint();
    Transform* point = enemiesSpwanPosition[index].get();
    eng::TemplatePtr tmpl;
    if (hasBoss && !enemiesBossObjects.empty()) {
      tmpl = enemiesBossObjects[Random::Range(0, static_cast<int>(enemiesBossObjects.size()))];
      // Cleared on the first pass, so a level gets at most one boss and it comes with the first
      // wave.
      hasBoss = false;
      if (audioSource && ac_BossSpawn) audioSource->PlayOneShot(ac_BossSpawn);
      // The boss takes the first point of the list instead. The use is counted below for the point
      // actually taken, not the one drawn.
      if (IsWeaponPoint(point)) point = enemiesSpwanPosition.front().get();
    } else {
      if (hasBoss) {
        Log::Warning("Boss level without boss templates: an ordinary zombie comes instead.");
        hasBoss = false;
      }
      if (enemiesObjects.empty()) break;
      tmpl = ChooseTemplate(IsWeaponPoint(point));
    }
    GameObject* zombie = eng::Resources::Instantiate(*world(), tmpl, nullptr, point->position());
    if (!zombie) {
      Log::Error(eng::Str("Could not spawn zombie ", tmpl->path(), " at ", point->gameObject()->name));
      // A failed spawn is not counted, so it still belongs to the level's remainder and a later
      // call can make up for it.
      continue;
    }
    ApplyHealthBonus(zombie, enemyHealthAdd);
    // Recorded under the object's name after the bonus was applied; zombies sharing a name share
    // one entry, and the latest one overwrites it.
    if (const CharacterDamage* d = zombie->GetComponentInChildren<CharacterDamage>(true))
      spawnedHealth[zombie->name] = d->initialHitPoints;
    GiveWaypoints(zombie, point);
    ++enemyGenerated;
    ++unusedT[point];
    ++spawned;
  }
  // Added after the loop because n was worked out from the old values. Only successful spawns
  // count.
  alreadySpawnEnemyCount += spawned;
  livePeople += spawned;
}

// Entry 0 of selectPartnarItems is the player's chosen character and the rest are partners, which
// is why instantiation starts at 1. The draw reorders allC in place.
void GameControllerNormalMode::SpawnPartnar(int spawnIndex) {
  selectPartnarItems.clear();
  selectPartnarList.clear();
  const int count = static_cast<int>(allC.size());
  if (count == 0) {
    Log::Warning("No characters to draw partners from.");
    return;
  }
  int i = ArchiveData::GetInstance().GetFirstCharacterIndex();
  if (i < 0 || i >= count) {
    Log::Warning(eng::Str("Chosen character ", i, " is not in the character list; using the first."));
    i = 0;
  }
  selectPartnarItems.push_back(allC[i]);
  // Partial shuffle: each pick is moved past the end of the drawing range.
  const int draws = std::min(GameConfig::partnarNum, count - 1);
  // With 5 characters and i = 1, the first round swaps entries 1 and 4 and draws from 0 to 3; the
  // second moves that pick to 3 and draws from 0 to 2. Nobody can be picked twice.
  for (int r = 1; r <= draws; ++r) {
    std::swap(allC[count - r], allC[i]);
    i = Random::Range(0, count - r);
    selectPartnarItems.push_back(allC[i]);
  }
  for (size_t p = 1; p < selectPartnarItems.size(); ++p) {
    const std::string& name = selectPartnarItems[p].displayName;
    eng::TemplatePtr t = ResourceManager::GetInstance()->GetPartNar(name);
    if (!t) {
      Log::Error(eng::Str("No partner template for ", name, "; partner skipped."));
      continue;
    }
    if (GameObject* g = eng::Resources::Instantiate(*world(), t)) selectPartnarList.emplace_back(g);
  }
  Transform* spawn = spawnIndex >= 0 && spawnIndex < static_cast<int>(playerSpawnPosition.size())
                         ? playerSpawnPosition[spawnIndex].get()
                         : nullptr;
  if (!spawn) return;
  size_t next = 0;
  // Partners and the spawn point's children are paired in order. Surplus places stay empty, and
  // surplus partners keep their position and get neither bonus nor waypoints.
  for (Transform* place : spawn->children()) {
    if (next >= selectPartnarList.size()) break;
    GameObject* partner = selectPartnarList[next++].get();
    if (!partner) continue;
    partner->transform()->SetPosition(place->position());
    partner->transform()->SetRotation(place->rotation());
    ApplyHealthBonus(partner, enemyHealthAdd);
    GiveWaypoints(partner, place);
  }
}

// Called through the registry hook for every zombie death. The total of deaths feeds the win check
// in Update, the number alive decides on reinforcements; SpawnEnemy works out how many.
void GameControllerNormalMode::OnEnemyDeath() {
  ++enemyDeathCounter;
  // Deaths the controller did not spawn must not open room for extra zombies.
  livePeople = std::max(0, livePeople - 1);
  if (livePeople < eachPerEnemy && alreadySpawnEnemyCount < enemiesCount) SpawnEnemy();
}

void GameControllerNormalMode::RespawnPlayer() {
  // Works through the reference kept at set-up, since the player object may be inactive at this
  // point.
  if (m_Player) m_Player->SetActive(true);
  Events().TriggerEvent(EventStringEnum::OnResetCrouch);
  Events().TriggerEvent(EventStringEnum::OnShowPartnerUI, selectPartnarItems);
}

void GameControllerNormalMode::Update() {
  if (curStatu != GameStatu::INGAME) return;
  // Both halves are needed: the first alone would hold between waves, when everyone spawned so far
  // is dead but more are due. It is tested before the player's death, so a last zombie and a final
  // death in the same frame count as a win.
  if (enemyDeathCounter >= enemyGenerated && enemyGenerated >= enemiesCount) {
    curStatu = GameStatu::SUCCESS;
    OnFinish(true);
    return;
  }
  if (IZombieLevelPlayer* p = player(); p && p->IsFinalDeath()) {
    OnFinish(false);
    curStatu = GameStatu::FAILD;
  }
}

void GameControllerNormalMode::OnFinish(bool success) {
  // A second end (an outside OnFinish racing the end detection) would write the progress twice.
  if (finishing_) {
    Log::Warning("GameControllerNormalMode: the end sequence has already started; OnFinish ignored.");
    return;
  }
  // Never reset here, so one controller runs its end sequence once.
  finishing_ = true;
  StartRoutine(OnFinishStep(success), "OnFinishStep");
}

eng::Routine GameControllerNormalMode::OnFinishStep(bool success) {
  co_await eng::Wait(1.f);
  // Undoes any slow motion still in effect; values already at or above normal are left alone.
  if (eng::Time::fixedDeltaTime() < 0.02f) eng::Time::SetFixedDeltaTime(0.02f);
  if (eng::Time::timeScale() < 1.f) eng::Time::SetTimeScale(1.f);
  Events().TriggerEvent(EventStringEnum::OnShowGameEndEffect, success);
  co_await eng::Wait(3.f);
  Events().TriggerEvent(EventStringEnum::OnCloseGameEndEffect);
  if (rt_Finish) {
    rt_Finish->SetActive(true);
    // The panel pays before the progress moves on: its level bonus reads the stored progress.
    if (auto* panel = rt_Finish->GetComponent<UIFinishNormal>()) panel->SetGameEndValue(success);
  }
  GameConst& gc = GameConst::GetInstance();
  ArchiveData& archive = ArchiveData::GetInstance();
  // Logged before WriteProgress, which changes the selected level and possibly the map, so that
  // the level just played is reported.
  AnalyticsService::Get().LogLevelEvent(gc.currentMapName, gc.currentNormalMapLevel);
  if (IsTeamMode) {
    Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskGameTeamPlayCount, 1);
    AnalyticsService::Get().LogLevelEvent(gc.currentMapName, archive.GetMapLevel(kTeamModeKey));
  }
  WriteProgress(success);
  GameEndAdsDeal();
  RateUsDeal();
  endSequenceDone_ = true;
}

// A loss leaves the progress untouched. Team matches advance one shared counter; normal levels
// advance the selection and the current map's stored level.
void GameControllerNormalMode::WriteProgress(bool success) {
  if (!success) return;
  ArchiveData::Transaction progress;
  ArchiveData& archive = ArchiveData::GetInstance();
  GameConst& gc = GameConst::GetInstance();
  if (IsTeamMode) {
    archive.SetTeamWins(archive.GetTeamWins() + 1);
    archive.SetMapLevel(kTeamModeKey, archive.GetMapLevel(kTeamModeKey) + 1);
    return;
  }
  const int played = level;
  // Based on the level fixed at set-up, and capped at the number of levels, a value that marks the
  // map as cleared.
  const int next = std::min(played + 1, GameConfig::eachMapLevelCount);
  gc.currentNormalMapLevel = next;
  // Stored progress only rises. Winning level 3 with 7 stored selects level 4 but leaves the 7.
  if (archive.GetMapLevel(gc.currentMapName) < next) archive.SetMapLevel(gc.currentMapName, next);
  // Must follow the store above, because the search skips maps by their stored level and replaces
  // the selection just made.
  if (next >= GameConfig::eachMapLevelCount) MoveToNextMap();
  // True from a win on level 5 upwards. The stored flag keeps the event from being logged again on
  // later wins.
  if (played + 1 > 5 && eng::Prefs::GetInt(kPassLevelKey, 0) == 0) {
    AnalyticsService::Get().LogEvent("PassLevel_5");
    eng::Prefs::SetInt(kPassLevelKey, 1);
  }
}

void GameControllerNormalMode::MoveToNextMap() {
  // The map is cleared; there is no level past its last one. The selection
  // (and the map the level selection opens on) moves to the first map after
  // this one, round to the first, that still has levels to clear, on its
  // next open level. With every map cleared it stays on this map's last level.
  ArchiveData& archive = ArchiveData::GetInstance();
  GameConst& gc = GameConst::GetInstance();
  constexpr std::string_view kPrefix = "NormalMap";
  int current = 0;
  // A name without the prefix, or without digits after it, counts as map 0; the clamp below
  // handles numbers outside the known maps.
  if (gc.currentMapName.rfind(kPrefix, 0) == 0) current = std::atoi(gc.currentMapName.c_str() + kPrefix.size());
  current = std::clamp(current, 0, kNormalMapCount - 1);
  // Visits every map once, ending with the current one. If there were 4 maps and the current one
  // were 2, the order would be 3, 0, 1, 2.
  for (int step = 1; step <= kNormalMapCount; ++step) {
    const std::string map = std::string(kPrefix) + std::to_string((current + step) % kNormalMapCount);
    const int cleared = archive.GetMapLevel(map);
    if (cleared >= GameConfig::eachMapLevelCount) continue;
    gc.currentMapName = map;
    gc.currentNormalMapLevel = std::max(cleared, 0);
    archive.SetChooseNormalMapName(map);
    return;
  }
  // Levels count from 0, so the last one is the count minus 1.
  gc.currentNormalMapLevel = GameConfig::eachMapLevelCount - 1;
  archive.SetChooseNormalMapName(gc.currentMapName);
}

// Counts every finished match, won or lost. It has to run before RateUsDeal, which reads
// playTimes.
void GameControllerNormalMode::GameEndAdsDeal() {
  MatchSession& s = MatchSession::Instance();
  ++s.playTimes;
  ++s.alreadyPlayTimes;
}

void GameControllerNormalMode::RateUsDeal() {
  MatchSession& s = MatchSession::Instance();
  // Eligible at every third finished match, such as the 3rd and 6th, unless the player has already
  // given a rating of either kind.
  if (s.playTimes % 3 == 0 && !ArchiveData::GetInstance().GetIsRateUsFiveStars() && !s.isRatedUsBad)
    StartRoutine(RateUsDelay(), "RateUsDelay");
}

// A routine of its own, so the end sequence is marked done without waiting for the prompt.
eng::Routine GameControllerNormalMode::RateUsDelay() {
  co_await eng::Wait(0.1f);
  RatingPrompt::Get().ShowRateUs();
}

namespace {
// Keeps the order of the paths, which ChooseTemplate depends on. A path that fails to load
// shortens the list, and the entries after it move up.
std::vector<eng::TemplatePtr> LoadControllerTemplates(const std::vector<std::string>& paths) {
  std::vector<eng::TemplatePtr> out;
  for (const std::string& p : paths)
    if (eng::TemplatePtr t = eng::Resources::LoadTemplate(p))
      out.push_back(std::move(t));
    else
      eng::Log::Error(eng::Str("GameControllerNormalMode: template ", p, " could not be loaded; left out."));
  return out;
}
// No path means no sound: the result is null, and the places that play a clip test for it.
std::shared_ptr<eng::AudioClip> ControllerClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

// The music names come first: musicName carries them.
void GameControllerNormalMode::Reflect(eng::ComponentRegistry& r) {
  r.Enum<MusicType>("MusicType", {{"Music_MainInterface", MusicType::Music_MainInterface},
                                  {"Map1", MusicType::Map1},
                                  {"Map2", MusicType::Map2},
                                  {"Map3", MusicType::Map3},
                                  {"Map4", MusicType::Map4},
                                  {"Map5", MusicType::Map5}});
  r.Register<GameControllerNormalMode>("GameControllerNormalMode")
      .Field("musicName", &GameControllerNormalMode::musicName)
      .Field("m_Player", &GameControllerNormalMode::m_Player)
      .Property<std::vector<std::string>>("enemiesObjects",
                                          [](GameControllerNormalMode& c, std::vector<std::string> p) {
                                            c.enemiesObjects = LoadControllerTemplates(p);
                                          })
      .Property<std::vector<std::string>>("enemiesBossObjects",
                                          [](GameControllerNormalMode& c, std::vector<std::string> p) {
                                            c.enemiesBossObjects = LoadControllerTemplates(p);
                                          })
      .Field("enemiesSpwanPosition", &GameControllerNormalMode::enemiesSpwanPosition)
      .Field("playerSpawnPosition", &GameControllerNormalMode::playerSpawnPosition)
      .Field("rt_Finish", &GameControllerNormalMode::rt_Finish)
      .Property<std::string>("ac_Start",
                             [](GameControllerNormalMode& c, std::string p) { c.ac_Start = ControllerClip(p); })
      .Property<std::string>("ac_BossSpawn",
                             [](GameControllerNormalMode& c, std::string p) { c.ac_BossSpawn = ControllerClip(p); })
      .Field("audioSource", &GameControllerNormalMode::audioSource);
}

}  // namespace outbreak
