/*
 * Plays the part of an online games service on one machine. A request decides its outcome when it
 * is made, then queues a closure in the shared State; the driver component ticks that queue once a
 * frame and runs the closures whose delay has passed, which is where the store is changed and the
 * caller's completion is called. Account, scores and slots persist in a key-value store inside the
 * cloud folder, while sign-in, opened slots and the queue live in memory. The leaderboard screen
 * and the slot inspection bypass the queue and act at once.
 */
#include "game/services/games/LocalGamesService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

const char* SavedGameStatusName(SavedGameStatus s) {
  switch (s) {
    case SavedGameStatus::Success: return "Success";
    case SavedGameStatus::AuthenticationError: return "AuthenticationError";
    case SavedGameStatus::NetworkError: return "NetworkError";
    case SavedGameStatus::InternalError: return "InternalError";
    case SavedGameStatus::TimeoutError: return "TimeoutError";
    case SavedGameStatus::BadInputError: return "BadInputError";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new status is left out of the switch.
  return "?";
}

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Blank input must leave here: substr would throw if given npos as its start. Past this point
  // the second search is sure to find a character.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, and a plain char holding a UTF-8 byte may be
  // negative, hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Rejected(const char* name, const std::string& value, const char* expected) {
  eng::Log::Warning(
      eng::Str("LocalGamesService: ", name, "=\"", value, "\" is not ", expected, "; the default is kept"));
}

// Leaves `out` untouched for an unset or unrecognised value, which is how the default survives. "
// Yes " reads as true; a variable set to blanks is logged as rejected.
void ReadFlag(const char* name, const char* value, bool& out) {
  if (!value) return;
  const std::string s = Lower(Trim(value));
  if (s == "1" || s == "true" || s == "yes" || s == "on")
    out = true;
  else if (s == "0" || s == "false" || s == "no" || s == "off")
    out = false;
  else
    Rejected(name, value, "1 or 0");
}

// Maps a pair of words onto a failure switch: the second word turns the failure on, the first
// turns it off. With "accept" and "refuse", the value "Refuse" sets refuseSignIn to true.
void ReadChoice(const char* name, const char* value, const char* good, const char* bad, bool& isBad) {
  if (!value) return;
  const std::string s = Lower(Trim(value));
  if (s == good)
    isBad = false;
  else if (s == bad)
    isBad = true;
  else
    Rejected(name, value, (std::string(good) + " or " + bad).c_str());
}

// Delays can also be set directly in the settings, past the parser's checks, so they are bounded
// here: NaN, infinity and negatives become 0, and 5000 becomes 3600.
float SafeSeconds(float v) { return std::isfinite(v) && v > 0 ? std::min(v, 3600.f) : 0.f; }

constexpr const char* kFirstNames[] = {"Ash",   "Blaze", "Cobra", "Dusk",  "Echo",  "Falcon", "Ghost", "Havoc",
                                       "Iron",  "Jinx",  "Kilo",  "Lynx",  "Mako",  "Nomad",  "Onyx",  "Pike",
                                       "Quill", "Rook",  "Sable", "Talon", "Ursa",  "Viper",  "Wolf",  "Xenon",
                                       "Yeti",  "Zulu",  "Brick", "Crow",  "Drake", "Flint"};
constexpr const char* kLastNames[] = {"Hunter", "Rider",  "Storm", "Fang", "Shot", "Blade",
                                      "Hawk",   "Runner", "Stone", "Fox",  "Bane", "Strike"};

}  // namespace

