/*
 * Records a run into a JSON demo and plays one back, checking that the second run goes the same
 * way. Prepare comes first, as it fills in or overrides the launch options the run will use; the
 * saved game is then captured or replaced before play. During the run, BeforeFrame sets the frame
 * number that stamps recorded events, or feeds the events due on playback, and AfterFrame takes or
 * compares a hash of the world at regular frames. Finish writes the demo, or prints how the
 * playback compared. Playback relies on the same content, seed, fixed step and saved game, so
 * Prepare refuses a demo whose content hash differs.
 */
#include "game/run/Replay.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "game/run/CommandLine.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"

namespace outbreak {

namespace {

// Parse refuses a file whose "format" field is not exactly this text.
constexpr const char* kFormat = "outbreak-demo";

// FNV-1a: each byte is xored in before the multiplication. The running hash is passed in and
// returned, so several pieces can be chained into one value, beginning with kFnvStart.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

// Processor time used by all threads of the process together, so between two readings it can grow
// by more than the wall clock does. Callers use the difference of two readings.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Zero-padded to 16 lowercase digits, the form ParseHex reads back; the buffer has one more place
// for the terminating null.
std::string Hex(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Takes 1 to 16 digits, which is what fits in 64 bits, and lowercase letters only. "1f" gives 1 *
// 16 + 15 = 31. On failure out may hold a partial value, so use it only after true.
bool ParseHex(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 16) return false;
  out = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    out = out * 16 + static_cast<uint64_t>(d);
  }
  return true;
}

// Events as short arrays: [frame, type, key, button, finger, axis, x, y, dx, dy, value, text].
eng::Json EventJson(long frame, const eng::InputEvent& e) {
  eng::Json a = eng::Json::Array();
  a.Push(static_cast<int64_t>(frame));
  a.Push(static_cast<int>(e.type));
  a.Push(e.key);
  a.Push(e.button);
  a.Push(static_cast<int64_t>(e.fingerId));
  a.Push(e.axis);
  // Floats go as their bits, so a replay gets exactly the numbers recorded.
  for (float f : {e.x, e.y, e.dx, e.dy, e.value}) a.Push(static_cast<int64_t>(std::bit_cast<uint32_t>(f)));
  a.Push(e.text);
  return a;
}

// Reads the array in the order EventJson writes it; a change to one needs the same change in the
// other. On false, frame and e may be partly filled and must be dropped.
bool EventFromJson(const eng::Json& a, long& frame, eng::InputEvent& e) {
  if (!a.isArray() || a.size() != 12) return false;
  for (size_t i = 0; i < 11; ++i)
    if (!a[i].isInt()) return false;
  if (!a[11].isString()) return false;
  frame = static_cast<long>(a[0].asInt64());
  int type = a[1].asInt();
  // FocusGained is the highest type accepted, so an event type placed after it would be refused
  // until this bound moves.
  if (frame < 0 || type < 0 || type > static_cast<int>(eng::InputEventType::FocusGained)) return false;
  e.type = static_cast<eng::InputEventType>(type);
  e.key = a[2].asInt();
  e.button = a[3].asInt();
  e.fingerId = a[4].asInt64();
  e.axis = a[5].asInt();
  float* f[5] = {&e.x, &e.y, &e.dx, &e.dy, &e.value};
  for (int k = 0; k < 5; ++k) {
    int64_t bits = a[6 + k].asInt64();
    if (bits < 0 || bits > 0xffffffffll) return false;
    *f[k] = std::bit_cast<float>(static_cast<uint32_t>(bits));
    // Four bytes can also spell infinity or NaN, which must not reach the input system as a
    // coordinate or value.
    if (!std::isfinite(*f[k])) return false;
  }
  e.text = a[11].asString();
  return true;
}

}  // namespace

