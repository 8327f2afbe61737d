#pragma once
// A games service for tests, published on a test's World as its
// IGamesServiceView: the test sets whether the service is supported and
// whether the player is signed in, and reads how often sign-in was asked for.
// Boards and profiles answer empty at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/services/games/GamesServiceView.h"

namespace testsupport {

class FakeGamesService : public outbreak::IGamesServiceView {
 public:
  bool supported = false;
  bool signedIn = false;
  int signInCalls = 0;

  bool IsPlayGamesSupported() const override { return supported; }
  bool Authenticated() const override { return signedIn; }
  bool Authenticating() const override { return false; }
  void SignInAndLoad(bool) override { ++signInCalls; }
  void SignOut() override { signedIn = false; }
  std::string LocalUserId() const override { return signedIn ? "local" : ""; }

  void ReportTotalHighKill(int64_t) override {}
  void ReportTotalHighHeadShot(int64_t) override {}
  void LoadTopScores(outbreak::GamesBoard, std::function<void(std::vector<outbreak::GamesScoreEntry>)> done) override {
    if (done) done({});
  }
  void LoadUsers(const std::vector<std::string>&,
                 std::function<void(std::vector<outbreak::GamesUserProfile>)> done) override {
    if (done) done({});
  }
  void ShowNativeLeaderboardUI() override {}
  void UpdateDisplayName(const std::string&, bool) override {}
  void ChangeHeadIconIndex(int) override {}
};

}  // namespace testsupport