LocalGamesSettings LocalGamesSettings::FromVariables(const std::function<const char*(const char*)>& lookup) {
  LocalGamesSettings s;
  if (!lookup) return s;
  ReadFlag("OUTBREAK_GAMES_SUPPORTED", lookup("OUTBREAK_GAMES_SUPPORTED"), s.supported);
  // The variable says the opposite of the field, so the default is inverted, offered to the parser
  // and inverted back. An unset variable therefore leaves `online` as it was.
  bool offline = !s.online;
  ReadFlag("OUTBREAK_GAMES_OFFLINE", lookup("OUTBREAK_GAMES_OFFLINE"), offline);
  s.online = !offline;
  ReadChoice("OUTBREAK_GAMES_SIGNIN", lookup("OUTBREAK_GAMES_SIGNIN"), "accept", "refuse", s.refuseSignIn);
  ReadChoice("OUTBREAK_GAMES_COMMIT", lookup("OUTBREAK_GAMES_COMMIT"), "ok", "fail", s.failCommit);
  ReadChoice("OUTBREAK_GAMES_SLOT", lookup("OUTBREAK_GAMES_SLOT"), "ok", "damaged", s.damagedSlot);
  if (const char* v = lookup("OUTBREAK_GAMES_DELAY")) {
    const std::string t = Trim(v);
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // An empty string also ends at its terminator, so it needs its own test. "1.5s" fails because
    // the "s" is left over, and "nan" or "inf" fail the finite test, since strtod accepts both
    // words.
    if (t.empty() || *end != '\0' || !std::isfinite(d) || d < 0 || d > 3600)
      Rejected("OUTBREAK_GAMES_DELAY", v, "a number of seconds from 0 to 3600");
    else
      s.answerDelay = static_cast<float>(d);
  }
  if (const char* v = lookup("OUTBREAK_GAMES_PLAYERS")) {
    const std::string t = Trim(v);
    char* end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    // "12.5" stops at the point and is refused. A number too large for long is clamped to its
    // maximum by strtol, so it fails the upper limit as well.
    if (t.empty() || *end != '\0' || n < 0 || n > 1000)
      Rejected("OUTBREAK_GAMES_PLAYERS", v, "a whole number from 0 to 1000");
    else
      s.otherPlayers = static_cast<int>(n);
  }
  if (const char* v = lookup("OUTBREAK_GAMES_USER")) {
    const std::string t = Trim(v);
    // The limit counts bytes, not letters: a name made of two-byte UTF-8 characters may have 32 of
    // them. Spaces inside the name are kept.
    if (t.empty() || t.size() > 64)
      Rejected("OUTBREAK_GAMES_USER", v, "a name of 1 to 64 bytes");
    else
      s.userName = t;
  }
  return s;
}

LocalGamesSettings LocalGamesSettings::FromEnvironment() {
  return FromVariables([](const char* name) -> const char* { return std::getenv(name); });
}

// Builds the list from a seeded generator, so the same seed and count repeat the same rivals
// without storing them. An additional draw anywhere in the loop shifts the values of the players
// after it.
std::vector<LocalGamesService::OtherPlayer> LocalGamesService::MakeOtherPlayers(unsigned seed, int count) {
  std::vector<OtherPlayer> players;
  std::mt19937 rng(seed);
  const int n = std::max(count, 0);
  for (int i = 0; i < n; ++i) {
    OtherPlayer p;
    // The "g" prefix keeps these ids apart from the account's own, which starts with "a".
    p.id = "g" + std::to_string(10000000 + static_cast<int>(rng() % 89999999));
    p.name = std::string(kFirstNames[rng() % std::size(kFirstNames)]) + kLastNames[rng() % std::size(kLastNames)];
    if (rng() % 3 == 0) p.name += std::to_string(rng() % 100);
    // Few very high scores, many modest ones.
    const double t = static_cast<double>(i) / std::max(n, 1);
    // The curve depends on the position within the whole list, so another count also changes the
    // scores. With 10 players, the first gets 24000 plus 0 to 24, while the sixth (t = 0.5) gets
    // about 4547 plus the same spread.
    p.kills = static_cast<int64_t>(std::lround(24000.0 * std::pow(1.0 - t, 2.4))) + static_cast<int64_t>(rng() % 25);
    // Headshots are 12% to 41.9% of the kills, so they never exceed them, and the headshot order
    // can differ from the kill order.
    p.headshots = static_cast<int64_t>(std::lround(static_cast<double>(p.kills) * (0.12 + (rng() % 300) / 1000.0)));
    players.push_back(std::move(p));
  }
  return players;
}