std::string Demo::ToJson() const {
  eng::Json o = eng::Json::Object();
  o.Set("format", kFormat);
  o.Set("version", kVersion);
  o.Set("content", content);
  o.Set("seed", static_cast<int64_t>(seed));
  o.Set("scene", scene);
  o.Set("level", level);
  // The step is written twice: Parse reads the bits, and the plain number is there for people.
  // 1/60 is stored as 1015580809, which gives back exactly the same float; editing fixed_dt alone
  // changes nothing.
  o.Set("fixed_dt_bits", static_cast<int64_t>(std::bit_cast<uint32_t>(fixedDt)));
  o.Set("fixed_dt", fixedDt);
  o.Set("autoplay", autoplay);
  eng::Json pr = eng::Json::Array();
  for (const auto& p : press) pr.Push(p);
  o.Set("press", std::move(pr));
  o.Set("lang", lang);
  o.Set("width", width);
  o.Set("height", height);
  eng::Json ar = eng::Json::Array();
  // Each saved value becomes [key, tag, value], where the tag "i", "f" or "s" tells Parse which
  // type to restore.
  for (const DemoEntry& e : archive) {
    eng::Json v = eng::Json::Array();
    v.Push(e.key);
    switch (e.kind) {
      case DemoEntry::Kind::Int:
        v.Push("i");
        v.Push(e.i);
        break;
      case DemoEntry::Kind::Float:
        v.Push("f");
        v.Push(static_cast<int64_t>(std::bit_cast<uint32_t>(e.f)));
        break;
      case DemoEntry::Kind::Text:
        v.Push("s");
        v.Push(e.s);
        break;
    }
    ar.Push(std::move(v));
  }
  o.Set("archive", std::move(ar));
  o.Set("frames", static_cast<int64_t>(frames));
  eng::Json in = eng::Json::Array();
  for (const auto& [frame, e] : inputs) in.Push(EventJson(frame, e));
  o.Set("inputs", std::move(in));
  eng::Json ch = eng::Json::Array();
  // The hashes go as hex text because a 64-bit unsigned value can be too large for the signed
  // integers used elsewhere in the file.
  for (const auto& [frame, h] : checks) {
    eng::Json c = eng::Json::Array();
    c.Push(static_cast<int64_t>(frame));
    c.Push(Hex(h));
    ch.Push(std::move(c));
  }
  o.Set("checks", std::move(ch));
  o.Set("report", report);
  return o.Dump(1) + "\n";
}

// Stops at the first problem and returns nothing, with the reason in error if the caller gave one.
// Required numbers default to a value that their own check refuses, so a missing field fails like
// a bad one.
std::optional<Demo> Demo::Parse(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Demo> {
    if (error) *error = why;
    return std::nullopt;
  };
  eng::JsonError je;
  std::optional<eng::Json> doc = eng::Json::Parse(text, &je);
  if (!doc || !doc->isObject()) return fail("not a demo file (" + je.ToString() + ")");
  const eng::Json& o = *doc;
  if (o.GetString("format") != kFormat) return fail("not a demo file");
  if (o.GetInt("version", -1) != kVersion)
    return fail(eng::Str("demo version ", o.GetInt("version", -1), " (this build plays version ", kVersion, ")"));
  Demo d;
  d.content = o.GetString("content");
  int64_t seed = o.GetInt64("seed", -1);
  if (seed < 0 || seed > 0xffffffffll) return fail("bad seed");
  d.seed = static_cast<unsigned>(seed);
  d.scene = o.GetString("scene");
  d.level = o.GetInt("level", -1);
  int64_t dtBits = o.GetInt64("fixed_dt_bits", -1);
  if (dtBits < 0 || dtBits > 0xffffffffll) return fail("bad fixed step");
  d.fixedDt = std::bit_cast<float>(static_cast<uint32_t>(dtBits));
  // The step must be above 0 and at most 1 second. The finite test comes first because NaN would
  // pass both comparisons.
  if (!std::isfinite(d.fixedDt) || d.fixedDt <= 0 || d.fixedDt > 1) return fail("bad fixed step");
  d.autoplay = o.GetBool("autoplay");
  for (const eng::Json& p : o["press"].items())
    if (p.isString()) d.press.push_back(p.asString());
  d.lang = o.GetString("lang");
  // A size out of range is pulled in and does not fail the demo: a width of 100 becomes 160, and a
  // missing one becomes 1280.
  d.width = std::clamp(o.GetInt("width", 1280), 160, 16384);
  d.height = std::clamp(o.GetInt("height", 720), 120, 16384);
  for (const eng::Json& v : o["archive"].items()) {
    if (!v.isArray() || v.size() != 3 || !v[0].isString() || !v[1].isString()) return fail("bad saved-game entry");
    DemoEntry e;
    e.key = v[0].asString();
    std::string k = v[1].asString();
    if (k == "i" && v[2].isInt()) {
      e.kind = DemoEntry::Kind::Int;
      e.i = v[2].asInt();
    } else if (k == "f" && v[2].isInt()) {
      e.kind = DemoEntry::Kind::Float;
      e.f = std::bit_cast<float>(static_cast<uint32_t>(v[2].asInt64()));
    } else if (k == "s" && v[2].isString()) {
      e.kind = DemoEntry::Kind::Text;
      e.s = v[2].asString();
    } else {
      return fail("bad saved-game entry '" + e.key + "'");
    }
    d.archive.push_back(std::move(e));
  }
  d.frames = static_cast<long>(o.GetInt64("frames", 0));
  if (d.frames <= 0) return fail("the demo has no frames");
  for (const eng::Json& a : o["inputs"].items()) {
    long frame = 0;
    eng::InputEvent e;
    if (!EventFromJson(a, frame, e)) return fail("bad input event");
    // BeforeFrame walks the events with a single forward cursor, so frame numbers may repeat but
    // not go back.
    if (!d.inputs.empty() && frame < d.inputs.back().first) return fail("input events out of order");
    d.inputs.emplace_back(frame, std::move(e));
  }
  for (const eng::Json& c : o["checks"].items()) {
    uint64_t h = 0;
    if (!c.isArray() || c.size() != 2 || !c[0].isInt() || !c[1].isString() || !ParseHex(c[1].asString(), h))
      return fail("bad world check");
    d.checks.emplace_back(static_cast<long>(c[0].asInt64()), h);
  }
  d.report = o.GetString("report");
  return d;
}

