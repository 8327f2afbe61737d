#pragma once
// The games service as the menu windows see it: sign-in, the two boards and
// the profile changes. The games-service manager (game/services/games/PlayGamesServicesManager)
// publishes itself as this system in the World it lives in; windows look it
// up with Of(world) and treat a missing one as "not signed in".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace outbreak {

struct GamesUserProfile {
  std::string id;
  std::string userName;
};

struct GamesScoreEntry {
  std::string userId;
  int64_t value = 0;
};

// The two boards of the games service.
enum class GamesBoard { HeadShot, Kill };

class IGamesServiceView : public eng::EngineSystem {
 public:
  static IGamesServiceView* Of(const eng::World* world) {
    return world ? world->GetSystem<IGamesServiceView>() : nullptr;
  }

  virtual bool IsPlayGamesSupported() const = 0;
  virtual bool Authenticated() const = 0;
  virtual bool Authenticating() const = 0;
  // Authenticate with the cloud read as its completion.
  virtual void SignInAndLoad(bool checkPlayGamesSupported) = 0;
  virtual void SignOut() = 0;
  // "" while not signed in.
  virtual std::string LocalUserId() const = 0;

  virtual void ReportTotalHighKill(int64_t killNum) = 0;
  virtual void ReportTotalHighHeadShot(int64_t headShotNum) = 0;
  // The board's top entries, best first; nothing (empty) on a failure.
  virtual void LoadTopScores(GamesBoard board, std::function<void(std::vector<GamesScoreEntry>)> done) = 0;
  // One profile per id, in the same order.
  virtual void LoadUsers(const std::vector<std::string>& ids,
                         std::function<void(std::vector<GamesUserProfile>)> done) = 0;
  virtual void ShowNativeLeaderboardUI() = 0;

  virtual void UpdateDisplayName(const std::string& name, bool isMust) = 0;
  virtual void ChangeHeadIconIndex(int index) = 0;
};

}  // namespace outbreak