// ---- state ---------------------------------------------------------------------------

struct LocalGamesService::State : std::enable_shared_from_this<LocalGamesService::State> {
  std::string dir;
  LocalGamesSettings settings;
  // Opened on first use, so constructing the service touches no file; mutable because const
  // readers may be the ones to open it.
  mutable std::unique_ptr<eng::KeyValueStore> store;
  std::vector<OtherPlayer> others;
  unsigned othersSeed = 0;
  // No valid count matches -1, so the first call to Others() builds the list.
  int othersCount = -1;
  bool signedIn = false;
  int activations = 0;
  int commits = 0;
  // Names opened during this run. Reading and committing demand an entry here as well as the
  // metadata's isOpen flag, so metadata filled in by hand is refused.
  std::map<std::string, bool> openSlots;

  // One queued answer. `due` is in unscaled game seconds, and `seq` rises with each request to
  // settle equal due times.
  struct Pending {
    double due;
    unsigned long seq;
    std::function<void()> fn;
  };
  std::vector<Pending> pending;
  unsigned long seq = 0;
  eng::Ref<eng::GameObject> driver;

  eng::KeyValueStore& Store() const {
    if (!store) store = eng::KeyValueStore::Open((std::filesystem::path(dir) / kFileName).string());
    return *store;
  }
  // Once the driver exists its own world supplies the time, so due times and ticks are measured on
  // the same clock.
  eng::World* World() const {
    if (eng::GameObject* d = driver.get()) return d->world();
    return eng::World::current();
  }
  double Now() const {
    eng::World* w = World();
    // Unscaled time keeps answers coming while the game is paused or slowed down.
    return w ? w->clock().unscaledTime : 0.0;
  }
  // Made on demand, because a service can be constructed before a world is running.
  void EnsureDriver() {
    if (driver) return;
    eng::World* w = eng::World::current();
    if (!w) {
      eng::Log::Error("LocalGamesService: no running world, so no answer can be delivered");
      return;
    }
    eng::GameObject* g = w->CreateObject("LocalGamesService");
    w->DontDestroyOnLoad(g);
    // The driver gets only a weak pointer, so the object in the world does not keep the State
    // alive after the service is gone.
    g->AddComponent<LocalGamesServiceDriver>()->state = weak_from_this();
    driver = eng::Ref<eng::GameObject>(g);
  }
  // The driver is ensured first so that Now() reads its world. Nothing runs from inside this call,
  // even with a delay of 0; the closure waits for a tick.
  void After(float delay, std::function<void()> fn) {
    EnsureDriver();
    pending.push_back({Now() + SafeSeconds(delay), ++seq, std::move(fn)});
  }
  void Answer(std::function<void()> fn) { After(settings.answerDelay, std::move(fn)); }
  void Tick() {
    const double now = Now();
    // Answers not yet due move to the front and stay queued. The due ones are taken out before any
    // of them runs, because a completion may make a new request and so grow `pending`; that new
    // request waits for a later tick.
    auto split = std::stable_partition(pending.begin(), pending.end(), [now](const Pending& p) { return p.due > now; });
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
    pending.erase(split, pending.end());
    // Order follows the due time, then the request. Request 4 due at 0.5 runs before request 3 due
    // at 1.0, even if a long frame makes both ready in the same tick.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Pending& p : due) p.fn();
  }

