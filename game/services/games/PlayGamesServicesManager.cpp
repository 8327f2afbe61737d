/*
 * Ties a games service account to the local save, the player's name and two leaderboards. After
 * sign-in the cloud slot is opened, read and handed to GamePlayData for merging, and the merge
 * result decides whether a commit follows. Uploads pass through SaveToCloud, which holds them back
 * until the slot has been read and lets one commit run at a time. Service answers arrive in
 * callbacks, so the cloud steps check that the component still exists before they go on. Cloud and
 * leaderboard requests do nothing while nobody is signed in.
 */
#include "game/services/games/PlayGamesServicesManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/CloudRecord.h"
#include "game/core/DateTime.h"
#include "game/data/GamePlayData.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<PlayGamesServicesManager> PlayGamesServicesManager::Instance;

namespace {
// Longest piece of a downloaded text that goes into the log.
constexpr size_t kLoggedBytes = 600;

// The cut counts bytes and can split a multi-byte character, so ValidUtf8 runs after it. A text of
// 1000 bytes shows its first 600 and then "... (1000 bytes)"; one of exactly 600 gets no suffix.
std::string ForLog(const std::string& text) {
  std::string shown = ValidUtf8(text.substr(0, kLoggedBytes));
  // Control characters become spaces so a record can't break the log line. The cast matters: where
  // char is signed, UTF-8 bytes from 0x80 up are negative and would be blanked too.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  if (text.size() > kLoggedBytes) shown += eng::Str("... (", text.size(), " bytes)");
  return shown;
}
}  // namespace

// A null service counts as unsupported. Awake works the flag out again, so the service may be set
// before or after it.
void PlayGamesServicesManager::SetService(std::shared_ptr<IGamesService> service) {
  _service = std::move(service);
  mIsPlayGamesSupported = _service && _service->IsSupported();
}

void PlayGamesServicesManager::Awake() {
  Instance = eng::Ref<PlayGamesServicesManager>(this);
  mIsPlayGamesSupported = _service && _service->IsSupported();
  Publish(true);
}

void PlayGamesServicesManager::OnEnable() {
  // Keeps a repeated enable from registering a second listener, which would turn one event into
  // two save requests.
  if (_listening) return;
  Events().AddEventListener(EventStringEnum::OnUploadToCloud, this, &PlayGamesServicesManager::OnUploadToCloud);
  _listening = true;
}

void PlayGamesServicesManager::OnDisable() {
  if (!_listening) return;
  Events().RemoveEventListener(EventStringEnum::OnUploadToCloud, this, &PlayGamesServicesManager::OnUploadToCloud);
  _listening = false;
}

void PlayGamesServicesManager::OnDestroy() {
  Publish(false);
  // Another component may have taken Instance in its own Awake; it is cleared only while it still
  // points here.
  if (Instance.get() == this) Instance.reset();
}

// The world is remembered when the system is added, so removal goes to that same world. The flag
// makes repeated calls do nothing; without a world the component stays unpublished.
void PlayGamesServicesManager::Publish(bool on) {
  if (on && !_published && world()) {
    _world = world();
    _world->AddSystem(this);
    _published = true;
  } else if (!on && _published) {
    _world->RemoveSystem(this);
    _published = false;
  }
}

bool PlayGamesServicesManager::Authenticated() const { return _service && _service->IsSignedIn(); }

// ---- sign-in --------------------------------------------------------------------------

void PlayGamesServicesManager::Authenticate(std::function<void()> callback, bool checkPlayGamesSupported) {
  if (!_service) return;
  // With the check off, an unsupported or offline service is still asked and its own answer
  // decides. The callback runs only after a successful sign-in, not on these early returns.
  if (checkPlayGamesSupported && (!_service->IsSupported() || !_service->HasNetworkConnection())) return;
  if (Authenticated() || mAuthenticating) {
    eng::Log::Info("Ignoring repeated call to Authenticate().");
    return;
  }
  _service->Activate();
  // Set before SignIn, so that an answer given inside the call can clear it. Set afterwards, it
  // would stay true and block later sign-ins.
  mAuthenticating = true;
  eng::Ref<PlayGamesServicesManager> self(this);
  _service->SignIn([self, callback = std::move(callback)](bool ok, const std::string& error) {
    PlayGamesServicesManager* m = self.get();
    if (!m) return;
    m->mAuthenticating = false;
    if (!ok) {
      eng::Log::Warning("Sign-in to the games service failed: " + error);
      return;
    }
    eng::Log::Info("Login successful!");
    if (callback) callback();
  });
}

