/*
 * Sets up what lasts for the whole run: log level, frame rate, interface language and the flags
 * set over the bus. Awake settles which copy is kept and makes it reachable; Start then applies
 * the settings and sets the splash loader going. On each return from a pause, a routine brings a
 * portrait screen back to landscape.
 */
#include "game/startup/LoadingOnces.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "game/core/Localization.h"
#include "game/data/GameConfig.h"
#include "game/startup/Splash.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace outbreak {

eng::Ref<LoadingOnces> LoadingOnces::Instance;
int LoadingOnces::requestedFrameRate = 0;

void LoadingOnces::Awake() {
  // The first scene can be entered again (a reload); the object kept from the
  // first visit stays the only one, with its flags.
  if (LoadingOnces* kept = Instance.get(); kept && kept != this) {
    // Start and the pause handler test this, so a copy waiting to be removed does none of the
    // run's work.
    duplicate_ = true;
    eng::Log::Info("LoadingOnces: one is kept already; this copy is removed.");
    eng::Destroy(gameObject());
    return;
  }
  currentGameLanguage = GameLanguage::English;
  Instance = eng::Ref<LoadingOnces>(this);
  // With logging off, errors are still printed.
  eng::Log::SetPrintLevel(isLogEnabled ? eng::LogLevel::Info : eng::LogLevel::Error);
  if (world()) world()->DontDestroyOnLoad(gameObject());
  // The results panels set the menu's arrival flags over the bus.
  Events().AddEventListener(EventStringEnum::OnSetToNextLevel, this, &LoadingOnces::SetToNextLevel);
  Events().AddEventListener(EventStringEnum::OnSetShowAdsFromSettlement, this, &LoadingOnces::SetShowAdsFromSettlement);
  language_.Publish(world(), this);
}

void LoadingOnces::Start() {
  if (duplicate_) return;
  // Recorded even when no platform screen is there to receive it.
  requestedFrameRate = GameConfig::targetFrameRate;
  if (IPlatformScreen* screen = Query<IPlatformScreen>(world())) screen->SetTargetFrameRate(requestedFrameRate);
  // The language is chosen before the splash starts loading, so the text tables are set by the
  // time the next scene comes up.
  DealSystemLangugae();
  if (Splash* s = Splash::instance.get()) s->StartLoading();
}

void LoadingOnces::OnDestroy() {
  // A removed duplicate never subscribed or published, so it must leave the kept object's
  // registrations alone.
  if (Instance.get() != this) return;
  Instance = {};
  Events().RemoveEventListener(EventStringEnum::OnSetToNextLevel, this, &LoadingOnces::SetToNextLevel);
  Events().RemoveEventListener(EventStringEnum::OnSetShowAdsFromSettlement, this,
                               &LoadingOnces::SetShowAdsFromSettlement);
  language_.Withdraw();
}

void LoadingOnces::OnApplicationPause(bool paused) {
  // Only the return from a pause matters, not the going into it.
  if (duplicate_ || paused) return;
  StartRoutine(WaitToChangeScreenOrientation(), "WaitToChangeScreenOrientation");
}

void LoadingOnces::DealSystemLangugae() {
  const std::string name = SystemLanguageName();
  LanguageChoice c = ChooseLanguage(name);
  currentGameLanguage = c.language;
  currentTableLanguage = c.tableLanguage;
  Localization::SetLanguage(currentTableLanguage);
  eng::Log::Info(eng::Str("System language ", name, "; interface language ", currentTableLanguage, "."));
}

eng::Routine LoadingOnces::WaitToChangeScreenOrientation() {
  // Asks for the current size again, in full screen, before the orientation is looked at.
  if (IPlatformScreen* screen = Query<IPlatformScreen>(world()))
    screen->SetResolution(eng::Screen::width(), eng::Screen::height(), true);
  // Real time: the app may come back into a paused match (time scale 0).
  co_await eng::WaitRealtime(0.5f);
  // Looked up afresh, since the adapter may have come or gone during the half second of waiting.
  IPlatformScreen* screen = Query<IPlatformScreen>(world());
  // Without an adapter the shape decides: 1080 by 1920 reads as portrait, while a square screen
  // counts as landscape.
  ScreenOrientation o = screen                                         ? screen->Orientation()
                        : eng::Screen::height() > eng::Screen::width() ? ScreenOrientation::Portrait
                                                                       : ScreenOrientation::LandscapeLeft;
  // Either landscape direction is left as the player holds it; only portrait is turned, and only
  // when an adapter can do it.
  if (o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown)
    if (screen) screen->SetOrientation(ScreenOrientation::LandscapeLeft);
}

void LoadingOnces::Reflect(eng::ComponentRegistry& r) {
  r.Register<LoadingOnces>("LoadingOnces").Field("isLogEnabled", &LoadingOnces::isLogEnabled);
}

}  // namespace outbreak