  // The account: made up once per cloud folder.
  std::string AccountId() const {
    eng::KeyValueStore& s = Store();
    std::string id = s.GetString("account.id", "");
    if (id.empty()) {
      std::random_device rd;
      // The sum lies between 100000000 and 999999999, so a new id is "a" and exactly nine digits.
      // It is stored straight away, since scores and profiles must find the same id in later runs.
      id = "a" + std::to_string(100000000 + rd() % 900000000);
      s.SetString("account.id", id);
    }
    return id;
  }
  std::string AccountName() const {
    eng::KeyValueStore& s = Store();
    // A configured name wins and is also written to the store, so a later run without the setting
    // still shows it. The write is skipped when nothing changed.
    if (!settings.userName.empty()) {
      if (s.GetString("account.name", "") != settings.userName) s.SetString("account.name", settings.userName);
      return settings.userName;
    }
    std::string name = s.GetString("account.name", "");
    if (name.empty()) {
      const std::string id = AccountId();
      // A new account "a123456789" is called "Survivor6789".
      name = "Survivor" + id.substr(id.size() - 4);
      s.SetString("account.name", name);
    }
    return name;
  }
  const std::vector<OtherPlayer>& Others() {
    // The settings can be edited while the service runs, so the cached list is checked against the
    // seed and count it was built from.
    if (othersCount != settings.otherPlayers || othersSeed != settings.seed) {
      others = MakeOtherPlayers(settings.seed, settings.otherPlayers);
      othersCount = settings.otherPlayers;
      othersSeed = settings.seed;
    }
    return others;
  }
  static std::string ScoreKey(const std::string& board) { return "score." + board; }
  // Gives no value for a missing score or one with text after the number. An account without a
  // score is then absent from the ranking instead of standing in it with 0.
  std::optional<int64_t> AccountScore(const std::string& board) const {
    const std::string v = Store().GetString(ScoreKey(board), "");
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return n;
  }
  static std::string SlotKey(const std::string& name, const char* part) { return "slot." + name + "." + part; }

  // The board as the service ranks it: the others and the account's best.
  std::vector<GamesScoreEntry> Ranked(const std::string& boardId) {
    // Any id other than the kill board's is ranked by headshots, so callers must pass one of the
    // two known boards; LoadScores checks this before it asks.
    const bool kills = boardId == kKillBoard;
    std::vector<GamesScoreEntry> entries;
    for (const OtherPlayer& p : Others()) entries.push_back({p.id, kills ? p.kills : p.headshots});
    if (auto own = AccountScore(boardId)) entries.push_back({AccountId(), *own});
    // Equal scores are ordered by id, which keeps places steady between calls. As "a" sorts before
    // "g", the account stands ahead of a rival it ties with.
    std::sort(entries.begin(), entries.end(), [](const GamesScoreEntry& a, const GamesScoreEntry& b) {
      return a.value != b.value ? a.value > b.value : a.userId < b.userId;
    });
    return entries;
  }

  // The service's own leaderboard screen: the top ten of both boards and the
  // account's place, over everything of the game, with a close button.
  static constexpr int kScreenRows = 10;
  eng::Ref<eng::GameObject> boardsScreen;
  std::vector<eng::Ref<eng::Text>> boardLines[2];
  eng::Ref<eng::Text> boardSelf[2];
  void ShowBoardsScreen();
  void BuildBoardsScreen();
};

namespace {
eng::GameObject* Box(eng::World& w, const char* name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size) {
  eng::GameObject* g = w.CreateObject(name, parent);
  auto* rt = eng::RectTransform::Of(g);
  // One point serves as both anchor and pivot, so `pos` is the distance between matching points of
  // parent and box. {1, 1} with {-24, -24} puts the box 24 units in from the parent's top right
  // corner.
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}
eng::Text* Line(eng::GameObject* g, const std::string& s, int size, eng::Color c, eng::TextAnchor a) {
  auto* t = g->AddComponent<eng::Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->alignment = a;
  // Text must not catch the pointer: the mark on the close button covers the button's image, which
  // is what should receive the click.
  t->raycastTarget = false;
  return t;
}
}  // namespace