// Read in binary so the text reaches Parse unchanged. Parse knows nothing of the file, so its
// reason gets the path put in front here.
std::optional<Demo> Demo::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "can't open '" + path + "'";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  std::string why;
  auto d = Parse(ss.str(), &why);
  if (!d && error) *error = "'" + path + "': " + why;
  return d;
}

bool Demo::Save(const std::string& path, std::string* error) const {
  // Written beside and moved in place: a run killed mid-write leaves no half demo.
  std::string tmp = path + ".part";
  {
    // The inner block closes the stream before the rename, so the file is complete under its
    // temporary name first.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (f) f << ToJson();
    if (!f) {
      if (error) *error = "can't write '" + path + "'";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    if (error) *error = "can't write '" + path + "'";
    return false;
  }
  return true;
}

// Hashes the relative name and the bytes of each content file, so a renamed, added, removed or
// edited file gives another identity. Prepare compares it with the one stored in the demo.
std::string ContentIdentity() {
  namespace fs = std::filesystem;
  fs::path root = eng::Content::Root();
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), root, ec).generic_string();
    // Demos and notes for people are not what a match plays on.
    if (ec || rel.rfind("demos/", 0) == 0 || it->path().extension() == ".md") continue;
    files.push_back(rel);
  }
  // Directory order is unspecified and may differ between machines, and the hash depends on order.
  std::sort(files.begin(), files.end());
  uint64_t h = kFnvStart;
  std::vector<char> buf;
  for (const std::string& rel : files) {
    // The extra byte is the string's terminating null. It separates name from contents: without
    // it, file "ab" holding "c" would hash like file "a" holding "bc".
    h = Fnv(h, rel.data(), rel.size() + 1);
    std::ifstream f(root / rel, std::ios::binary);
    buf.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    h = Fnv(h, buf.data(), buf.size());
  }
  return Hex(h);
}

std::vector<DemoEntry> ArchiveEntries() { return eng::Prefs::Get().Entries(); }

// Writes into the current store and removes nothing from it, so an exact copy needs an empty store
// first, as InstallArchive provides.
void RestoreArchive(const std::vector<DemoEntry>& entries) {
  eng::KeyValueStore& s = eng::Prefs::Get();
  for (const DemoEntry& e : entries) {
    switch (e.kind) {
      case DemoEntry::Kind::Int: s.SetInt(e.key, e.i); break;
      case DemoEntry::Kind::Float: s.SetFloat(e.key, e.f); break;
      case DemoEntry::Kind::Text: s.SetString(e.key, e.s); break;
    }
  }
}

// Hashes the raw bytes of position and rotation, so the smallest difference in a float changes the
// result. The order of world.objects() counts too: the same objects listed in another order give
// another hash.
uint64_t WorldFingerprint(const eng::World& world) {
  uint64_t h = kFnvStart;
  for (const auto& o : world.objects()) {
    if (!o->IsAlive() || o->destroyQueued() || !o->activeSelf()) continue;
    const eng::Transform* t = o->transform();
    if (t->parent()) continue;  // roots carry the characters; their parts follow animation
    h = Fnv(h, &t->localPosition, sizeof(t->localPosition));
    h = Fnv(h, &t->localRotation, sizeof(t->localRotation));
  }
  return h;
}

