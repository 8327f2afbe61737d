#pragma once
// The start-up object: one per run, kept across every scene change. It holds
// the run-wide flags the menu, the matches and the advertising share, sets the
// frame rate, chooses the language and starts the splash loader.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/startup/MatchSession.h"
#include "game/startup/Language.h"
#include "game/core/LanguageQuery.h"
#include "game/core/Queries.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// What the platform offers for the frame rate and the screen, published on the
// World by the platform's adapter. The desktop has none: nothing to turn, and
// the orientation reads portrait when the screen is taller than wide.
class IPlatformScreen {
 public:
  virtual ~IPlatformScreen() = default;
  virtual void SetTargetFrameRate(int fps) = 0;
  virtual void SetResolution(int width, int height, bool fullScreen) = 0;
  virtual ScreenOrientation Orientation() const = 0;
  virtual void SetOrientation(ScreenOrientation o) = 0;
};

class LoadingOnces : public eng::Component, public ICurrentLanguage {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<LoadingOnces> Instance;

  GameLanguage currentGameLanguage = GameLanguage::English;
  std::string currentTableLanguage = "English";  // the language given to the text tables
  bool isLogEnabled = true;
  bool isToNextLevel = false;
  bool isShowAdsFromSettlement = false;
  bool alreadyCalledAuthenticate = false;
  // Hub fields (the menu reads and writes them).
  bool isShowAppOpenAd = false;
  int propTimesCount = 0;
  bool isFirstAppShowHighRecommented = false;
  // The match counters live in the process-wide session, so a match scene
  // started without the first scene still counts; these are the same values.
  int& playTimes = MatchSession::Instance().playTimes;
  int& alreadyPlayTimes = MatchSession::Instance().alreadyPlayTimes;
  bool& isRatedUsBad = MatchSession::Instance().isRatedUsBad;

  // The last frame rate asked of the platform (0: none yet).
  static int requestedFrameRate;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void DealSystemLangugae();
  int CurrentGameLanguage() const override { return static_cast<int>(currentGameLanguage); }
  void SetToNextLevel() { isToNextLevel = true; }
  void SetShowAdsFromSettlement() { isShowAdsFromSettlement = true; }
  eng::Routine WaitToChangeScreenOrientation();

 private:
  bool duplicate_ = false;
  QueryPublication<ICurrentLanguage> language_;
};

}  // namespace outbreak