// Needs the driver's object as parent and does nothing without it. The rows are created empty;
// ShowBoardsScreen fills them on each showing.
void LocalGamesService::State::BuildBoardsScreen() {
  eng::GameObject* parent = driver.get();
  if (!parent) return;
  eng::World& w = *parent->world();
  w.BeginConstruction();
  eng::GameObject* root = w.CreateObject("LocalGamesBoards", parent);
  root->AddComponent<eng::Canvas>()->sortingOrder = 29000;
  auto* scaler = root->AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  eng::GameObject* bg = w.CreateObject("Background", root);
  eng::RectTransform::Of(bg)->StretchToParent();
  bg->AddComponent<eng::Image>()->color = eng::Color(0.02f, 0.05f, 0.04f, 0.96f);
  const eng::Color green(0.35f, 0.85f, 0.5f, 1.f), light(0.88f, 0.92f, 0.9f, 1.f), dim(0.55f, 0.65f, 0.6f, 1.f);
  Line(Box(w, "Title", root, {0.5f, 1}, {0, -20}, {900, 60}), "GAMES SERVICE LEADERBOARDS", 36, green,
       eng::TextAnchor::MiddleCenter);
  const char* heads[2] = {"LIFETIME KILLS", "LIFETIME HEADSHOTS"};
  for (int b = 0; b < 2; ++b) {
    // Columns are 460 wide and centred 250 to either side, so they span -480 to -20 and 20 to 480
    // and leave a gap of 40.
    eng::GameObject* col = Box(w, b ? "Headshots" : "Kills", root, {0.5f, 0.5f}, {b ? 250.f : -250.f, -10}, {460, 560});
    auto* img = col->AddComponent<eng::Image>();
    img->sprite = eng::Sprite::RoundedRect(64, 64, 14, eng::Color::White());
    img->type = eng::Image::Type::Sliced;
    img->color = eng::Color(0.07f, 0.13f, 0.1f, 1.f);
    img->raycastTarget = false;
    Line(Box(w, "Head", col, {0.5f, 1}, {0, -14}, {420, 40}), heads[b], 26, dim, eng::TextAnchor::MiddleCenter);
    // The screen may be built a second time if the first was destroyed. Old references left at the
    // front would then be the ones indexed when the rows are filled.
    boardLines[b].clear();
    // Row 10 starts 442 below the column's top and ends at 482, while the "You" line begins at
    // 504. An eleventh row would end at 524 and overlap it, so raising kScreenRows needs a new
    // layout.
    for (int i = 0; i < kScreenRows; ++i)
      boardLines[b].emplace_back(
          Line(Box(w, "Line", col, {0.5f, 1}, {0, -64.f - 42.f * static_cast<float>(i)}, {420, 40}), "", 24, light,
               eng::TextAnchor::MiddleLeft));
    boardSelf[b] = eng::Ref<eng::Text>(
        Line(Box(w, "You", col, {0.5f, 0}, {0, 16}, {420, 40}), "", 24, green, eng::TextAnchor::MiddleLeft));
  }
  eng::GameObject* close = Box(w, "Button_Close", root, {1, 1}, {-24, -24}, {80, 80});
  auto* ci = close->AddComponent<eng::Image>();
  ci->sprite = eng::Sprite::Circle(128, eng::Color::White());
  ci->color = eng::Color(0.9f, 0.95f, 0.92f, 0.9f);
  // A weak pointer lets the button outlive the service: the click then finds no State and does
  // nothing. Closing merely hides the screen, so the next showing reuses it.
  std::weak_ptr<State> weak = weak_from_this();
  close->AddComponent<eng::Button>()->onClick.AddListener([weak] {
    if (auto s = weak.lock())
      if (eng::GameObject* g = s->boardsScreen.get()) g->SetActive(false);
  });
  eng::GameObject* x = w.CreateObject("Text", close);
  eng::RectTransform::Of(x)->StretchToParent();
  Line(x, "\xC3\x97", 52, eng::Color(0.05f, 0.1f, 0.08f, 1.f), eng::TextAnchor::MiddleCenter);
  w.EndConstruction();
  boardsScreen = eng::Ref<eng::GameObject>(root);
}

