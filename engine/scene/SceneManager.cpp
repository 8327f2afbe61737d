/*
 * Keeps a table of scene names and a first-in, first-out queue of loads. Start makes the
 * operation, has Prepare read and compile a scene file (on a worker thread for background loads),
 * and queues it. EndOfFrame takes the front of the queue once it is prepared and allowed, and
 * builds its objects on the calling thread. Worker and main thread meet in the AsyncOperation: its
 * mutex guards the result, and `prepared_` says the result may be read.
 */
#include "engine/scene/SceneManager.h"

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/ObjectTree.h"
#include "engine/resources/Resources.h"

namespace eng {

bool AsyncOperation::WaitUntilPrepared() const {
  std::unique_lock lock(mutex_);
  // The predicate also covers preparation that ended before this call, when the notification has
  // already gone by.
  cv_.wait(lock, [&] { return prepared_; });
  return prepareError_.empty();
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() {
  for (Pending& p : queue_) {
    p.op->cancel_ = true;
    // Destroying a thread that is still joinable ends the process, so each worker is joined.
    // Prepare looks at `cancel_` only between its stages, so the join may wait for the stage in
    // progress.
    if (p.worker.joinable()) p.worker.join();
  }
}

void SceneManager::WaitForPreparation() const {
  // Loads with a builder are queued as prepared, so they return at once.
  for (const Pending& p : queue_) p.op->WaitUntilPrepared();
}

SceneManager& SceneManager::Install(World& world) {
  if (auto* s = world.GetSystem<SceneManager>()) return *s;
  return *world.AddOwnedSystem(std::make_unique<SceneManager>(world));
}

SceneManager* SceneManager::current() {
  World* w = World::current();
  return w ? w->GetSystem<SceneManager>() : nullptr;
}

bool SceneManager::ValidName(const std::string& name) const {
  std::string why;
  if (!Content::IsValidPath(name, &why) || name.find('/') != std::string::npos) {
    Log::Error(Str("\"", name, "\" can't be a scene name: ", why.empty() ? "it has a '/'" : why));
    return false;
  }
  return true;
}

bool SceneManager::Register(const std::string& name) {
  if (!ValidName(name)) return false;
  // Registering a name again replaces its entry, so a file scene can take the place of a builder
  // and the other way round.
  scenes_[name] = Entry{};
  return true;
}

bool SceneManager::Register(const std::string& name, Builder builder) {
  if (!ValidName(name)) return false;
  if (!builder) {
    Log::Error(Str("Scene \"", name, "\": no builder given"));
    return false;
  }
  scenes_[name] = Entry{std::move(builder)};
  return true;
}

int SceneManager::RegisterAllFromContent() {
  int n = 0;
  // Scenes in subfolders are passed over here, before Register would log each as a bad name.
  for (const ResourcePath& r : Content::List("", AssetKind::Scene))
    if (r.path.find('/') == std::string::npos && Register(r.path)) ++n;
  return n;
}

bool SceneManager::IsRegistered(const std::string& name) const { return scenes_.count(name) > 0; }

std::vector<std::string> SceneManager::sceneNames() const {
  std::vector<std::string> out;
  for (auto& [n, e] : scenes_) out.push_back(n);
  return out;
}

// Worker side: everything up to the objects themselves.
void SceneManager::Prepare(AsyncOperation& op, const std::string& name) {
  // Every way out of Prepare goes through here, since EndOfFrame and WaitUntilPrepared wait for
  // `prepared_`. The result fields are set under the same lock as the flag, so a reader that sees
  // it set also sees them complete.
  auto finish = [&](std::string error, std::shared_ptr<ObjectTree> tree, Json settings) {
    // Cancelled means the game is closing with the load still going: nothing went wrong.
    if (!error.empty() && !op.cancel_) Log::Error(error);
    {
      std::lock_guard lock(op.mutex_);
      op.prepareError_ = std::move(error);
      op.tree_ = std::move(tree);
      op.settings_ = std::move(settings);
      op.prepared_ = true;
    }
    // A failed load keeps the progress it had reached.
    if (op.prepareError_.empty()) op.progress_.store(0.9f, std::memory_order_release);
    op.cv_.notify_all();
  };
  op.progress_.store(0.02f, std::memory_order_release);
  std::string file = Content::Resolve(name, AssetKind::Scene);
  if (file.empty()) return finish(Str("Scene \"", name, "\" can't be loaded: its path is refused"), nullptr, {});
  std::string label = Content::Relative(file);
  std::string text, why;
  if (!Content::ReadFile(file, text, &why))
    return finish(Str("Scene \"", name, "\" can't be loaded: ", label, ": ", why), nullptr, {});
  op.progress_.store(0.1f, std::memory_order_release);
  if (op.cancel_) return finish("cancelled", nullptr, {});

  JsonError jerr;
  std::optional<Json> doc = Json::Parse(text, &jerr, Resources::ContentJsonOptions());
  if (!doc)
    return finish(Str("Scene \"", name, "\" can't be loaded: ", label, ": JSON error at ", jerr.ToString()), nullptr,
                  {});
  op.progress_.store(0.3f, std::memory_order_release);
  if (op.cancel_) return finish("cancelled", nullptr, {});

  auto tree = std::make_shared<ObjectTree>();
  tree->files.push_back(file);
  ObjectTreeCompiler compiler(
      ComponentRegistry::Global(), label,
      [](const std::string& path, std::vector<std::string>& errors) { return Resources::LoadTemplate(path, &errors); });
  bool ok = compiler.CompileScene(*doc, *tree, [&](size_t done, size_t total) {
    // Compiling covers 0.3 to 0.85: with 5 of 10 done it shows 0.575. A total of 0 divides by 1
    // instead.
    op.progress_.store(0.3f + 0.55f * static_cast<float>(done) / static_cast<float>(total ? total : 1),
                       std::memory_order_release);
  });
  if (!ok) {
    // Starts at 1 because the first error goes into the message that finish logs.
    for (size_t i = 1; i < compiler.errors().size(); ++i) Log::Error(compiler.errors()[i]);
    std::string first = compiler.errors().empty() ? "it has problems" : compiler.errors().front();
    return finish(Str("Scene \"", name, "\" can't be loaded: ", first), nullptr, {});
  }
  finish({}, std::move(tree), (*doc)["settings"]);
}

std::shared_ptr<AsyncOperation> SceneManager::Start(const std::string& name, bool background) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    op->error_ = Str("Scene \"", name, "\" can't be loaded: it is not registered");
    Log::Error(op->error_);
    op->failed_ = op->done_ = true;
    // Set so that WaitUntilPrepared returns; this operation never enters the queue.
    op->prepared_ = true;
    return op;
  }
  Pending p;
  p.op = op;
  if (it->second.builder) {
    p.builder = it->second.builder;
    op->prepared_ = true;
    op->progress_ = 0.9f;
  } else if (background) {
    // The lambda holds its own reference to the operation and a copy of the name, so neither
    // depends on the caller while the worker runs.
    p.worker = std::thread([op, name] { Prepare(*op, name); });
  } else {
    // Prepared on this thread, so a refused file is known before anything is queued.
    Prepare(*op, name);
    if (!op->prepareError_.empty()) {
      op->error_ = op->prepareError_;
      op->failed_ = op->done_ = true;
      return op;
    }
  }
  queue_.push_back(std::move(p));
  return op;
}