void PlayGamesServicesManager::SignInAndLoad(bool checkPlayGamesSupported) {
  eng::Ref<PlayGamesServicesManager> self(this);
  Authenticate(
      [self] {
        if (PlayGamesServicesManager* m = self.get()) m->LoadFromCloud();
      },
      checkPlayGamesSupported);
}

void PlayGamesServicesManager::SignOut() {
  if (!_service || !Authenticated()) return;
  _service->SignOut();
  // The next sign-in reads the slot again before anything is written.
  _slotReadThisRun = false;
  eng::Log::Info("Signed out of the games service.");
}

std::string PlayGamesServicesManager::LocalUserId() const {
  return Authenticated() ? _service->UserId() : std::string();
}

// ---- the cloud slot -------------------------------------------------------------------------

void PlayGamesServicesManager::LoadFromCloud() {
  if (!Authenticated()) return;
  SetSelfName(CleanDisplayName(_service->UserName()));
  eng::Log::Info("Loading game progress from the cloud...");
  eng::Ref<PlayGamesServicesManager> self(this);
  _service->OpenSavedGame(
      mAutoSaveName, SavedGameDataSource::ReadCacheOrNetwork, SavedGameConflictPolicy::UseMostRecentlySaved,
      [self](SavedGameStatus status, SavedGameMetadata meta) {
        PlayGamesServicesManager* m = self.get();
        if (!m) return;
        if (status != SavedGameStatus::Success) {
          // The slot may hold a richer record than this device: it is not
          // written over unread (an installation that wrote it before reads
          // it again at the next sign-in).
          eng::Log::Warning(std::string("Error opening game: ") + SavedGameStatusName(status));
          return;
        }
        eng::Log::Info("Saved Game Opened : " + meta.filename);
        // The name the service gives back is the one later opens use, including those in Commit.
        m->mAutoSaveName = meta.filename;
        m->_service->ReadSavedGame(meta, [self](SavedGameStatus readStatus, std::optional<std::string> bytes) {
          PlayGamesServicesManager* m2 = self.get();
          if (!m2) return;
          // As with a failed open, _slotReadThisRun stays as it was; if it is false, uploads keep
          // waiting.
          if (readStatus != SavedGameStatus::Success) {
            eng::Log::Warning(std::string("Error loading game: ") + SavedGameStatusName(readStatus));
            return;
          }
          m2->ProcessCloudData(bytes);
        });
      });
}

// No value means an empty slot, which has nothing to lose and so counts as read. Any value, even
// an empty string, goes to the merge.
void PlayGamesServicesManager::ProcessCloudData(const std::optional<std::string>& cloudData) {
  ++_cloudReads;
  ArchiveData& archive = ArchiveData::GetInstance();
  if (!cloudData) {
    eng::Log::Info("No data saved to the cloud yet...");
    GamePlayData::MarkCloudSlotRead();
    _slotReadThisRun = true;
    // Below any real version: even a local version of 0 then counts as unsaved at the next return
    // from a match.
    _versionAtSync = -1;
    if (_uploadAfterRead) {
      _uploadAfterRead = false;
      SaveToCloud();
    }
    return;
  }
  eng::Log::Info("Loaded string data : " + ForLog(*cloudData));
  // Asked before the merge, so the answer is about earlier reads and not this one.
  const bool readBefore = GamePlayData::HasReadCloudSlot();
  // The character list lives in the menu: it reads its string again when told.
  const CloudMergeResult result =
      GamePlayData::DealCloudData(*cloudData, [] { Events().TriggerEvent(EventStringEnum::OnCloudCharactersChanged); });
  _lastMerge = result;
  // The waiting request is taken once here, and each case decides its fate: Upload saves anyway,
  // Adopted drops it, Same honours it.
  const bool pending = _uploadAfterRead;
  _uploadAfterRead = false;
  switch (result) {
    case CloudMergeResult::Upload:
      // Must come before SaveToCloud, which would otherwise only note the request and wait for
      // another read.
      _slotReadThisRun = true;
      SaveToCloud();
      break;
    case CloudMergeResult::Adopted:
      // What was asked for before the read is part of the progress just replaced.
      _slotReadThisRun = true;
      _versionAtSync = archive.GetLocalSavedVersion();
      break;
    case CloudMergeResult::Same:
      _slotReadThisRun = true;
      _versionAtSync = archive.GetLocalSavedVersion();
      if (pending) SaveToCloud();
      break;
    case CloudMergeResult::Refused:
      // A damaged slot is written over only by an installation that has
      // synced with it before; a new one can't tell what it would lose.
      if (readBefore) {
        _slotReadThisRun = true;
        if (pending) SaveToCloud();
      }
      break;
  }
}