// Each percentile picks one measured frame, without interpolation: with 10 frames, p50 takes index
// 5 and p95 index 9, the slowest. The rate is frames over total time, so frames of 10 ms and 30 ms
// give 2 / 0.04 = 50 fps. With no frames all figures are 0.
std::string FrameTimer::Line() const {
  std::vector<double> ms;
  ms.reserve(frames_.size());
  double total = 0;
  for (double s : frames_) {
    ms.push_back(s * 1000.0);
    total += s;
  }
  std::sort(ms.begin(), ms.end());
  auto pick = [&](double q) {
    return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  double fps = total > 0 ? static_cast<double>(frames_.size()) / total : 0.0;
  char line[200];
  std::snprintf(line, sizeof line, "timedemo: %zu frames, %.2f s, %.1f fps (p50 %.2f ms, p95 %.2f ms, max %.2f ms)",
                frames_.size(), total, fps, pick(0.5), pick(0.95), ms.empty() ? 0.0 : ms.back());
  return line;
}

// Returns null in two cases, told apart by failed: no recording or playback was asked for, or the
// demo could not be used. It changes o, so the options must not be acted on before this call.
// Recording wins if playback is asked for as well.
std::unique_ptr<ReplaySession> ReplaySession::Prepare(LaunchOptions& o, bool* failed, std::string* error) {
  *failed = false;
  if (o.recordFile.empty() && o.replayFile.empty() && !o.timedemo) return nullptr;
  std::unique_ptr<ReplaySession> s(new ReplaySession());
  if (!o.recordFile.empty()) {
    s->mode_ = Mode::Record;
    s->path_ = o.recordFile;
    Demo& d = s->demo_;
    // A recording runs on fixed steps and a known seed, or it could not be repeated.
    if (o.fixedDt <= 0) o.fixedDt = 1.f / 60.f;
    // The chosen seed is stored back in o, so the run and the demo share it. A seed given by the
    // caller is kept, even 0.
    if (!o.seed)
      o.seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    d.content = ContentIdentity();
    d.seed = *o.seed;
    d.scene = o.scene;
    d.level = o.level;
    d.fixedDt = o.fixedDt;
    d.autoplay = o.autoplay;
    d.press = o.press;
    d.lang = o.lang;
    d.width = o.width;
    d.height = o.height;
    return s;
  }
  s->mode_ = o.timedemo ? Mode::Timedemo : Mode::Replay;
  s->path_ = o.replayFile.empty() ? DefaultDemoPath() : o.replayFile;
  std::string why;
  std::optional<Demo> d = Demo::Load(s->path_, &why);
  if (!d) {
    *failed = true;
    if (error) *error = "can't play the demo: " + why;
    return nullptr;
  }
  std::string ours = ContentIdentity();
  if (d->content != ours) {
    *failed = true;
    if (error)
      *error = "the demo '" + s->path_ + "' was recorded with other game content (" + d->content + ", this game's is " +
               ours + "); it can't be replayed";
    return nullptr;
  }
  // The demo's settings replace those from the command line, because a different seed, scene or
  // step would make another run.
  o.seed = d->seed;
  o.scene = d->scene;
  o.level = d->level;
  o.fixedDt = d->fixedDt;
  o.autoplay = d->autoplay;
  o.press = d->press;
  o.lang = d->lang;
  o.width = d->width;
  o.height = d->height;
  // --frames may stop it early.
  if (o.frames < 0 || o.frames > d->frames) o.frames = d->frames;
  s->demo_ = std::move(*d);
  return s;
}

ReplaySession::~ReplaySession() = default;

// Call this before the run reads or changes the saved game. A recording notes the entries as they
// stand at the start. Playback first installs an empty in-memory store, so the demo's entries and
// later changes do not go into the player's own store.
void ReplaySession::InstallArchive() {
  if (mode_ == Mode::Record) {
    demo_.archive = ArchiveEntries();
    return;
  }
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  RestoreArchive(demo_.archive);
}

// The recording callback keeps this session and the input pointer, so both must outlive its use by
// the window. Events are stamped and then passed on, so the game still reacts to them. On playback
// the window's own events are dropped, or they would mix with the recorded ones.
void ReplaySession::Attach(eng::Window* window, eng::InputSystem* input) {
  if (!window) return;
  if (mode_ == Mode::Record) {
    window->SetEventCallback([this, input](const eng::InputEvent& e) {
      demo_.inputs.emplace_back(currentFrame_, e);
      if (input) input->Feed(e);
    });
  } else {
    window->SetEventCallback([](const eng::InputEvent&) {});
  }
}

// Must run before the frame's input is used. Feeds all events stamped with this frame or an
// earlier one, in recorded order; the cursor moves on even without an input system.
void ReplaySession::BeforeFrame(long frame, eng::InputSystem* input) {
  currentFrame_ = frame;
  if (mode_ == Mode::Record) return;
  while (nextInput_ < demo_.inputs.size() && demo_.inputs[nextInput_].first <= frame) {
    if (input) input->Feed(demo_.inputs[nextInput_].second);
    ++nextInput_;
  }
}

void ReplaySession::AfterFrame(long frame, const eng::World& world, double wallSeconds) {
  if (mode_ == Mode::Timedemo) {
    timer_.Add(wallSeconds);
    double cpu = ProcessCpuSeconds();
    // The first frame has no earlier reading to subtract, so n frames give n - 1 processor
    // intervals.
    if (lastCpu_ >= 0) timer_.AddCpu(cpu - lastCpu_);
    lastCpu_ = cpu;
  }
  // Hashing is done only at the end of each group of kCheckEvery frames. If that were 60, frames
  // 59, 119 and so on would be checked.
  if ((frame + 1) % Demo::kCheckEvery != 0) return;
  uint64_t h = WorldFingerprint(world);
  if (mode_ == Mode::Record) {
    demo_.checks.emplace_back(frame, h);
    return;
  }
  while (nextCheck_ < demo_.checks.size() && demo_.checks[nextCheck_].first < frame) ++nextCheck_;
  // Only the first mismatch is kept and logged, as later frames usually differ once the runs have
  // parted. A frame with no recorded hash is not compared.
  if (nextCheck_ < demo_.checks.size() && demo_.checks[nextCheck_].first == frame &&
      demo_.checks[nextCheck_].second != h && firstMismatch_ < 0) {
    firstMismatch_ = frame;
    eng::Log::Warning(eng::Str("Replay: the world differs from the recording from frame ", frame, " on"));
  }
}

// False means a recording could not be saved. A playback that went differently is only printed,
// and still returns true.
bool ReplaySession::Finish(const std::string& reportJson) {
  if (mode_ == Mode::Record) {
    demo_.frames = currentFrame_ + 1;
    demo_.report = reportJson;
    std::string err;
    if (!demo_.Save(path_, &err)) {
      eng::Log::Error("Recording not saved: " + err);
      return false;
    }
    eng::Log::Info(eng::Str("Recorded ", demo_.frames, " frames to ", path_));
    return true;
  }
  // Frames count from 0, so a last frame of 99 means 100 played. A playback stopped early is
  // reported as partial and its report is not compared, since the recorded one covers the full
  // run.
  const long played = currentFrame_ + 1;
  if (played < demo_.frames) {
    std::printf(
        "replay: %ld of %ld frames played%s\n", played, demo_.frames,
        firstMismatch_ >= 0 ? eng::Str(", different from the recording from frame ", firstMismatch_).c_str() : "");
  } else if (firstMismatch_ < 0 && reportJson == demo_.report) {
    std::printf("replay: the same run as recorded (%ld frames)\n", demo_.frames);
  } else {
    std::printf("replay: this run went differently from the recording%s\n  recorded: %s  replayed: %s",
                firstMismatch_ >= 0 ? eng::Str(" (from frame ", firstMismatch_, ")").c_str() : "", demo_.report.c_str(),
                reportJson.c_str());
  }
  if (mode_ == Mode::Timedemo) {
    // Divides by one less than the frame count to match the intervals AfterFrame collected; with a
    // single frame there is none, and the line is left out.
    if (timer_.count() > 1)
      std::printf("timedemo: %.2f ms of processor time a frame (all threads)\n",
                  timer_.cpuSeconds() * 1000.0 / static_cast<double>(timer_.count() - 1));
    std::printf("%s\n", timer_.Line().c_str());
  }
  std::fflush(stdout);
  return true;
}

// Lies under "demos", which ContentIdentity skips, so adding or replacing this demo does not
// change the identity it is checked against.
std::string DefaultDemoPath() {
  return (std::filesystem::path(eng::Content::Root()) / "demos" / "teamfight.demo").string();
}

}  // namespace outbreak
