/*
 * Simulates an advertising service inside the running world, with consent, start-up, loading and a
 * full-screen sample video. Requests don't answer directly: they queue a callback with a due time
 * in State, and LocalAdNetworkDriver::Update calls Tick each frame to run what is due and to
 * advance or finish the video. LocalAdNetwork owns State, while the driver, the loaded videos and
 * the close button hold weak pointers to it. Settings, which can be read from environment
 * variables, choose delays and outcomes; the load and show scripts are used up from the front, one
 * entry per attempt. A running world is needed for anything to be delivered.
 */
#include "game/services/ads/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace outbreak {

namespace {

// ---- settings from variables -------------------------------------------------

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  // Both ends are inclusive, hence the + 1: for " a b " the indexes are 1 and 3, giving three
  // characters, "a b".
  return s.substr(a, b - a + 1);
}

void Rejected(const char* name, const std::string& value, const char* expected) {
  eng::Log::Warning(eng::Str("LocalAdNetwork: ", name, "=\"", value, "\" is not ", expected, "; the default is kept"));
}

// An unset variable (null) or a rejected one leaves `out` as it was, so the caller's default
// stands.
void ReadSeconds(const char* name, const char* value, float& out) {
  if (!value) return;
  std::string s = Trim(value);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Empty text needs its own test, since strtod gives 0 for it and stops at the terminator, which
  // would pass as a valid 0. "2.5s" is refused because parsing stops at the "s", and NaN because
  // it would slip through both range comparisons.
  if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 3600) {
    Rejected(name, value, "a number of seconds from 0 to 3600");
    return;
  }
  out = static_cast<float>(v);
}

void ReadFraction(const char* name, const char* value, float& out) {
  if (!value) return;
  std::string s = Trim(value);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The same checks as in ReadSeconds, with 1 as the inclusive upper limit: "0.25" is taken, while
  // "25" and "25%" are refused.
  if (s.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1) {
    Rejected(name, value, "a number from 0 to 1");
    return;
  }
  out = static_cast<float>(v);
}

void ReadFlag(const char* name, const char* value, bool& out) {
  if (!value) return;
  std::string s = Lower(Trim(value));
  if (s == "1" || s == "true" || s == "yes" || s == "on")
    out = true;
  else if (s == "0" || s == "false" || s == "no" || s == "off")
    out = false;
  else
    Rejected(name, value, "1 or 0");
}

// A comma-separated list of names; the whole list is refused when one name is unknown.
template <class E>
void ReadScript(const char* name, const char* value, const std::map<std::string, E>& names, std::vector<E>& out) {
  // Entries are gathered in `list` and moved to `out` only at the end, so a bad name leaves the
  // previous script whole.
  if (!value) return;
  std::vector<E> list;
  std::stringstream in(value);
  std::string item;
  while (std::getline(in, item, ',')) {
    item = Lower(Trim(item));
    // Blank entries are skipped, so "fill,,nofill," gives two outcomes. A value of separators
    // alone gives an empty list, which replaces the default.
    if (item.empty()) continue;
    auto it = names.find(item);
    if (it == names.end()) {
      std::string known;
      for (const auto& [n, e] : names) known += (known.empty() ? "" : ", ") + n;
      Rejected(name, value, ("a list of " + known).c_str());
      return;
    }
    list.push_back(it->second);
  }
  out = std::move(list);
}

// Settings can also be changed directly through settings(), bypassing the range checks above, so
// delays are cleaned again where they are used: NaN, infinity and negatives become 0.
float SafeSeconds(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }

}  // namespace