void PlayGamesServicesManager::OnUploadToCloud() { SaveToCloud(); }

void PlayGamesServicesManager::SaveToCloud() {
  if (!Authenticated()) return;
  if (!_slotReadThisRun) {
    if (!_uploadAfterRead) eng::Log::Info("The cloud save waits until the slot has been read.");
    _uploadAfterRead = true;
    return;
  }
  // Requests made during a commit collapse into one: three of them lead to a single further
  // commit, whose record is built late enough to cover them all.
  if (_committing) {
    _commitPending = true;
    return;
  }
  Commit();
}

// Call only through SaveToCloud, which has checked the sign-in, the read slot and that no commit
// is running. While the component lives, each outcome must end in CommitDone; otherwise
// _committing stays true and later saves are only marked as pending.
void PlayGamesServicesManager::Commit() {
  _committing = true;
  eng::Log::Info("Saving progress to the cloud...");
  eng::Ref<PlayGamesServicesManager> self(this);
  _service->OpenSavedGame(
      mAutoSaveName, SavedGameDataSource::ReadCacheOrNetwork, SavedGameConflictPolicy::UseMostRecentlySaved,
      [self](SavedGameStatus status, SavedGameMetadata meta) {
        PlayGamesServicesManager* m = self.get();
        if (!m) return;
        if (status != SavedGameStatus::Success) {
          eng::Log::Warning(std::string("Error opening game: ") + SavedGameStatusName(status));
          m->CommitDone();
          return;
        }
        // Built now, so the record is the newest there is when it leaves.
        const std::string record = GamePlayData::GetUploadString();
        // Taken together with the record, not when the answer comes. If version 7 is sent and play
        // reaches 8 meanwhile, the sync mark becomes 7 and 8 still counts as unsaved.
        const int version = ArchiveData::GetInstance().GetLocalSavedVersion();
        const std::string description = "Saved Game at " + DateTime::Now().ToString();
        m->_service->CommitSavedGame(
            meta, description, record, [self, description, version](SavedGameStatus commitStatus, SavedGameMetadata) {
              PlayGamesServicesManager* m2 = self.get();
              if (!m2) return;
              if (commitStatus == SavedGameStatus::Success) {
                eng::Log::Info("Game " + description + " written");
                if (!eng::Prefs::HasKey(GamePlayData::kSavedPlayerDataKey))
                  eng::Prefs::SetInt(GamePlayData::kSavedPlayerDataKey, 1);
                m2->_versionAtSync = version;
              } else {
                // The sync mark is left alone, so the progress still counts as unsaved at the next
                // return to the menu.
                eng::Log::Warning(std::string("Error saving game: ") + SavedGameStatusName(commitStatus));
              }
              m2->CommitDone();
            });
      });
}

// The running flag is cleared first, or SaveToCloud would just mark the request as pending again.
// Going through SaveToCloud instead of Commit repeats its checks, since the player may have signed
// out meanwhile.
void PlayGamesServicesManager::CommitDone() {
  _committing = false;
  if (_commitPending) {
    _commitPending = false;
    SaveToCloud();
  }
}

