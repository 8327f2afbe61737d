#pragma once
// Recorded runs (--record, --replay, --timedemo).
//
// A demo holds what a run needs to be played again exactly: the seed, the
// scene and level, the fixed step, the automatic player's and --press
// settings, the saved game it started from, every input event the window
// delivered with the frame it arrived in, and the content's identity. A
// replay starts from a copy of that saved game in memory (the player's own
// save is never touched), feeds the same events on the same frames and
// checks a fingerprint of the world every half second against the one
// recorded, so a replay that goes its own way says where.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/store/KeyValueStore.h"

namespace eng {
class World;
class Window;
class InputSystem;
}  // namespace eng

namespace outbreak {

using DemoEntry = eng::StoredValue;  // one value of the saved game

struct Demo {
  static constexpr int kVersion = 1;
  static constexpr long kCheckEvery = 30;  // frames between world fingerprints

  std::string content;  // ContentIdentity() of the recording
  unsigned seed = 0;
  std::string scene;  // empty: the first scene
  int level = -1;
  float fixedDt = 1.f / 60.f;
  bool autoplay = false;
  std::vector<std::string> press;
  std::string lang;
  int width = 1280, height = 720;
  std::vector<DemoEntry> archive;
  std::vector<std::pair<long, eng::InputEvent>> inputs;  // frame index, event
  std::vector<std::pair<long, uint64_t>> checks;         // frame index, WorldFingerprint
  long frames = 0;
  std::string report;  // the recorded run's report (JSON), for comparison

  std::string ToJson() const;
  // Null with *error set when the text is not a demo this build can play.
  static std::optional<Demo> Parse(const std::string& text, std::string* error);
  static std::optional<Demo> Load(const std::string& path, std::string* error);
  bool Save(const std::string& path, std::string* error) const;
};

// A hash of every file of the content folder (demos and notes aside), so a
// demo recorded on other maps or tuning is refused instead of going its own way.
std::string ContentIdentity();

// The saved game as entries, and back into the installed store.
std::vector<DemoEntry> ArchiveEntries();
void RestoreArchive(const std::vector<DemoEntry>& entries);

// Positions and rotations of every live object, in world order.
uint64_t WorldFingerprint(const eng::World& world);

// Wall-clock frame times of a timedemo and its summary line.
class FrameTimer {
 public:
  void Add(double seconds) { frames_.push_back(seconds); }
  // Processor time of the whole process (every thread, the software
  // rasteriser's too) while the frames ran: steadier than the wall clock on a
  // busy machine.
  void AddCpu(double seconds) { cpu_ += seconds; }
  double cpuSeconds() const { return cpu_; }
  size_t count() const { return frames_.size(); }
  // "timedemo: N frames, S s, F fps (p50 A ms, p95 B ms, max C ms)"
  std::string Line() const;

 private:
  std::vector<double> frames_;
  double cpu_ = 0;
};

// The demo shipped with the game, played by --timedemo without a file.
std::string DefaultDemoPath();

struct LaunchOptions;

// What --record, --replay and --timedemo add to a run.
class ReplaySession {
 public:
  enum class Mode { Record, Replay, Timedemo };

  // Null when the options ask for none of them. For a replay it loads the demo,
  // checks its content and takes its settings into `options`; on failure it
  // returns null with *error set (and *failed true).
  static std::unique_ptr<ReplaySession> Prepare(LaunchOptions& options, bool* failed, std::string* error);
  ~ReplaySession();

  Mode mode() const { return mode_; }
  bool playsBack() const { return mode_ != Mode::Record; }
  long frames() const { return demo_.frames; }

  // Replays: a store in memory holding the recorded saved game (the player's
  // own save is not touched). Records: the saved game as the run starts.
  void InstallArchive();
  // Records take the window's events on their way to the input; replays shut
  // the live input out.
  void Attach(eng::Window* window, eng::InputSystem* input);
  void BeforeFrame(long frame, eng::InputSystem* input);
  void AfterFrame(long frame, const eng::World& world, double wallSeconds);
  // Writes the demo, or says how the replay compares with the recording; the
  // timedemo line comes last.
  bool Finish(const std::string& reportJson);

 private:
  ReplaySession() = default;
  Mode mode_ = Mode::Record;
  std::string path_;
  Demo demo_;
  long currentFrame_ = 0;
  size_t nextInput_ = 0;
  size_t nextCheck_ = 0;
  long firstMismatch_ = -1;
  double lastCpu_ = -1;
  FrameTimer timer_;
};

}  // namespace outbreak
