/*
 * Pins down when the world calls component callbacks and when objects stop existing. Most tests
 * attach a Recorder that appends each callback's name to a shared log, then create, activate, step
 * or destroy objects and compare the log's contents or tail. Refs are used to see whether an
 * object is gone, since a raw pointer can't tell.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {
struct Recorder : Component {
  // Borrowed, not owned. Each test declares its vector before the world, because locals are
  // destroyed in reverse order and the world's teardown still writes here.
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void Awake() override { log->push_back("Awake"); }
  void OnEnable() override { log->push_back("OnEnable"); }
  void Start() override { log->push_back("Start"); }
  void Update() override { log->push_back("Update"); }
  void OnDisable() override { log->push_back("OnDisable"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};
}  // namespace

TEST(Lifecycle, OrderFromCreateToDestroy) {
  std::vector<std::string> log;  // outlives the world, which logs as it closes
  World w;
  GameObject* g = w.CreateObject("A");
  g->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  // Start and the first Update both run in this one step, in that order.
  w.Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));
  Ref<GameObject> ref(g);
  w.Destroy(g);
  EXPECT_TRUE(ref);  // deferred to the end of the frame
  w.Step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "OnDestroy");
  // Only the last two entries are compared, which leaves open whether another Update runs in the
  // frame that destroys the object.
  EXPECT_EQ(log[log.size() - 2], "OnDisable");
}

TEST(Lifecycle, InactiveObjectWaitsForAwakeUntilActivated) {
  std::vector<std::string> log;  // outlives the world, which logs as it closes
  World w;
  GameObject* g = w.CreateObject("A");
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>(&log);
  EXPECT_TRUE(log.empty());
  w.Step(0.016f);
  EXPECT_TRUE(log.empty());
  g->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  g->SetActive(false);
  EXPECT_EQ(log.back(), "OnDisable");
  // Start waits for the first enabled frame.
  g->SetActive(true);
  w.Step(0.016f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Start"), 1);
  // This disables the component while its object stays active. The step that follows must add no
  // Update, so the count stays at the 1 from the step before.
  r->SetEnabled(false);
  w.Step(0.016f);
  EXPECT_EQ(log.back(), "OnDisable");
  EXPECT_EQ(std::count(log.begin(), log.end(), "Update"), 1);
}

TEST(Lifecycle, DeactivatingParentDisablesChildren) {
  std::vector<std::string> log;  // outlives the world, which logs as it closes
  World w;
  GameObject* parent = w.CreateObject("P");
  GameObject* child = w.CreateObject("C", parent);
  child->AddComponent<Recorder>(&log);
  // Only the parent's own flag changes. The child keeps activeSelf true, which is why it comes
  // back by itself when the parent does.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(log.back(), "OnDisable");
  parent->SetActive(true);
  EXPECT_EQ(log.back(), "OnEnable");
}

TEST(Lifecycle, ConstructionScopeDelaysAwakeUntilFieldsAreSet) {
  struct Needs : Component {
    int value = 0;
    // Starts at -1 so that an Awake that never ran differs from one that ran too early and saw the
    // default 0.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  World w;
  w.BeginConstruction();
  GameObject* g = w.CreateObject("T");
  auto* n = g->AddComponent<Needs>();
  n->value = 7;
  EXPECT_EQ(n->seenInAwake, -1);
  w.EndConstruction();
  EXPECT_EQ(n->seenInAwake, 7);
}

TEST(Lifecycle, DestroyTakesChildrenAndRefsGoEmpty) {
  std::vector<std::string> log;  // outlives the world, which logs as it closes
  World w;
  GameObject* parent = w.CreateObject("P");
  GameObject* child = w.CreateObject("C", parent);
  Ref<Recorder> rec(child->AddComponent<Recorder>(&log));
  Ref<GameObject> childRef(child);
  w.Destroy(parent, 0.5f);
  // The delay is 0.5 s: after 0.25 s the child is still there, and the next step brings the total
  // to 0.55 s, which is past it.
  w.Step(0.25f);
  EXPECT_TRUE(childRef);
  w.Step(0.3f);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(rec);
  EXPECT_EQ(rec.get(), nullptr);
  EXPECT_EQ(log.back(), "OnDestroy");
  EXPECT_EQ(w.objects().size(), 0u);
}

TEST(Lifecycle, SceneChangeKeepsPersistentObjectsOnly) {
  World w;
  w.BeginScene("One");
  GameObject* keep = w.CreateObject("Keep");
  GameObject* keepChild = w.CreateObject("KeepChild", keep);
  GameObject* drop = w.CreateObject("Drop");
  w.DontDestroyOnLoad(keep);
  // Taken before the scene changes, because drop must not be dereferenced afterwards. KeepChild
  // was never marked itself; it survives through its parent.
  Ref<GameObject> rk(keep), rkc(keepChild), rd(drop);
  w.BeginScene("Two");
  EXPECT_TRUE(rk);
  EXPECT_TRUE(rkc);
  EXPECT_FALSE(rd);
  EXPECT_EQ(w.activeSceneName(), "Two");
  EXPECT_EQ(w.Find("Keep"), keep);
}

TEST(Lifecycle, FindSkipsInactiveAndTagsWork) {
  World w;
  GameObject* a = w.CreateObject("Enemy");
  a->tag = "Zombie";
  GameObject* b = w.CreateObject("Enemy");
  b->tag = "Zombie";
  b->SetActive(false);
  EXPECT_EQ(w.Find("Enemy"), a);
  // Both objects carry the tag, but b is inactive, so one is found.
  EXPECT_EQ(w.FindAllWithTag("Zombie").size(), 1u);
  a->SetActive(false);
  EXPECT_EQ(w.Find("Enemy"), nullptr);
}
