#pragma once
// Scenes by name, loaded now or in the background, switched at a safe point.
//
//   auto& scenes = SceneManager::Install(world);
//   scenes.Register("Start");                                   // content/scenes/Start.json
//   scenes.Register("Bench", [](World& w) { ...create objects... });
//   auto op = scenes.LoadSceneAsync("ZombieNormal1");
//   op->allowSceneActivation = false;
//   ... every frame: bar = op->progress();  (0..0.9 while preparing)
//   op->allowSceneActivation = true;           // switches at the end of that frame
//
// A scene file is {"objects": [ ...objects as in a template... ], "settings": {...}};
// references between its objects are paths from a root object ("Player/Camera").
// Preparing a file scene (reading, parsing, checking every object and the
// templates it uses) runs on a worker thread; creating the objects runs on the
// main thread at the end of a frame: World::BeginScene (every object not kept
// with DontDestroyOnLoad goes), the objects are built in one construction
// scope (Awake and OnEnable run once every field is set), then
// World::NotifySceneActivated and the scene-activated listeners. Objects a
// builder function creates wake the same way, when the builder returns.
// Scene switches must not add or remove engine systems.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Json.h"

namespace eng {

struct ObjectTree;

class AsyncOperation {
 public:
  // 0 .. 0.9 while preparing, 0.9 when ready and waiting, 1 once active.
  float progress() const { return progress_.load(std::memory_order_acquire); }
  // True once the scene is active, or the load failed.
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return sceneName_; }
  // Activation waits while this is false (the scene stays prepared).
  bool allowSceneActivation = true;

  // Blocks until preparation has finished (for tools and tests); false when it failed.
  bool WaitUntilPrepared() const;

 private:
  friend class SceneManager;
  std::string sceneName_;
  std::atomic<float> progress_{0.f};
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  // Written by the worker, read on the main thread once `prepared_` is set.
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  bool prepared_ = false;
  std::string prepareError_;
  std::shared_ptr<ObjectTree> tree_;
  Json settings_;
  std::atomic<bool> cancel_{false};
};

class SceneManager : public EngineSystem {
 public:
  using Builder = std::function<void(World&)>;
  using Listener = std::function<void(const std::string& sceneName)>;

  explicit SceneManager(World& world);
  ~SceneManager() override;

  // The world's scene manager, creating and adding it when missing.
  static SceneManager& Install(World& world);
  // The scene manager of the current world, or nullptr.
  static SceneManager* current();

  // A scene read from content/scenes/<name>.json.
  bool Register(const std::string& name);
  // A scene made by code.
  bool Register(const std::string& name, Builder builder);
  // Registers every scene file under content/scenes/; returns how many.
  int RegisterAllFromContent();
  bool IsRegistered(const std::string& name) const;
  std::vector<std::string> sceneNames() const;

  // Prepares now and switches at the end of this frame. False (logged, and
  // nothing changes) for an unknown name or a refused scene file.
  bool LoadScene(const std::string& name);
  // Prepares in the background. An unknown name gives an operation that has
  // already failed (logged); nothing changes.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads the active scene again.
  bool ReloadCurrent();
  // Blocks until every load in flight has read and parsed its files: a run
  // stepping simulated frames faster than real time must not outrun them.
  void WaitForPreparation() const;

  const std::string& activeSceneName() const { return world_.activeSceneName(); }
  // The "settings" object of the active scene file (null for builder scenes).
  const Json& activeSceneSettings() const { return settings_; }

  // Called on the main thread after a scene has become active (also when a
  // scene is started with World::BeginScene directly).
  int AddSceneActivatedListener(Listener listener);
  void RemoveSceneActivatedListener(int id);

  // EngineSystem
  void EndOfFrame(World& world) override;
  void OnSceneActivated(World& world, const std::string& sceneName) override;

 private:
  struct Entry {
    Builder builder;  // empty: a scene file
  };
  struct Pending {
    std::shared_ptr<AsyncOperation> op;
    std::thread worker;
    Builder builder;  // set for code scenes
  };
  static void Prepare(AsyncOperation& op, const std::string& name);
  std::shared_ptr<AsyncOperation> Start(const std::string& name, bool background);
  bool ValidName(const std::string& name) const;

  World& world_;
  std::map<std::string, Entry> scenes_;
  std::deque<Pending> queue_;
  Json settings_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace eng
