#pragma once
// The games service's local stand-in. One account lives in a cloud folder:
// its id and name, its best scores on the two boards and the saved-game
// slots, in one SQLite file ("games.db", through the engine's store). Two
// data folders that share a cloud folder are two devices of one account.
// ShowLeaderboardUI puts up the service's own screen: the top ten of both
// boards and the account's place, with a close button.
// The boards hold the account's best score among a fixed set of other
// players, drawn from a seed (names, ids, scores), the same on every run and
// every device, so ranks mean something. No network is used.
//
// Answers come a little later from the running world (unscaled time), as a
// real service's would. Failures are settings, and every setting can come
// from the environment so a run of the game can be scripted:
//   OUTBREAK_GAMES_SUPPORTED=0     the service is not available on this device
//   OUTBREAK_GAMES_OFFLINE=1       no network connection
//   OUTBREAK_GAMES_SIGNIN=refuse   the player declines the sign-in
//   OUTBREAK_GAMES_DELAY=3         seconds every answer takes (slow answers)
//   OUTBREAK_GAMES_COMMIT=fail     commits fail; the slot keeps what it had
//   OUTBREAK_GAMES_SLOT=damaged    reading the slot gives a damaged record
//   OUTBREAK_GAMES_USER=Name       the account's user name
//   OUTBREAK_GAMES_PLAYERS=99      other players on the boards (0..1000)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/games/IGamesService.h"

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

struct LocalGamesSettings {
  bool supported = true;
  bool online = true;
  bool refuseSignIn = false;
  float answerDelay = 0.1f;
  // Seconds the next commits take, from the front; then answerDelay.
  std::vector<float> commitDelays;
  bool failCommit = false;
  bool damagedSlot = false;
  // Empty: the account's stored name (made up once when the account is new).
  std::string userName;
  int otherPlayers = 99;
  unsigned seed = 20270101;
  // Entries a board's top list gives at most.
  int topCount = 100;

  static LocalGamesSettings FromEnvironment();
  static LocalGamesSettings FromVariables(const std::function<const char*(const char*)>& lookup);
};

class LocalGamesService : public IGamesService {
 public:
  static constexpr const char* kFileName = "games.db";
  static constexpr const char* kKillBoard = "board_kills";
  static constexpr const char* kHeadShotBoard = "board_headshots";

  LocalGamesService(std::string cloudDir, LocalGamesSettings settings = LocalGamesSettings::FromEnvironment());
  ~LocalGamesService() override;
  LocalGamesService(const LocalGamesService&) = delete;
  LocalGamesService& operator=(const LocalGamesService&) = delete;

  // Read when the next request starts, so a test may change them between steps.
  LocalGamesSettings& settings();
  const std::string& cloudDir() const;

  bool IsSupported() const override;
  bool HasNetworkConnection() const override;
  void Activate() override;
  void SignIn(std::function<void(bool, const std::string&)> done) override;
  void SignOut() override;
  bool IsSignedIn() const override;
  std::string UserId() const override;
  std::string UserName() const override;

  void ReportScore(const std::string& boardId, int64_t value, std::function<void(bool)> done) override;
  void LoadScores(const std::string& boardId, std::function<void(bool, std::vector<GamesScoreEntry>)> done) override;
  void LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<GamesUserProfile>)> done) override;
  void ShowLeaderboardUI() override;

  void OpenSavedGame(const std::string& name, SavedGameDataSource source, SavedGameConflictPolicy policy,
                     std::function<void(SavedGameStatus, SavedGameMetadata)> done) override;
  void ReadSavedGame(const SavedGameMetadata& slot,
                     std::function<void(SavedGameStatus, std::optional<std::string>)> done) override;
  void CommitSavedGame(const SavedGameMetadata& slot, const std::string& description, const std::string& bytes,
                       std::function<void(SavedGameStatus, SavedGameMetadata)> done) override;

  // The seeded players (the same for a given seed and count).
  struct OtherPlayer {
    std::string id, name;
    int64_t kills = 0, headshots = 0;
  };
  static std::vector<OtherPlayer> MakeOtherPlayers(unsigned seed, int count);

  // What the slot holds now, read straight from the file (tests, tools).
  std::optional<std::string> SlotBytes(const std::string& name) const;
  int commitCount() const;
  // The service's own leaderboard screen is up.
  bool isShowingBoards() const;
  int activateCount() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Delivers the stand-in's answers; lives on a root object kept across scene
// loads, made by the service when needed.
class LocalGamesServiceDriver : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  void Update() override;
  std::weak_ptr<LocalGamesService::State> state;
};

}  // namespace outbreak