LocalAdSettings LocalAdSettings::FromVariables(const std::function<const char*(const char*)>& lookup) {
  LocalAdSettings s;
  if (!lookup) return s;
  ReadFraction("OUTBREAK_ADS_FILL_RATE", lookup("OUTBREAK_ADS_FILL_RATE"), s.fillRate);
  ReadSeconds("OUTBREAK_ADS_LOAD_DELAY", lookup("OUTBREAK_ADS_LOAD_DELAY"), s.loadDelay);
  ReadSeconds("OUTBREAK_ADS_INIT_DELAY", lookup("OUTBREAK_ADS_INIT_DELAY"), s.initDelay);
  ReadSeconds("OUTBREAK_ADS_DURATION", lookup("OUTBREAK_ADS_DURATION"), s.adDuration);
  ReadSeconds("OUTBREAK_ADS_LIFETIME", lookup("OUTBREAK_ADS_LIFETIME"), s.adLifetime);
  ReadScript<AdLoadOutcome>("OUTBREAK_ADS_LOAD_SCRIPT", lookup("OUTBREAK_ADS_LOAD_SCRIPT"),
                            {{"fill", AdLoadOutcome::Fill},
                             {"nofill", AdLoadOutcome::NoFill},
                             {"error", AdLoadOutcome::Error},
                             {"empty", AdLoadOutcome::Empty}},
                            s.loadScript);
  ReadScript<AdShowOutcome>("OUTBREAK_ADS_SHOW_SCRIPT", lookup("OUTBREAK_ADS_SHOW_SCRIPT"),
                            {{"play", AdShowOutcome::Play}, {"fail", AdShowOutcome::Fail}}, s.showScript);
  // The variable has the opposite sense to the setting. Starting from the current value means an
  // unset or rejected variable leaves `online` unchanged.
  bool offline = !s.online;
  ReadFlag("OUTBREAK_ADS_OFFLINE", lookup("OUTBREAK_ADS_OFFLINE"), offline);
  s.online = !offline;
  ReadFlag("OUTBREAK_ADS_CONSENT_STORED", lookup("OUTBREAK_ADS_CONSENT_STORED"), s.consentKnownAtStart);
  std::vector<AdConsentAnswer> consent;
  ReadScript<AdConsentAnswer>("OUTBREAK_ADS_CONSENT", lookup("OUTBREAK_ADS_CONSENT"),
                              {{"granted", AdConsentAnswer::Granted},
                               {"declined", AdConsentAnswer::Declined},
                               {"blocked", AdConsentAnswer::Blocked},
                               {"error", AdConsentAnswer::Error}},
                              consent);
  // The answer goes through the list reader to share its name checks, so the count is tested here:
  // "granted" is applied, "granted,declined" is refused, and an empty list keeps the default.
  if (consent.size() == 1)
    s.consent = consent.front();
  else if (consent.size() > 1)
    Rejected("OUTBREAK_ADS_CONSENT", lookup("OUTBREAK_ADS_CONSENT"), "a single answer");
  return s;
}

LocalAdSettings LocalAdSettings::FromEnvironment() {
  return FromVariables([](const char* name) -> const char* { return std::getenv(name); });
}

// ---- the network's state ------------------------------------------------------

class LocalRewardedAd;

// Everything that must outlive a single call. It is a separate shared object so that queued
// callbacks and scene objects can hold it weakly and find out when the network is gone.
struct LocalAdNetwork::State : std::enable_shared_from_this<LocalAdNetwork::State> {
  LocalAdSettings settings;
  AdRequestConfiguration config;
  std::map<std::string, bool> mediation;
  std::vector<LoadRequest> requests;
  int initCount = 0;
  bool consentGathered = false;

  // A callback waiting for its time. `due` is on the clock of Now(), and `seq` keeps callbacks
  // with equal times in the order they were queued.
  struct Pending {
    double due;
    unsigned long seq;
    std::function<void()> fn;
  };
  std::vector<Pending> pending;
  unsigned long seq = 0;

  eng::Ref<eng::GameObject> driver;
  eng::Ref<eng::GameObject> screen;
  eng::Ref<eng::Text> countdown;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Image> progress;

  // The video on screen. It holds a strong reference to the ad, so the ad lives until Finish even
  // if the caller lets go of it.
  struct Showing {
    std::shared_ptr<LocalRewardedAd> ad;
    std::function<void(const AdReward&)> onReward;
    double startedAt = 0;
    double endsAt = 0;
    bool closeRequested = false;
    bool pausedApp = false;
  };
  std::optional<Showing> showing;