// The driver comes first because a new screen is parented to it. Names and rankings are gathered
// afresh each time, so scores that arrived since the last showing appear; an open screen is not
// refreshed by later ones.
void LocalGamesService::State::ShowBoardsScreen() {
  EnsureDriver();
  if (!boardsScreen) BuildBoardsScreen();
  eng::GameObject* screen = boardsScreen.get();
  if (!screen) return;
  std::map<std::string, std::string> names;
  for (const OtherPlayer& p : Others()) names[p.id] = p.name;
  const std::string self = AccountId();
  names[self] = AccountName();
  const char* boards[2] = {kKillBoard, kHeadShotBoard};
  for (int b = 0; b < 2; ++b) {
    const auto ranked = Ranked(boards[b]);
    // Rows beyond the end of a short ranking are blanked, which also clears text left from an
    // earlier showing.
    for (int i = 0; i < kScreenRows; ++i) {
      eng::Text* t = boardLines[b][static_cast<size_t>(i)].get();
      if (!t) continue;
      t->text = static_cast<size_t>(i) < ranked.size()
                    ? eng::Str(i + 1, ".  ", names[ranked[static_cast<size_t>(i)].userId], "  \xC2\xB7  ",
                               ranked[static_cast<size_t>(i)].value)
                    : "";
    }
    // Searches the whole ranking, not just the ten visible rows, so the account can read "You:
    // #57". The iterator distance counts from 0, hence the added 1.
    auto it = std::find_if(ranked.begin(), ranked.end(), [&](const GamesScoreEntry& e) { return e.userId == self; });
    if (eng::Text* t = boardSelf[b].get())
      t->text = it == ranked.end() ? "You: no score yet"
                                   : eng::Str("You: #", it - ranked.begin() + 1, "  \xC2\xB7  ", it->value);
  }
  screen->SetActive(true);
}

void LocalGamesServiceDriver::Update() {
  // The locked pointer holds the State for the entire tick, even if one of the answers destroys
  // the service.
  if (auto s = state.lock()) s->Tick();
}

// ---- the service ---------------------------------------------------------------------------

LocalGamesService::LocalGamesService(std::string cloudDir, LocalGamesSettings settings)
    : state_(std::make_shared<State>()) {
  state_->dir = std::move(cloudDir);
  state_->settings = std::move(settings);
}

LocalGamesService::~LocalGamesService() {
  // The driver object is kept across scene loads, so it has to be removed explicitly. Either
  // reference may already be empty when the world went first.
  if (eng::GameObject* d = state_->driver.get())
    if (eng::World* w = d->world()) w->Destroy(d);
}

// Hands out the live settings: a change affects requests made afterwards, while outcomes already
// decided for queued requests stand.
LocalGamesSettings& LocalGamesService::settings() { return state_->settings; }
const std::string& LocalGamesService::cloudDir() const { return state_->dir; }
int LocalGamesService::commitCount() const { return state_->commits; }
int LocalGamesService::activateCount() const { return state_->activations; }

bool LocalGamesService::IsSupported() const { return state_->settings.supported; }
bool LocalGamesService::HasNetworkConnection() const { return state_->settings.online; }
void LocalGamesService::Activate() { ++state_->activations; }

void LocalGamesService::SignIn(std::function<void(bool, const std::string&)> done) {
  State& s = *state_;
  std::string error;
  // The first matching reason is reported, so an unsupported device that is also offline says it
  // is unsupported.
  if (!s.settings.supported)
    error = "the games service is not available on this device";
  else if (!s.settings.online)
    error = "no network connection";
  else if (s.settings.refuseSignIn)
    error = "the player declined to sign in";
  // State owns the queue, so a closure holding a shared pointer back to it would form a cycle and
  // neither would be freed. The other requests capture it weakly for the same reason.
  std::weak_ptr<State> weak = state_;
  s.Answer([weak, error, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    if (error.empty()) {
      // Called for its side effect: the first successful sign-in creates the account. The flag is
      // set before the completion runs, so the completion can already ask for UserId().
      st->AccountId();
      st->signedIn = true;
    }
    if (done) done(error.empty(), error);
  });
}

// Takes effect at once and changes only this flag; the stored account, scores and slots remain.
void LocalGamesService::SignOut() { state_->signedIn = false; }
bool LocalGamesService::IsSignedIn() const { return state_->signedIn; }
std::string LocalGamesService::UserId() const { return state_->signedIn ? state_->AccountId() : std::string(); }
std::string LocalGamesService::UserName() const { return state_->signedIn ? state_->AccountName() : std::string(); }