// For the scenes start, menu, match, menu: start changes nothing, the first menu sets _menuSeen,
// the match sets _sawOtherScene, and the second menu may upload.
void PlayGamesServicesManager::OnSceneActivated(eng::World&, const std::string& sceneName) {
  if (sceneName != menuSceneName) {
    // A scene after the menu is a match (the first scene comes before it).
    if (_menuSeen) _sawOtherScene = true;
    return;
  }
  _menuSeen = true;
  // Back in the menu after a match: what it paid belongs in the slot too.
  const bool back = _sawOtherScene;
  _sawOtherScene = false;
  // Saves only if something changed since the last sync: with the mark at 12, a match that raises
  // the version to 13 uploads, while one that leaves it at 12 does not.
  if (back && Authenticated() && _slotReadThisRun && ArchiveData::GetInstance().GetLocalSavedVersion() > _versionAtSync)
    SaveToCloud();
}

// ---- leaderboards ---------------------------------------------------------------------------

void PlayGamesServicesManager::ReportTotalHighKill(int64_t killNum) {
  if (!Authenticated()) return;
  // A failed report is only logged; nothing here keeps the score for another try.
  _service->ReportScore(killLeaderboardId, killNum, [killNum](bool ok) {
    eng::Log::Info(eng::Str(ok ? "Reported " : "Could not report ", killNum, " kills to the leaderboard"));
  });
}

void PlayGamesServicesManager::ReportTotalHighHeadShot(int64_t killNum) {
  if (!Authenticated()) return;
  _service->ReportScore(headShotLeaderboardId, killNum, [killNum](bool ok) {
    eng::Log::Info(eng::Str(ok ? "Reported " : "Could not report ", killNum, " headshots to the leaderboard"));
  });
}

void PlayGamesServicesManager::ShowNativeLeaderboardUI() {
  if (!Authenticated()) return;
  _service->ShowLeaderboardUI();
}

// When signed out, done is never called, so a caller must not wait on it. A failed load does call
// it, with whatever entries the service gave and no sign of the failure.
void PlayGamesServicesManager::LoadTopScores(GamesBoard board, std::function<void(std::vector<GamesScoreEntry>)> done) {
  if (!Authenticated()) return;
  const std::string id = board == GamesBoard::Kill ? killLeaderboardId : headShotLeaderboardId;
  _service->LoadScores(id, [id, done = std::move(done)](bool ok, std::vector<GamesScoreEntry> entries) {
    if (!ok) eng::Log::Warning("Could not load the leaderboard " + id);
    if (done) done(std::move(entries));
  });
}

void PlayGamesServicesManager::LoadUsers(const std::vector<std::string>& ids,
                                         std::function<void(std::vector<GamesUserProfile>)> done) {
  // Here too, done is not called when signed out.
  if (!Authenticated()) return;
  _service->LoadUsers(ids, std::move(done));
}

// ---- profile ------------------------------------------------------------------------------------

void PlayGamesServicesManager::UpdateDisplayName(const std::string& name, bool /*isMust*/) {
  const std::string normalized = NormalizeDisplayName(name);
  // Every change raises the save version; an unchanged name is no change.
  if (eng::Prefs::HasKey("SelfName") && ArchiveData::GetInstance().GetSelfName() == normalized) return;
  SetSelfName(normalized);
}

// The event comes last, so listeners that read the name back find the new one.
void PlayGamesServicesManager::SetSelfName(const std::string& name) {
  ArchiveData::GetInstance().SetSelfName(name);
  GamePlayData::AddLocalDataVersion();
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

void PlayGamesServicesManager::ChangeHeadIconIndex(int index) {
  ArchiveData::GetInstance().SetSelfHeadSpriteIndex(index);
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

void PlayGamesServicesManager::Reflect(eng::ComponentRegistry& r) {
  r.Register<PlayGamesServicesManager>("PlayGamesServicesManager")
      .Field("killLeaderboardId", &PlayGamesServicesManager::killLeaderboardId)
      .Field("headShotLeaderboardId", &PlayGamesServicesManager::headShotLeaderboardId)
      .Field("menuSceneName", &PlayGamesServicesManager::menuSceneName);
}

}  // namespace outbreak