  eng::World* World() const {
    // The driver's own world is preferred, so that times stay on one clock once the driver exists.
    if (eng::GameObject* d = driver.get()) return d->world();
    return eng::World::current();
  }
  double Now() const {
    eng::World* w = World();
    // Due times, the end of a video and ad expiry are all measured on this clock; without a world
    // it reads 0.
    return w ? w->clock().unscaledTime : 0.0;
  }
  void EnsureDriver();
  // Even a delay of 0 only queues the callback, so a caller never gets its answer from inside its
  // own call. Queued at 10.0 with a delay of 0.5, it runs in the first Tick at 10.5 or later.
  void After(double delay, std::function<void()> fn) {
    EnsureDriver();
    pending.push_back({Now() + std::max(0.0, delay), ++seq, std::move(fn)});
  }
  void Tick();
  void Present(const std::shared_ptr<LocalRewardedAd>& ad, std::function<void(const AdReward&)> onReward);
  void FailToShow(const std::shared_ptr<LocalRewardedAd>& ad, AdError error);
  void Finish(bool earned);
  void BuildScreen();
  void UpdateScreen(double now);
};

// One loaded video. It can be shown once, and it reaches the network only through a weak pointer,
// so keeping a video doesn't keep the network alive.
class LocalRewardedAd : public IRewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
 public:
  LocalRewardedAd(std::weak_ptr<LocalAdNetwork::State> state, std::string unit, double loadedAt, double lifetime)
      : state_(std::move(state)), unit_(std::move(unit)), loadedAt_(loadedAt), lifetime_(lifetime) {}

  bool CanShowAd() const override { return !shown && !destroyed && !Expired(); }
  void Show(std::function<void(const AdReward&)> onReward) override {
    auto s = state_.lock();
    if (!s) {
      eng::Log::Warning("LocalAdNetwork: a video outlived its network and can't be shown");
      return;
    }
    s->Present(shared_from_this(), std::move(onReward));
  }
  void Destroy() override {
    destroyed = true;
    // Dropping the handlers silences events still queued for this video, since FailToShow and
    // Finish look them up at the moment of delivery.
    OnAdFullScreenContentClosed = nullptr;
    OnAdFullScreenContentFailed = nullptr;
  }
  const std::string& unit() const { return unit_; }
  bool Expired() const {
    // A lifetime of 0 means the video doesn't expire. Otherwise the limit is inclusive: loaded at
    // 100 with a lifetime of 60, it is expired from 160 on.
    if (lifetime_ <= 0) return false;
    auto s = state_.lock();
    return s && s->Now() - loadedAt_ >= lifetime_;
  }

  bool shown = false;
  bool destroyed = false;

 private:
  std::weak_ptr<LocalAdNetwork::State> state_;
  std::string unit_;
  double loadedAt_;
  double lifetime_;
};

void LocalAdNetwork::State::EnsureDriver() {
  // The reference is empty before first use and once the object has been destroyed, so a lost
  // driver is replaced by the next call that needs one.
  if (driver) return;
  eng::World* w = eng::World::current();
  if (!w) {
    eng::Log::Error("LocalAdNetwork: no running world, so no advertisement event can be delivered");
    return;
  }
  eng::GameObject* g = w->CreateObject("LocalAdNetwork");
  w->DontDestroyOnLoad(g);
  // The driver gets a weak pointer, so its Update simply does nothing once the state is gone.
  g->AddComponent<LocalAdNetworkDriver>()->state = weak_from_this();
  driver = eng::Ref<eng::GameObject>(g);
  // The old screen went with the old driver.
  screen.reset();
}