void LocalGamesService::ReportScore(const std::string& boardId, int64_t value, std::function<void(bool)> done) {
  State& s = *state_;
  // Fixed at the time of the call, so signing out during the delay does not turn an accepted
  // report into a failure.
  const bool ok = s.signedIn && s.settings.online && (boardId == kKillBoard || boardId == kHeadShotBoard);
  std::weak_ptr<State> weak = state_;
  s.Answer([weak, ok, boardId, value, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    // A board keeps each player's best.
    if (ok && (!st->AccountScore(boardId) || *st->AccountScore(boardId) < value))
      st->Store().SetString(State::ScoreKey(boardId), std::to_string(value));
    // Success means the report was accepted, not that the board changed: with 120 stored, a report
    // of 90 leaves 120 and still answers true.
    if (done) done(ok);
  });
}

void LocalGamesService::LoadScores(const std::string& boardId,
                                   std::function<void(bool, std::vector<GamesScoreEntry>)> done) {
  State& s = *state_;
  const bool ok = s.signedIn && s.settings.online && (boardId == kKillBoard || boardId == kHeadShotBoard);
  std::weak_ptr<State> weak = state_;
  s.Answer([weak, ok, boardId, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    std::vector<GamesScoreEntry> entries;
    if (ok) {
      // Ranked when answered rather than when asked, so a report made just before, with the same
      // delay, is already counted.
      entries = st->Ranked(boardId);
      if (entries.size() > static_cast<size_t>(std::max(st->settings.topCount, 0)))
        entries.resize(static_cast<size_t>(std::max(st->settings.topCount, 0)));
    }
    if (done) done(ok, std::move(entries));
  });
}

void LocalGamesService::LoadUsers(const std::vector<std::string>& ids,
                                  std::function<void(std::vector<GamesUserProfile>)> done) {
  State& s = *state_;
  const bool ok = s.signedIn && s.settings.online;
  std::weak_ptr<State> weak = state_;
  s.Answer([weak, ok, ids, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    std::vector<GamesUserProfile> users;
    if (ok) {
      std::map<std::string, std::string> names;
      for (const OtherPlayer& p : st->Others()) names[p.id] = p.name;
      const std::string self = st->AccountId();
      // Keeps the order and number of the requested ids, repeats included; an unknown id gets the
      // name "?". A failed request answers with an empty list instead.
      for (const std::string& id : ids) {
        auto it = names.find(id);
        users.push_back({id, id == self ? st->AccountName() : (it != names.end() ? it->second : std::string("?"))});
      }
    }
    if (done) done(std::move(users));
  });
}

void LocalGamesService::ShowLeaderboardUI() {
  if (!state_->signedIn) return;
  state_->ShowBoardsScreen();
}

bool LocalGamesService::isShowingBoards() const {
  const eng::GameObject* g = state_->boardsScreen.get();
  return g && g->activeSelf();
}

// The data source and conflict policy are ignored: there is a single local copy of a slot, so
// nothing can conflict.
void LocalGamesService::OpenSavedGame(const std::string& name, SavedGameDataSource, SavedGameConflictPolicy,
                                      std::function<void(SavedGameStatus, SavedGameMetadata)> done) {
  State& s = *state_;
  SavedGameStatus status = SavedGameStatus::Success;
  if (!s.signedIn)
    status = SavedGameStatus::AuthenticationError;
  else if (!s.settings.online)
    status = SavedGameStatus::NetworkError;
  else if (name.empty() || name.size() > 100)
    status = SavedGameStatus::BadInputError;
  std::weak_ptr<State> weak = state_;
  s.Answer([weak, status, name, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    // On a failure the caller receives this blank metadata with isOpen false, which later reads
    // and commits refuse.
    SavedGameMetadata meta;
    if (status == SavedGameStatus::Success) {
      meta.filename = name;
      meta.description = st->Store().GetString(State::SlotKey(name, "description"), "");
      meta.isOpen = true;
      st->openSlots[name] = true;
    }
    if (done) done(status, meta);
  });
}

