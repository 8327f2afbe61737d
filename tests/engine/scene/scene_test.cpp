/*
 * Loads fixture scenes through a SceneManager installed on a World and checks when the switch
 * happens, what the loaded objects see and what survives. A load has two halves: the scene is
 * prepared, for LoadSceneAsync on a worker with progress up to 0.9, and then activated by a world
 * step. The tests therefore request a load, call Frame and only then look for objects. The
 * activated list, filled by a listener, records the order of the switches.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/resources/TestComponents.h"

using namespace eng;
using namespace restest;

namespace {

// Copies its fields when Awake runs, so a test can tell values set before waking from values that
// arrived later. A valueInAwake of -1 means Awake has not run.
struct SceneProbe : Component {
  int value = 0;
  Ref<GameObject> target;
  Ref<GameObject> other;
  int valueInAwake = -1;
  bool targetInAwake = false;
  void Awake() override {
    valueInAwake = value;
    targetInAwake = static_cast<bool>(target);
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFixtureContent();
    ComponentRegistry::Global()
        .Register<SceneProbe>("SceneProbe")
        .Field("value", &SceneProbe::value)
        .Field("target", &SceneProbe::target)
        .Field("other", &SceneProbe::other);
    for (const char* n : {"One", "Two", "Broken", "BadRef"}) scenes.Register(n);
    scenes.AddSceneActivatedListener([this](const std::string& n) { activated.push_back(n); });
  }
  // The content root and the resource cache are static state that outlives the fixture, so each
  // test has to put them back for the next one.
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
  }
  void Frame() { world.Step(1 / 60.f); }

  // World must stay above scenes: members are built in declaration order, and Install needs a
  // finished world.
  World world;
  SceneManager& scenes = SceneManager::Install(world);
  std::vector<std::string> activated;
};

}  // namespace

TEST_F(Scenes, LoadSwitchesAtTheEndOfTheFrame) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  EXPECT_EQ(world.Find("Player"), nullptr);  // not before the frame ends
  EXPECT_TRUE(activated.empty());
  Frame();
  EXPECT_EQ(scenes.activeSceneName(), "One");
  EXPECT_EQ(activated, std::vector<std::string>{"One"});
  // Installing again on the same world returns the manager already there, so references to it stay
  // good.
  EXPECT_EQ(&SceneManager::Install(world), &scenes);

  GameObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  auto* probe = player->GetComponent<SceneProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->valueInAwake, 1);
  EXPECT_TRUE(probe->targetInAwake);
  // References in the scene file are matched to live objects: target to Player's own child, other
  // to an object outside Player.
  EXPECT_EQ(probe->target.get(), player->transform()->Find("Camera")->gameObject());
  EXPECT_EQ(probe->other.get(), world.Find("Spawn"));
  GameObject* pickup = world.Find("Pickup");
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ(pickup->GetComponent<TestGun>()->damageInAwake, 99);
  EXPECT_EQ(pickup->GetComponent<TestGun>()->muzzle.get(), pickup->transform()->Find("Muzzle")->gameObject());
  EXPECT_TRUE(scenes.activeSceneSettings().GetBool("fog"));
}

TEST_F(Scenes, BackgroundLoadWaitsForActivationAndKeepsPersistentObjects) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  Frame();
  GameObject* keeper = world.CreateObject("Keeper");
  GameObject* keeperChild = world.CreateObject("KeeperChild", keeper);
  world.DontDestroyOnLoad(keeper);
  // A Ref turns false once its object is destroyed, which lets the test ask about objects after
  // the switch without touching dead pointers. KeeperChild is never marked itself; it must survive
  // through its parent.
  Ref<GameObject> keep(keeper), keepChild(keeperChild), player(world.Find("Player"));

  auto op = scenes.LoadSceneAsync("Two");
  op->allowSceneActivation = false;
  // The worker may be at any point here, so only the upper bound can be checked.
  EXPECT_LE(op->progress(), 0.9f);
  ASSERT_TRUE(op->WaitUntilPrepared());
  // A prepared load that is held back must leave the old scene running, however many frames pass.
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "One");
    EXPECT_TRUE(player);
  }
  op->allowSceneActivation = true;
  // Setting the flag only permits the switch; the next frame carries it out.
  EXPECT_FALSE(op->isDone());
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(scenes.activeSceneName(), "Two");
  EXPECT_EQ(activated, (std::vector<std::string>{"One", "Two"}));
  EXPECT_FALSE(player);
  EXPECT_TRUE(keep);
  EXPECT_TRUE(keepChild);
  ASSERT_NE(world.Find("Zombie"), nullptr);
  EXPECT_EQ(world.Find("Zombie")->GetComponent<SceneProbe>()->valueInAwake, 2);
  // Scene One had settings, so null here shows that a switch replaces them and does not merge
  // them.
  EXPECT_TRUE(scenes.activeSceneSettings().isNull());
}

TEST_F(Scenes, UnknownOrBrokenScenesChangeNothing) {
  ASSERT_TRUE(scenes.LoadScene("One"));
  Frame();
  Ref<GameObject> player(world.Find("Player"));
  LogCapture log;

  EXPECT_FALSE(scenes.LoadScene("Nope"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene \"Nope\" can't be loaded: it is not registered"));
  // An unregistered name still yields an operation, already done and failed, so callers need no
  // null check.
  auto unknown = scenes.LoadSceneAsync("Nope");
  EXPECT_TRUE(unknown->isDone());
  EXPECT_TRUE(unknown->failed());

  auto broken = scenes.LoadSceneAsync("Broken");
  EXPECT_FALSE(broken->WaitUntilPrepared());
  Frame();
  EXPECT_TRUE(broken->isDone());
  EXPECT_TRUE(broken->failed());
  // The error has to lead an author to the mistake: file, object path, component, field and cause.
  for (const char* f :
       {"scenes/Broken.json", "object \"Player/Eyes\"", "component SceneProbe", "field \"valeu\"", "unknown field"})
    EXPECT_NE(broken->error().find(f), std::string::npos) << broken->error();
  // The synchronous call reports bad content by its return value, before any frame runs.
  EXPECT_FALSE(scenes.LoadScene("Broken"));
  EXPECT_FALSE(scenes.LoadScene("BadRef"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\".\" names a template's root"));
  // Names that contain a path are refused, whether they climb out of the scene folder or go below
  // it.
  EXPECT_FALSE(scenes.Register("../One"));
  EXPECT_FALSE(scenes.Register("Sub/One"));

  // Extra frames give a failed load the chance to switch by mistake; the scene, its player and the
  // list must stay as they were.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(scenes.activeSceneName(), "One");
  EXPECT_TRUE(player);
  EXPECT_EQ(activated, std::vector<std::string>{"One"});
}

TEST_F(Scenes, BuilderObjectsWakeAfterTheBuilderReturns) {
  // Both fields are set after AddComponent returns, so the probe sees 42 and its target only if
  // Awake is held back until the builder is done.
  scenes.Register("Code", [](World& w) {
    GameObject* g = w.CreateObject("Made");
    auto* p = g->AddComponent<SceneProbe>();
    p->value = 42;
    p->target = w.CreateObject("Later");  // made after the component, seen in its Awake
  });
  auto op = scenes.LoadSceneAsync("Code");
  // A builder scene has no file to prepare, so it stands at 0.9 straight away.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(scenes.activeSceneName(), "Code");
  auto* p = world.Find("Made")->GetComponent<SceneProbe>();
  EXPECT_EQ(p->valueInAwake, 42);
  EXPECT_TRUE(p->targetInAwake);
  EXPECT_TRUE(scenes.activeSceneSettings().isNull());
}

TEST_F(Scenes, ReloadCurrentMakesFreshObjects) {
  ASSERT_TRUE(scenes.LoadScene("Two"));
  Frame();
  Ref<GameObject> old(world.Find("Zombie"));
  ASSERT_TRUE(old);
  ASSERT_TRUE(scenes.ReloadCurrent());
  Frame();
  // Same scene name, but the old Zombie is gone: a reload builds new objects and does not reset
  // the existing ones.
  EXPECT_FALSE(old);
  EXPECT_NE(world.Find("Zombie"), nullptr);
  EXPECT_EQ(activated, (std::vector<std::string>{"Two", "Two"}));

  world.BeginScene("Elsewhere");  // not through the manager: listeners hear it, reload refuses it
  world.NotifySceneActivated();
  EXPECT_EQ(activated.back(), "Elsewhere");
  LogCapture log;
  EXPECT_FALSE(scenes.ReloadCurrent());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not registered"));
}

TEST_F(Scenes, QueuedLoadsActivateInOrderOnePerFrame) {
  auto first = scenes.LoadSceneAsync("One");
  first->allowSceneActivation = false;
  auto second = scenes.LoadSceneAsync("Two");
  // Both loads are prepared before any frame runs, so only their place in the queue can hold the
  // second one back.
  ASSERT_TRUE(second->WaitUntilPrepared());
  ASSERT_TRUE(first->WaitUntilPrepared());
  Frame();
  Frame();
  EXPECT_FALSE(second->isDone());  // waits behind the first
  EXPECT_TRUE(activated.empty());
  first->allowSceneActivation = true;
  // Lifting the hold frees both loads, yet this frame activates only the first.
  Frame();
  EXPECT_EQ(scenes.activeSceneName(), "One");
  EXPECT_FALSE(second->isDone());
  Frame();
  EXPECT_EQ(scenes.activeSceneName(), "Two");
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(activated, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(Scenes, RegistersEverySceneFileOfTheContent) {
  // The fixture's manager already knows these names; a fresh one shows that they come from the
  // content folder. Broken and BadRef count too, since registering doesn't validate a scene, and
  // the names come back sorted.
  World other;
  SceneManager& m = SceneManager::Install(other);
  EXPECT_EQ(m.RegisterAllFromContent(), 4);
  EXPECT_EQ(m.sceneNames(), (std::vector<std::string>{"BadRef", "Broken", "One", "Two"}));
  EXPECT_TRUE(m.IsRegistered("One"));
}

TEST_F(Scenes, DestroyingTheWorldDuringABackgroundLoadIsSafe) {
  auto w = std::make_unique<World>();
  SceneManager& m = SceneManager::Install(*w);
  m.Register("One");
  // The operation outlives its world, so it must still answer isDone after the reset below.
  auto op = m.LoadSceneAsync("One");
  w.reset();  // joins the worker
  EXPECT_FALSE(op->isDone());
}

TEST_F(Scenes, ProgressRisesToNineTenthsWhilePreparing) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("outbreak_scene_" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  {
    // The inner block closes the stream, so the whole file is on disk before the load starts.
    std::ofstream out(root / "scenes/Big.json");
    out << "{\"objects\": [";
    // 3000 objects give the worker enough to do that sampling can catch it midway.
    for (int i = 0; i < 3000; ++i)
      out << (i ? "," : "") << "{\"name\": \"O" << i
          << "\", \"components\": [{\"type\": \"SceneProbe\", \"value\": " << i << "}]}";
    out << "]}";
  }
  Content::SetRoot(root.string());
  scenes.Register("Big");
  auto op = scenes.LoadSceneAsync("Big");
  op->allowSceneActivation = false;
  // Sample while the worker runs: never down, never past 0.9 before activation.
  float last = 0;
  int distinct = 0;
  // The count bounds the wait: 200000 sleeps of 50 microseconds are at least 10 s, after which the
  // check below fails instead of the test hanging.
  for (int i = 0; i < 200000 && last < 0.9f; ++i) {
    float p = op->progress();
    EXPECT_GE(p, last);
    EXPECT_LE(p, 0.9f);
    distinct += p != last;
    last = p;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  ASSERT_FLOAT_EQ(last, 0.9f);
  // One change is enough, because a fast worker can go from 0 to 0.9 between two samples.
  EXPECT_GE(distinct, 1);
  EXPECT_FALSE(op->isDone());
  Frame();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // Fully prepared, yet no object may appear in the world before activation.
  EXPECT_EQ(world.Find("O0"), nullptr);
  op->allowSceneActivation = true;
  Frame();
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  // The last object written, so finding it with its own value shows that the list was built to its
  // end.
  ASSERT_NE(world.Find("O2999"), nullptr);
  EXPECT_EQ(world.Find("O2999")->GetComponent<SceneProbe>()->valueInAwake, 2999);
  fs::remove_all(root);
}
