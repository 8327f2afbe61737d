#pragma once
// Runs one zombie level, from the loaded scene to the results panel: places the
// player, sizes the level from its number, keeps a bounded number of zombies
// alive by topping up on every death, spawns the boss on boss levels, detects
// the end (every zombie spawned and dead, or the player finally dead), plays
// the end sequence and records progress.
//
// One class serves the normal zombie level (alone, maps "NormalMap0".."4",
// levels 0..19 stored per map) and the team zombie level (three partners, one
// open-ended counter stored under "TeamMode"), chosen by GameConst::isTeamMode
// at start. Deaths arrive through NPCRegistry::onEnemyDeath, which the
// controller installs when it is created.
//
// Scene markers are found by name when the fields are not set: the children
// of the root "EnemySpawnPoints" (a "_Weapon" name marks a weapon point, a
// child "Waypoints" is its patrol route) and of "PlayerSpawnPoints" (in team
// maps their children are the partners' places).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/ObjectTree.h"
#include "game/core/AudioManager.h"
#include "game/fps/player/PlayerServices.h"
#include "game/core/GameStatu.h"
#include "game/data/CharacterItem.h"
#include "game/core/MatchState.h"
#include "game/core/Queries.h"

namespace eng {
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class IZombieLevelPlayer;
class WaypointGroup;

class GameControllerNormalMode : public eng::Component, public IPlayerRevivalHost, public IMatchState {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The controller of the last zombie level created; empty once it is gone.
  static eng::Ref<GameControllerNormalMode> instance;

  MusicType musicName = MusicType::Map1;
  // The player's object; it (or a child) implements IZombieLevelPlayer. The
  // object tagged "Player" when not set.
  eng::Ref<eng::GameObject> m_Player;
  // Zombie templates: the last two only at weapon spawn points, the two before
  // them only from level 3 on.
  std::vector<eng::TemplatePtr> enemiesObjects;
  std::vector<eng::TemplatePtr> enemiesBossObjects;
  std::vector<CharacterItem> allC;
  std::vector<CharacterItem> selectPartnarItems;
  std::vector<eng::Ref<eng::GameObject>> selectPartnarList;
  std::vector<eng::Ref<eng::Transform>> enemiesSpwanPosition;
  std::vector<eng::Ref<eng::Transform>> playerSpawnPosition;
  int enemiesCount = 0;
  eng::Ref<eng::GameObject> rt_Finish;
  std::shared_ptr<eng::AudioClip> ac_Start;
  std::shared_ptr<eng::AudioClip> ac_BossSpawn;
  eng::Ref<eng::AudioSource> audioSource;
  GameStatu curStatu = GameStatu::NONE;
  int level = 0;
  int enemyDeathCounter = 0;
  int enemyGenerated = 0;
  float enemyHealthAdd = 10;
  std::map<const eng::Transform*, int> unusedT;
  bool hasBoss = false;
  bool IsTeamMode = false;
  int eachPerEnemy = 3;
  int alreadySpawnEnemyCount = 0;
  int livePeople = 0;
  // Full health of the zombies spawned so far, by object name (the level's
  // bonus included); the run report lists it.
  std::map<std::string, float> spawnedHealth;

  static constexpr const char* kTeamModeKey = "TeamMode";
  static constexpr const char* kPassLevelKey = "FirebasePassLevel";
  static constexpr int kMaxSpawnProbes = 1000;
  static constexpr int kNormalMapCount = 5;  // "NormalMap0" .. "NormalMap4"

  ~GameControllerNormalMode() override;
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  GameStatu CurState() const override { return curStatu; }
  int RemainingEnemies() const override { return GetRemainEnemy(); }
  void SetGameStatu(GameStatu s) { curStatu = s; }
  // One zombie has died.
  virtual void OnEnemyDeath();
  // The player's report of a kill stays reachable beside it.
  using IPlayerRevivalHost::OnEnemyDeath;
  // The player has been revived.
  void RespawnPlayer() override;
  // A zombie level always offers a revival (the player still needs a video).
  bool OfferRevival() override { return curStatu == GameStatu::INGAME; }
  int GetEnemyInfo() const { return enemiesCount; }
  int GetTotalEnemy() const { return enemiesCount; }
  // Zombies still to kill.
  int GetLivePeople() const { return enemiesCount - enemyDeathCounter; }
  int GetRemainEnemy() const { return enemiesCount - enemyDeathCounter; }
  int LivePeople() const { return livePeople; }
  void SetLivePeople(int n) { livePeople = n; }
  int GetCurrentLevel() const { return level; }
  // Starts the end sequence with that outcome; only the first call of a level counts.
  void OnFinish(bool success);

  // Level set-up; runs from Start.
  void InitGameInfo();
  // Spawns up to the alive-at-once limit while zombies remain to be spawned.
  void SpawnEnemy();
  // Team level: the player's character and the drawn partners, placed at the
  // children of player spawn point `spawnIndex`.
  void SpawnPartnar(int spawnIndex);
  // The zombie count, alive-at-once limit, health bonus and boss flag of
  // normal level `L` / team level `a` (what InitGameInfo applies).
  struct LevelTable {
    int zombies = 0;
    int aliveAtOnce = 0;
    float healthAdd = 0;
    bool boss = false;
  };
  static LevelTable NormalLevel(int L, int enemyStartCount, int enemyMaxCount);
  static LevelTable TeamLevel(int a);

  // The end sequence has run to its end (results shown, progress written).
  bool endSequenceDone() const { return endSequenceDone_; }

  // The player spawn point chosen at set-up (-1 before).
  int playerSpawnIndex() const { return playerSpawnIndex_; }
  IZombieLevelPlayer* player() const;

 private:
  eng::Routine OnFinishStep(bool success);
  eng::Routine RateUsDelay();
  void FindSceneMarkers();
  void PlayStartSound();
  int ChooseSpawnPoint();
  eng::TemplatePtr ChooseTemplate(bool weaponPoint);
  void GiveWaypoints(eng::GameObject* character, eng::Transform* point);
  void WriteProgress(bool success);
  void MoveToNextMap();
  void GameEndAdsDeal();
  void RateUsDeal();

  int playerSpawnIndex_ = -1;
  bool finishing_ = false;  // the end sequence has started
  bool endSequenceDone_ = false;

 private:
  QueryPublication<IMatchState> matchState_;
};

}  // namespace outbreak