// Whether the slot may be read is decided now, but its bytes are fetched when the answer runs, so
// a commit landing in between is seen.
void LocalGamesService::ReadSavedGame(const SavedGameMetadata& slot,
                                      std::function<void(SavedGameStatus, std::optional<std::string>)> done) {
  State& s = *state_;
  SavedGameStatus status = SavedGameStatus::Success;
  if (!s.signedIn)
    status = SavedGameStatus::AuthenticationError;
  else if (!s.settings.online)
    status = SavedGameStatus::NetworkError;
  else if (!slot.isOpen || !s.openSlots.count(slot.filename))
    status = SavedGameStatus::BadInputError;
  std::weak_ptr<State> weak = state_;
  const std::string name = slot.filename;
  s.Answer([weak, status, name, done = std::move(done)] {
    auto st = weak.lock();
    if (!st) return;
    std::optional<std::string> bytes;
    if (status == SavedGameStatus::Success) {
      eng::KeyValueStore& store = st->Store();
      // A slot that was opened but never written reads as zero bytes.
      bytes = store.GetString(State::SlotKey(name, "data"), "");
      // Simulates a broken save without touching the stored one: 101 bytes come back as the first
      // 50, and an empty slot yields an unfinished piece of JSON, so there is something that fails
      // to parse.
      if (st->settings.damagedSlot)
        bytes = bytes->empty() ? std::string("{\"SavedDataVersion\":") : bytes->substr(0, bytes->size() / 2);
    }
    if (done) done(status, std::move(bytes));
  });
}

void LocalGamesService::CommitSavedGame(const SavedGameMetadata& slot, const std::string& description,
                                        const std::string& bytes,
                                        std::function<void(SavedGameStatus, SavedGameMetadata)> done) {
  State& s = *state_;
  SavedGameStatus status = SavedGameStatus::Success;
  if (!s.signedIn)
    status = SavedGameStatus::AuthenticationError;
  else if (!s.settings.online)
    status = SavedGameStatus::NetworkError;
  else if (!slot.isOpen || !s.openSlots.count(slot.filename))
    status = SavedGameStatus::BadInputError;
  else if (s.settings.failCommit)
    status = SavedGameStatus::InternalError;
  float delay = s.settings.answerDelay;
  // Each commit takes one scripted delay, even a commit that is going to fail. With {2, 0.5}, two
  // commits made together land in reverse order, and the first one's bytes are what the slot
  // finally holds.
  if (!s.settings.commitDelays.empty()) {
    delay = s.settings.commitDelays.front();
    s.settings.commitDelays.erase(s.settings.commitDelays.begin());
  }
  std::weak_ptr<State> weak = state_;
  SavedGameMetadata meta = slot;
  // The closure is mutable because it updates its own copy of the metadata with the new
  // description; on a failure the slot's old description is returned.
  s.After(delay, [weak, status, meta, description, bytes, done = std::move(done)]() mutable {
    auto st = weak.lock();
    if (!st) return;
    // The commit lands when it is answered: the slot then holds exactly these bytes.
    if (status == SavedGameStatus::Success) {
      eng::KeyValueStore& store = st->Store();
      store.SetString(State::SlotKey(meta.filename, "description"), description);
      store.SetString(State::SlotKey(meta.filename, "data"), bytes);
      ++st->commits;
      meta.description = description;
    }
    if (done) done(status, meta);
  });
}

// Looks straight into the store, with no sign-in, delay or simulated damage. Checking for the key
// separates a slot never written (no value) from one committed with zero bytes (an empty string).
std::optional<std::string> LocalGamesService::SlotBytes(const std::string& name) const {
  eng::KeyValueStore& store = state_->Store();
  const std::string key = State::SlotKey(name, "data");
  if (!store.HasKey(key)) return std::nullopt;
  return store.GetString(key, "");
}

void LocalGamesServiceDriver::Reflect(eng::ComponentRegistry& r) {
  r.Register<LocalGamesServiceDriver>("LocalGamesServiceDriver");
}

}  // namespace outbreak
