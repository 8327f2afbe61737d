#pragma once
// The game's only contact with the games service: sign-in, the two
// leaderboards, the cloud slot kept in step with the local progress through
// the saved-game record (GamePlayData), and the two profile changes (name,
// portrait). It lives on an object kept across scene loads and publishes
// itself to the windows as the World's IGamesServiceView.
//
// Writing the slot: one commit at a time. A save asked for while one is on
// its way is done once that one has landed, with the record built then, so
// the newest record always lands last. No upload leaves before this run has
// read the slot (GamePlayData explains why); one asked for earlier is made
// after the read, unless the read took the cloud copy over.
//
// Uploads are asked for with "On_Upload_To_Cloud" (weapon and character
// saves) and when the menu comes back after a match that changed the
// progress.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/GamePlayData.h"
#include "game/services/games/IGamesService.h"
#include "game/services/games/GamesServiceView.h"

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class PlayGamesServicesManager : public eng::Component, public IGamesServiceView {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  // The live manager; empty once it is gone.
  static eng::Ref<PlayGamesServicesManager> Instance;

  // Settings of the game's registration with the service.
  std::string killLeaderboardId = "board_kills";
  std::string headShotLeaderboardId = "board_headshots";
  // The scene the menu lives in: coming back to it after a match uploads.
  std::string menuSceneName = "Start";

  // The slot; "Autosaved" until the service names the opened one.
  std::string mAutoSaveName = "Autosaved";
  bool mAuthenticating = false;
  bool mIsPlayGamesSupported = false;

  // The service to talk to, set before Awake (InstallGamesService does).
  void SetService(std::shared_ptr<IGamesService> service);
  IGamesService* service() const { return _service.get(); }

  bool Authenticating() const override { return mAuthenticating; }
  bool Authenticated() const override;
  bool IsPlayGamesSupported() const override { return mIsPlayGamesSupported; }

  void Authenticate(std::function<void()> callback, bool checkPlayGamesSupported);
  void LoadFromCloud();
  void SaveToCloud();
  // nullopt: the slot holds no bytes at all.
  void ProcessCloudData(const std::optional<std::string>& cloudData);
  void ReportTotalHighKill(int64_t killNum) override;
  void ReportTotalHighHeadShot(int64_t killNum) override;
  void ShowNativeLeaderboardUI() override;
  void UpdateDisplayName(const std::string& name, bool isMust) override;
  void SetSelfName(const std::string& name);
  void ChangeHeadIconIndex(int index) override;

  // IGamesServiceView
  void SignInAndLoad(bool checkPlayGamesSupported) override;
  void SignOut() override;
  std::string LocalUserId() const override;
  void LoadTopScores(GamesBoard board, std::function<void(std::vector<GamesScoreEntry>)> done) override;
  void LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<GamesUserProfile>)> done) override;
  void OnSceneActivated(eng::World& world, const std::string& sceneName) override;

  // Read-outs.
  bool slotReadThisRun() const { return _slotReadThisRun; }
  bool committing() const { return _committing; }
  // The outcome of the last merge; nothing before the first.
  std::optional<CloudMergeResult> lastMerge() const { return _lastMerge; }
  int cloudReads() const { return _cloudReads; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnUploadToCloud();
  void Commit();
  void CommitDone();
  void Publish(bool on);

  std::shared_ptr<IGamesService> _service;
  bool _slotReadThisRun = false;
  bool _uploadAfterRead = false;
  bool _committing = false;
  bool _commitPending = false;
  bool _listening = false;
  bool _published = false;
  bool _sawOtherScene = false;
  bool _menuSeen = false;
  int _versionAtSync = -1;
  int _cloudReads = 0;
  std::optional<CloudMergeResult> _lastMerge;
  eng::World* _world = nullptr;
};

}  // namespace outbreak