void LocalAdNetwork::State::Tick() {
  const double now = Now();
  std::vector<Pending> due;
  // Due entries are moved out of `pending` before any of them runs, because a callback may call
  // After and change that vector. At 5.5 with entries due at 5.0, 5.2 and 6.0, the first two are
  // taken and the last stays. Anything queued by a callback waits for a later Tick, even with a
  // delay of 0.
  auto split = std::stable_partition(pending.begin(), pending.end(), [now](const Pending& p) { return p.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
  pending.erase(split, pending.end());
  // Runs in order of due time rather than of request, so a short delay asked for later can still
  // come first.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Pending& p : due) p.fn();

  if (!showing) return;
  // Tested before the end time, so a close request pending in the frame where the video ends still
  // means no reward.
  if (showing->closeRequested)
    Finish(false);
  else if (now >= showing->endsAt)
    Finish(true);
  else
    UpdateScreen(now);
}

void LocalAdNetwork::State::FailToShow(const std::shared_ptr<LocalRewardedAd>& ad, AdError error) {
  std::weak_ptr<LocalRewardedAd> weak = ad;
  // Queued rather than called, so the failure arrives after Show has returned. The weak capture
  // lets a video that was dropped meanwhile go without an event.
  After(0, [weak, error] {
    auto a = weak.lock();
    if (!a) return;
    // The handler is copied before the call, because it may destroy the ad and so clear the member
    // while it is still running.
    if (auto handler = a->OnAdFullScreenContentFailed) handler(error);
  });
}

void LocalAdNetwork::State::Present(const std::shared_ptr<LocalRewardedAd>& ad,
                                    std::function<void(const AdReward&)> onReward) {
  // Being busy is tested first and doesn't use up the video, so it can still be shown later.
  if (showing) {
    FailToShow(ad, {1, "Another advertisement is already on screen."});
    return;
  }
  if (!ad->CanShowAd()) {
    FailToShow(ad, {2, ad->destroyed
                           ? "The advertisement was destroyed."
                           : (ad->shown ? "The advertisement was already shown." : "The advertisement has expired.")});
    return;
  }
  // Set before the scripted outcome is read, so a video whose show fails is spent as well and a
  // new one must be loaded.
  ad->shown = true;
  AdShowOutcome outcome = AdShowOutcome::Play;
  if (!settings.showScript.empty()) {
    outcome = settings.showScript.front();
    settings.showScript.erase(settings.showScript.begin());
  }
  if (outcome == AdShowOutcome::Fail) {
    FailToShow(ad, {3, "The advertisement could not be shown."});
    return;
  }
  // Must come before BuildScreen, which hangs the screen under the driver and gives up without
  // one.
  EnsureDriver();
  Showing s;
  s.ad = ad;
  s.onReward = std::move(onReward);
  s.startedAt = Now();
  s.endsAt = s.startedAt + SafeSeconds(settings.adDuration);
  showing = std::move(s);
  // The screen is built for the first video and then only switched on and off; EnsureDriver
  // forgets it when the driver had to be replaced.
  if (!screen) BuildScreen();
  if (eng::GameObject* g = screen.get()) {
    if (eng::Text* t = title.get()) t->text = settings.title;
    g->SetActive(true);
  }
  UpdateScreen(showing->startedAt);
  if (config.pauseAppWhileAdShown)
    if (eng::World* w = World()) {
      // Remembers that this video did the pausing, so Finish resumes the application only in that
      // case, even if the configuration has changed since.
      showing->pausedApp = true;
      w->SetApplicationPaused(true);
    }
}

// Call only while `showing` is set. What is needed later is copied out first, because the reset
// below destroys the original.
void LocalAdNetwork::State::Finish(bool earned) {
  std::shared_ptr<LocalRewardedAd> ad = showing->ad;
  auto onReward = showing->onReward;
  const bool pausedApp = showing->pausedApp;
  // Still counted as on screen while the reward is handed out, so nothing
  // else can take the screen from inside the reward handler.
  if (earned && onReward) onReward(AdReward{settings.rewardType, settings.rewardAmount});
  // Done before the closed handler runs, so that handler may already put another video on screen.
  showing.reset();
  if (eng::GameObject* g = screen.get()) g->SetActive(false);
  if (pausedApp)
    if (eng::World* w = World()) w->SetApplicationPaused(false);
  // Runs whether or not the reward was earned. The handler is copied since it may destroy the ad,
  // and if the reward handler already did so there is nothing left to call.
  if (auto closed = ad->OnAdFullScreenContentClosed) closed();
}

void LocalAdNetwork::State::UpdateScreen(double now) {
  if (!showing) return;
  const double length = showing->endsAt - showing->startedAt;
  const double left = std::max(0.0, showing->endsAt - now);
  // Rounded up so that 0 appears only at the very end. For a video from 10 to 15 at 12.2, 2.8 s
  // are left: the text says 3 and the bar is filled to 0.44.
  if (eng::Text* t = countdown.get()) t->text = eng::Str("Reward in ", static_cast<int>(std::ceil(left)));
  // A video of zero length would divide by zero, so its bar is shown full.
  if (eng::Image* p = progress.get()) p->fillAmount = length > 0 ? static_cast<float>(1.0 - left / length) : 1.f;
}

namespace {

// The anchor doubles as the pivot, so `pos` is the offset from that point of the parent to the
// same point of the element. Anchor {1, 1} with {-24, -24} puts the top right corner 24 units in
// from the parent's top right corner.
eng::GameObject* Element(eng::World& w, const char* name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos,
                         eng::Vec2 size) {
  eng::GameObject* g = w.CreateObject(name, parent);
  auto* rt = eng::RectTransform::Of(g);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}

eng::Text* Label(eng::GameObject* g, const std::string& text, int size, eng::Color color) {
  auto* t = g->AddComponent<eng::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = eng::TextAnchor::MiddleCenter;
  // Labels let touches through; otherwise the cross on the close button could catch the press
  // meant for the button.
  t->raycastTarget = false;
  return t;
}

}  // namespace

void LocalAdNetwork::State::BuildScreen() {
  eng::GameObject* parent = driver.get();
  if (!parent) return;
  eng::World& w = *parent->world();
  w.BeginConstruction();
  eng::GameObject* root = w.CreateObject(kScreenName, parent);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 30000;  // over every game window
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;

  // Takes every touch, so nothing of the game under the video reacts.
  eng::GameObject* bg = w.CreateObject("Background", root);
  eng::RectTransform::Of(bg)->StretchToParent();
  bg->AddComponent<eng::Image>()->color = eng::Color(0.03f, 0.04f, 0.06f, 1.f);

  eng::GameObject* panel = Element(w, "Panel", root, {0.5f, 0.5f}, {0, 0}, {820, 440});
  auto* panelImage = panel->AddComponent<eng::Image>();
  panelImage->sprite = eng::Sprite::RoundedRect(64, 64, 18, eng::Color::White());
  panelImage->type = eng::Image::Type::Sliced;
  panelImage->color = eng::Color(0.11f, 0.19f, 0.25f, 1.f);
  panelImage->raycastTarget = false;

  // Label centres its text, so the alignment is changed afterwards through the pointer it returns.
  Label(Element(w, "Text_Sponsored", panel, {0, 1}, {28, -22}, {400, 30}), "Sponsored", 20,
        eng::Color(0.65f, 0.72f, 0.78f, 1.f))
      ->alignment = eng::TextAnchor::MiddleLeft;
  title = eng::Ref<eng::Text>(
      Label(Element(w, "Text_Title", panel, {0.5f, 1}, {0, -80}, {760, 90}), settings.title, 56, eng::Color::White()));
  Label(Element(w, "Text_Subtitle", panel, {0.5f, 1}, {0, -175}, {760, 40}),
        "A sample rewarded video, played on this device", 24, eng::Color(0.8f, 0.85f, 0.9f, 1.f));

  eng::GameObject* bar = Element(w, "Progress", panel, {0.5f, 0}, {0, 120}, {700, 18});
  auto* barImage = bar->AddComponent<eng::Image>();
  barImage->color = eng::Color(0.05f, 0.08f, 0.1f, 1.f);
  barImage->raycastTarget = false;
  eng::GameObject* fill = w.CreateObject("Fill", bar);
  eng::RectTransform::Of(fill)->StretchToParent();
  auto* fillImage = fill->AddComponent<eng::Image>();
  fillImage->color = eng::Color(1.f, 0.72f, 0.15f, 1.f);
  fillImage->type = eng::Image::Type::Filled;
  fillImage->fillMethod = eng::Image::FillMethod::Horizontal;
  // Starts empty; UpdateScreen raises it from 0 to 1 through the `progress` reference as the video
  // runs.
  fillImage->fillAmount = 0;
  fillImage->raycastTarget = false;
  progress = eng::Ref<eng::Image>(fillImage);

  countdown = eng::Ref<eng::Text>(
      Label(Element(w, "Text_Countdown", panel, {0.5f, 0}, {0, 40}, {700, 56}), "", 32, eng::Color::White()));

  // Large enough for a thumb, in the corner where players look for it.
  eng::GameObject* close = Element(w, "Button_Close", root, {1, 1}, {-24, -24}, {88, 88});
  auto* closeImage = close->AddComponent<eng::Image>();
  closeImage->sprite = eng::Sprite::Circle(128, eng::Color::White());
  closeImage->color = eng::Color(0.92f, 0.94f, 0.96f, 0.9f);
  auto* button = close->AddComponent<eng::Button>();
  // Weak, so that the button's listener doesn't keep the state alive after the network has gone.
  std::weak_ptr<State> weak = weak_from_this();
  button->onClick.AddListener([weak] {
    // Only leaves a request. The next Tick does the closing, so the events don't fire from inside
    // the button press.
    if (auto s = weak.lock(); s && s->showing) s->showing->closeRequested = true;
  });
  eng::GameObject* x = w.CreateObject("Text", close);
  eng::RectTransform::Of(x)->StretchToParent();
  Label(x, "\xC3\x97", 56, eng::Color(0.1f, 0.12f, 0.15f, 1.f));  // multiplication sign

  // Stays hidden until Present has filled in the title and switches it on.
  root->SetActive(false);
  w.EndConstruction();
  screen = eng::Ref<eng::GameObject>(root);
}

// ---- the network ----------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings) : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
}

LocalAdNetwork::~LocalAdNetwork() {
  // The screen is a child of the driver object, so destroying the driver takes it along.
  if (eng::GameObject* d = state_->driver.get())
    if (eng::World* w = d->world()) w->Destroy(d);
}

LocalAdSettings& LocalAdNetwork::settings() { return state_->settings; }

void LocalAdNetwork::Configure(const AdRequestConfiguration& configuration) { state_->config = configuration; }

void LocalAdNetwork::SetMediationConsent(const std::string& key, bool value) { state_->mediation[key] = value; }

void LocalAdNetwork::Initialize(std::function<void(const std::vector<AdapterStatus>&)> onDone) {
  ++state_->initCount;
  // Copied now, so later changes to the settings don't alter the answer to this request.
  std::vector<AdapterStatus> adapters = state_->settings.adapters;
  state_->After(SafeSeconds(state_->settings.initDelay), [onDone = std::move(onDone), adapters] {
    if (onDone) onDone(adapters);
  });
}

bool LocalAdNetwork::HasNetworkConnection() const { return state_->settings.online; }

// The outcome is settled at the moment of the request and only its delivery is delayed, so going
// offline during the delay doesn't change it.
void LocalAdNetwork::LoadRewardedAd(const std::string& unitId, RewardedAdLoadCallback onDone) {
  State& s = *state_;
  s.requests.push_back({unitId, s.Now()});
  AdLoadOutcome outcome = AdLoadOutcome::Fill;
  // Offline takes precedence and leaves the script untouched: its next entry waits for the first
  // request made online.
  if (!s.settings.online) {
    outcome = AdLoadOutcome::Error;
  } else if (!s.settings.loadScript.empty()) {
    outcome = s.settings.loadScript.front();
    s.settings.loadScript.erase(s.settings.loadScript.begin());
  } else {
    // A fill rate that isn't finite counts as 1, and others are clamped to the range from 0 to 1.
    float rate = std::isfinite(s.settings.fillRate) ? std::clamp(s.settings.fillRate, 0.f, 1.f) : 1.f;
    // With a rate of 0.3, a draw of 0.2 fills and 0.7 doesn't. At 1 the draw is skipped, so no
    // random number is used up.
    outcome = (rate >= 1.f || eng::Random::value() < rate) ? AdLoadOutcome::Fill : AdLoadOutcome::NoFill;
  }
  const bool online = s.settings.online;
  const double lifetime = SafeSeconds(s.settings.adLifetime);
  std::weak_ptr<State> weak = state_;
  s.After(SafeSeconds(s.settings.loadDelay), [weak, unitId, outcome, online, lifetime, onDone = std::move(onDone)] {
    auto st = weak.lock();
    if (!st || !onDone) return;
    switch (outcome) {
      case AdLoadOutcome::Fill:
        // The lifetime counts from delivery, not from the request, so the load delay doesn't
        // shorten it.
        onDone(std::make_shared<LocalRewardedAd>(weak, unitId, st->Now(), lifetime), std::nullopt);
        break;
      case AdLoadOutcome::NoFill: onDone(nullptr, AdError{3, "No fill."}); break;
      case AdLoadOutcome::Error:
        onDone(nullptr, AdError{2, online ? "Internal error." : "Network error: no connection."});
        break;
      // Delivers neither a video nor an error, to exercise the caller's handling of such an
      // answer.
      case AdLoadOutcome::Empty: onDone(nullptr, std::nullopt); break;
    }
  });
}

bool LocalAdNetwork::CanRequestAds() const {
  const State& s = *state_;
  // A stored answer counts as known before the form has come back; without one, GatherConsent has
  // to complete first.
  if (!s.consentGathered && !s.settings.consentKnownAtStart) return false;
  // Declining refuses personalised ads only, so requests stay allowed; Blocked and Error rule them
  // out.
  return s.settings.consent == AdConsentAnswer::Granted || s.settings.consent == AdConsentAnswer::Declined;
}

bool LocalAdNetwork::HasPersonalConsent() const {
  return CanRequestAds() && state_->settings.consent == AdConsentAnswer::Granted;
}

std::string LocalAdNetwork::ConsentState() const {
  // The same condition as in CanRequestAds, so the text doesn't reveal an answer that isn't known
  // yet.
  if (!state_->consentGathered && !state_->settings.consentKnownAtStart) return "unknown";
  switch (state_->settings.consent) {
    case AdConsentAnswer::Granted: return "obtained, personalised ads";
    case AdConsentAnswer::Declined: return "obtained, non-personalised ads only";
    case AdConsentAnswer::Blocked: return "ads may not be requested";
    case AdConsentAnswer::Error: break;
  }
  return "unknown";
}

void LocalAdNetwork::GatherConsent(std::function<void(const std::string& error)> onDone) {
  std::weak_ptr<State> weak = state_;
  state_->After(0, [weak, onDone = std::move(onDone)] {
    auto st = weak.lock();
    if (!st) return;
    // The answer is read on delivery, so a change made to the settings after the request still
    // counts.
    const bool failed = st->settings.consent == AdConsentAnswer::Error;
    // An error leaves the flag as it was, so an earlier successful answer isn't forgotten.
    if (!failed) st->consentGathered = true;
    if (onDone) onDone(failed ? "The consent form could not be shown." : "");
  });
}

const std::vector<LocalAdNetwork::LoadRequest>& LocalAdNetwork::loadRequests() const { return state_->requests; }
const AdRequestConfiguration& LocalAdNetwork::configuration() const { return state_->config; }

// Tells a flag that was never sent (nullopt) from one sent as false.
std::optional<bool> LocalAdNetwork::mediationConsent(const std::string& key) const {
  auto it = state_->mediation.find(key);
  if (it == state_->mediation.end()) return std::nullopt;
  return it->second;
}

int LocalAdNetwork::initializeCount() const { return state_->initCount; }
bool LocalAdNetwork::isShowing() const { return state_->showing.has_value(); }
eng::GameObject* LocalAdNetwork::screen() const { return state_->screen.get(); }

void LocalAdNetwork::RequestClose() {
  // Works like the close button: the video ends without a reward at the next Tick. Does nothing
  // when no video is on screen.
  if (state_->showing) state_->showing->closeRequested = true;
}

void LocalAdNetworkDriver::Update() {
  // The lock keeps the state alive for the whole Tick, even if a callback releases the network.
  if (auto s = state.lock()) s->Tick();
}

}  // namespace outbreak
