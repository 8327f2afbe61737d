#pragma once
// Runs a match against bot soldiers: a team match (two teams of equal size,
// the player's team against bots, for a fixed time; more kills wins and a
// tie goes to the player) or a solo match (everyone for himself, first to
// soloKillWins kills), chosen by GameConst::isTeamMode when the scene starts.
//
// Participants are numbered: 0 is the player, bots 1 .. count-1. In a team
// match ids below count/2 are the player's team. The controller draws the
// roster from the scene's templates, places everyone on their own half of
// the spawn list, keeps every participant's kills and deaths, respawns a
// dead bot after 5 s and the player after the revival countdown (with 3 s of
// protection), runs the clock, decides the outcome, plays the end sequence
// and opens the results panel (UIFinish).
//
// Bots report their deaths over the bus (OnParticipantDeath), the player
// through IPlayerRevivalHost; the kill feed hears OnShowKillerInfo.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/ObjectTree.h"
#include "game/bots/BotQueries.h"
#include "game/core/AudioManager.h"
#include "game/core/GameStatu.h"
#include "game/core/MatchState.h"
#include "game/core/Queries.h"
#include "game/data/PlayerData.h"
#include "game/fps/player/PlayerServices.h"
#include "game/match/KillerInfo.h"

namespace eng {
class AudioClip;
class AudioSource;
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace eng

namespace outbreak {

class FPSPlayer;

class GameController : public eng::Component,
                       public IMatchState,
                       public IKillerInfo,
                       public IPlayerRevivalHost,
                       public IBotMatch {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static eng::Ref<GameController> instance;

  std::vector<std::string> botNameList = DefaultBotNames();
  MusicType musicName = MusicType::Map3;
  int teamNum = 8;
  int soloNum = 6;
  bool IsTeamMode = true;
  eng::Ref<eng::GameObject> m_Player;
  std::vector<PlayerData> all_players;
  std::vector<eng::TemplatePtr> soloObjects;
  std::vector<eng::TemplatePtr> allTeamGoodList, allTeamBadList;
  std::vector<eng::TemplatePtr> teamGoodList, teamBadList;
  std::vector<eng::TemplatePtr> nowObjects;
  std::vector<eng::Ref<eng::Transform>> teamSpawnPosition, soloSpawnPosition;
  std::vector<eng::Ref<eng::Transform>> spawnPosition;
  int totalGameTime = 90;
  int rewardPerEnemy = 50;
  int team1Kills = 0, team2Kills = 0;
  eng::Ref<eng::GameObject> rt_Finish;
  std::shared_ptr<eng::AudioClip> ac_Start;
  eng::Ref<eng::AudioSource> audioSource;
  eng::Ref<eng::AudioSource> bgMusicSource;
  int timeLeft = 0;
  GameStatu curStatu = GameStatu::NONE;
  float enemyHealthAdd = 10.f;
  int randomPlayerPosition = 0;
  std::vector<PlayerData> team1Info, team2Info, soloInfo;
  float gameTimeTicket = 0;

  static constexpr float kFirstSpawnDelay = 2.f;
  static constexpr float kRespawnDelay = 5.f;
  static constexpr float kProtectionTime = 3.f;
  static constexpr float kWinBulletTime = 0.9f;
  static constexpr const char* kTeamModeKey = "TeamMode";
  static constexpr const char* kSoloModeKey = "SoloMode";

  static std::vector<std::string> DefaultBotNames();
  // The bot-health bonus of a stored bot-match level.
  static float HealthBonusForLevel(int level);

  ~GameController() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // IMatchState
  GameStatu CurState() const override { return curStatu; }
  // IKillerInfo
  std::optional<KillerInfo> Killer(int id) const override;
  // IPlayerRevivalHost
  bool IsTeamOrSoloMatch() const override { return true; }
  void OnEnemyDeath(int DierId, int killerId, KillType killType) override;
  eng::GameObject* GetParticipantObject(int id) override;
  void RespawnPlayer() override;
  // IBotMatch
  bool IsTeamMatch() const override { return IsTeamMode; }
  int ParticipantCount() const override { return currentPlayerCount_; }
  float EnemyHealthAdd() const override { return enemyHealthAdd; }
  int BulletLevel() const override;
  int SkillLevel() const override;
  std::string ParticipantName(int id) const override;

  void RespawnEnemy(int id);
  bool IsMaxKiller() const;
  std::vector<PlayerData> GetTeam1Info();
  std::vector<PlayerData> GetTeam2Info();
  std::vector<PlayerData> GetSoloInfo();
  int GetTimeLeft() const { return timeLeft < 0 ? 0 : timeLeft; }
  bool SlowDownTimesForWin() const;
  void SetGameStatu(GameStatu s) { curStatu = s; }
  void OnFinish(bool success);
  std::string GotRandomName() const;
  // The participant's team in a team match (1 the player's), by id.
  int TeamOf(int id) const { return TeamOfParticipant(id, currentPlayerCount_); }
  // The player's place among all participants by kills (1 = most; ties share the best place).
  int PlayerRank() const;

  // Set-up steps, public for tests.
  void SetUpRoster();
  void SpawnEnemy();
  // The spawn point a participant with that id takes next (advances the cursor); -1 with no points.
  int NextSpawnIndex(int id);
  // A random point of the participant's own half; -1 with no points.
  int RandomSpawnIndexFor(int id) const;

  bool endSequenceDone() const { return endSequenceDone_; }
  // The stored level the match was started at (the results raise it after a win).
  int levelAtStart() const { return levelAtStart_; }
  int suicides() const { return suicides_; }
  // Shots and hits of every bot, summed over its lives, by id.
  struct BotStats {
    int shots = 0;
    int hits = 0;
    float moved = 0;
  };
  BotStats StatsOf(int id) const;
  FPSPlayer* player() const;

 private:
  void OnParticipantDeath(int dierId, int killerId, int killType);
  void OnMusicChanged();
  eng::GameObject* SpawnBot(int id, int pointIndex);
  void NoteStats(int id);
  eng::Routine OnFinishStep(bool success);
  eng::Routine RespawnPlayerStep(int index);
  void FindSceneMarkers();
  void PlacePlayer(int index);

  int currentPlayerCount_ = 8;
  bool finishing_ = false;
  bool endSequenceDone_ = false;
  int suicides_ = 0;
  int levelAtStart_ = 0;
  std::vector<BotStats> stats_;
  QueryPublication<IMatchState> matchState_;
  QueryPublication<IKillerInfo> killerInfo_;
  QueryPublication<IBotMatch> botMatch_;
};

// A draw without repetition: a uniform index among the first m entries of
// `pool`, that entry taken, the m-th moved into its place. Fewer entries than
// draws reuse the pool from the start (logged once by the caller).
std::vector<eng::TemplatePtr> DrawWithoutRepetition(std::vector<eng::TemplatePtr>& pool, int draws);

}  // namespace outbreak