bool SceneManager::LoadScene(const std::string& name) { return !Start(name, false)->failed(); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) { return Start(name, true); }

bool SceneManager::ReloadCurrent() {
  const std::string name = world_.activeSceneName();
  if (!IsRegistered(name)) {
    Log::Error(Str("Can't reload the scene \"", name, "\": it is not registered"));
    return false;
  }
  return LoadScene(name);
}

// Handles loads strictly in the order they were started: a front that is unprepared or not allowed
// to activate holds back those behind it, even finished ones. Failed loads are dropped without
// using up the frame's switch.
void SceneManager::EndOfFrame(World&) {
  while (!queue_.empty()) {
    Pending& front = queue_.front();
    AsyncOperation& op = *front.op;
    {
      std::lock_guard lock(op.mutex_);
      if (!op.prepared_) return;
    }
    // The worker has already published its result, so this waits only for its last few steps.
    if (front.worker.joinable()) front.worker.join();
    if (!op.prepareError_.empty()) {
      op.error_ = op.prepareError_;
      op.failed_ = op.done_ = true;
      queue_.pop_front();
      continue;
    }
    if (!op.allowSceneActivation) return;
    // Out of the queue first: the new scene's objects may ask for more loads.
    Pending p = std::move(front);
    // `front` refers to the removed element from here on; `op` stays valid because `p` shares it.
    queue_.pop_front();
    const std::string name = p.op->sceneName_;
    world_.BeginScene(name);
    // Set before construction, so a builder already reads the new scene's settings.
    settings_ = p.op->settings_;
    world_.BeginConstruction();
    if (p.builder)
      p.builder(world_);
    else
      BuildObjectTree(world_, *p.op->tree_, nullptr);
    world_.EndConstruction();
    // Callers may hold the operation for long; the compiled tree is freed now.
    p.op->tree_.reset();
    p.op->progress_.store(1.f, std::memory_order_release);
    // Set before the notification, so whoever reacts to it finds the operation done.
    p.op->done_ = true;
    world_.NotifySceneActivated();
    return;  // one switch per frame
  }
}

void SceneManager::OnSceneActivated(World&, const std::string& sceneName) {
  // A listener may add or remove listeners, itself included. The copy keeps the iteration and the
  // running function valid, the lookup skips those removed meanwhile, and added ones wait for the
  // next activation.
  auto copy = listeners_;
  for (auto& [id, l] : copy)
    if (listeners_.count(id)) l(sceneName);
}

int SceneManager::AddSceneActivatedListener(Listener listener) {
  int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void SceneManager::RemoveSceneActivatedListener(int id) { listeners_.erase(id); }

}  // namespace eng
