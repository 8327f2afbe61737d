#pragma once
// What the game asks of a games service (sign-in, leaderboards, one saved
// game slot). A platform client sits behind this interface on a phone;
// LocalGamesService is the stand-in on this machine. Every completion is
// called once, on the main thread, from a frame of the running world, never
// from inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/services/games/GamesServiceView.h"

namespace outbreak {

enum class SavedGameStatus {
  Success,
  AuthenticationError,  // not signed in
  NetworkError,         // no connection
  InternalError,        // the service failed
  TimeoutError,
  BadInputError,  // an unknown or unopened slot
};
const char* SavedGameStatusName(SavedGameStatus s);

enum class SavedGameDataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class SavedGameConflictPolicy { UseMostRecentlySaved, UseLongestPlaytime };

struct SavedGameMetadata {
  std::string filename;
  std::string description;
  bool isOpen = false;
};

class IGamesService {
 public:
  virtual ~IGamesService() = default;

  virtual bool IsSupported() const = 0;
  virtual bool HasNetworkConnection() const = 0;
  // Makes this the platform's active games service.
  virtual void Activate() = 0;
  // done(success, error text).
  virtual void SignIn(std::function<void(bool, const std::string&)> done) = 0;
  virtual void SignOut() = 0;
  virtual bool IsSignedIn() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;

  virtual void ReportScore(const std::string& boardId, int64_t value, std::function<void(bool)> done) = 0;
  // done(success, the board's top entries best first).
  virtual void LoadScores(const std::string& boardId, std::function<void(bool, std::vector<GamesScoreEntry>)> done) = 0;
  virtual void LoadUsers(const std::vector<std::string>& ids,
                         std::function<void(std::vector<GamesUserProfile>)> done) = 0;
  virtual void ShowLeaderboardUI() = 0;

  virtual void OpenSavedGame(const std::string& name, SavedGameDataSource source, SavedGameConflictPolicy policy,
                             std::function<void(SavedGameStatus, SavedGameMetadata)> done) = 0;
  // No bytes (nullopt) when nothing was ever written to the slot.
  virtual void ReadSavedGame(const SavedGameMetadata& slot,
                             std::function<void(SavedGameStatus, std::optional<std::string>)> done) = 0;
  // On success the slot holds exactly `bytes`.
  virtual void CommitSavedGame(const SavedGameMetadata& slot, const std::string& description, const std::string& bytes,
                               std::function<void(SavedGameStatus, SavedGameMetadata)> done) = 0;
};

}  // namespace outbreak
