#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {
struct Recorder : Component {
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
  World w;
  std::vector<std::string> log;
  GameObject* g = w.CreateObject("A");
  g->AddComponent<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  w.Step(0.016f);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));
  Ref<GameObject> ref(g);
  w.Destroy(g);
  EXPECT_TRUE(ref);  // deferred to the end of the frame
  w.Step(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "OnDestroy");
  EXPECT_EQ(log[log.size() - 2], "OnDisable");
}
