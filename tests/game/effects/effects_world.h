#pragma once
// Headless worlds for the effect and projectile tests: physics, the game's
// own object pool template (or small test templates), boxes to shoot at and
// damage receivers that write down what reached them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioAnimComponents.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/GameWorld.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiComponents.h"
#include "game/fps/ai/FpsAiComponents.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/effects/EffectsComponents.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/combat/CombatComponents.h"

namespace fxtest {

using namespace eng;
using namespace outbreak;

inline void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry& r = ComponentRegistry::Global();
  RegisterPhysicsComponents(r);
  RegisterRenderComponents(r);
  RegisterUiComponents(r);
  RegisterAudioAnimComponents(r);
  RegisterFpsAiComponents(r);
  RegisterEffectsComponents(r);
  RegisterCombatComponents(r);  // the projectiles the pool carries
}

// Writes down every hit; the explosion tests read the amounts.
class Receiver : public Component, public IDamageable {
 public:
  std::vector<float> hits;
  float total() const {
    float t = 0;
    for (float h : hits) t += h;
    return t;
  }
  DamageResult TakeDamage(const DamageInfo& d) override {
    if (d.source == DamageSource::Shot) return {};
    hits.push_back(d.amount);
    return {true, d.amount};
  }
};

class EffectsTest : public ::testing::Test {
 protected:
  // The world's own fixed step (0.02 s), without the audio system: each
  // impact's sound at a point would be an object of its own, come and gone.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.seed = 11;
    o.audio = false;
    return o;
  }()};
  World& w = game.world();

  void SetUp() override { RegisterOnce(); }
  void TearDown() override {
    ObjectPool::instance.reset();
    ImpactEffects::instance.reset();
  }

  // The game's pool and impact effects, as the maps hold them.
  ObjectPool* GamePool() {
    GameObject* g = Resources::Instantiate(w, Resources::LoadTemplate("Effects/ObjectPool"));
    // Null when the template could not be instantiated, so callers have to check before use.
    return g ? g->GetComponent<ObjectPool>() : nullptr;
  }
  GameObject* Box(const char* name, Vec3 center, Vec3 size, const char* tag = "Untagged", int layer = 0) {
    GameObject* g = w.CreateObject(name);
    g->tag = tag;
    g->layer = layer;
    g->transform()->SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  Receiver* Target(const char* name, Vec3 at) {
    GameObject* g = Box(name, at, Vec3(0.4f));
    return g->AddComponent<Receiver>();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(1 / 60.f);
  }
  // Steps until pred holds (true) or `seconds` pass (false).
  template <class P>
  bool StepUntil(P pred, float seconds) {
    // The step count is cut to a whole number: 0.5 s gives 30. Below 1/60 s there is no step, and
    // the result is false without asking pred.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Step();
      if (pred()) return true;
    }
    return false;
  }
};

// A content folder of its own, for templates a test writes.
class TempContent {
 public:
  std::filesystem::path root;
  TempContent() {
    // The process id separates test programs running side by side, and the counter separates
    // folders within one process.
    root = std::filesystem::temp_directory_path() /
           ("outbreak_fx_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(root / "templates");
    Content::SetRoot(root.string());
    // A template cached from the former root would otherwise be returned for the same path.
    Resources::ClearCache();
  }
  ~TempContent() {
    // The root is handed back before the folder is deleted, so later loads do not look in it.
    Content::SetRoot("");
    Resources::ClearCache();
    std::error_code ec;
    // This overload reports failure through ec; an exception leaving a destructor would end the
    // process.
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // test loads it.
    std::ofstream(p) << text;
  }
  // The path has neither folder nor extension: Effects/Spark is written to
  // templates/Effects/Spark.json.
  void Template(const std::string& path, const std::string& json) { Write("templates/" + path + ".json", json); }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace fxtest
