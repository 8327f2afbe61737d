/*
 * Supplies components whose Awake copies filled values into separate members, so a test can tell
 * whether the data arrived before Awake ran. Registration ties JSON names to member pointers in
 * the process-wide registry, and the snapshot members are left out of it, so content cannot set
 * them. The fixture setup builds on this: it registers the types, moves the content root, then
 * empties the resource cache.
 */
#pragma once
// Component types the resource and scene tests fill from the fixture content
// in tests/fixtures/resources.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"

namespace restest {

using namespace eng;

enum class LightKind { Point = 0, Spot = 1 };
enum class GunKind { Pistol = 0, Rifle = 1 };

// Not registered by name; a reference to this base is met by a registered type that derives from
// it, such as TestLight.
struct TestLightBase : Component {
  float intensity = 1;
};

struct TestLight : TestLightBase {
  Color color = Color::White();
  int awakeCount = 0;
  // -1 means Awake has not run. A light filled with 3 must show 3 here; the default 1 would mean
  // Awake ran before the fill.
  float intensityInAwake = -1;
  void Awake() override {
    ++awakeCount;
    intensityInAwake = intensity;
  }
};

struct TestGun : Component {
  int damage = 0;
  GunKind kind = GunKind::Pistol;
  Ref<GameObject> muzzle;
  TestLight* light = nullptr;
  int damageInAwake = -1;
  bool muzzleInAwake = false;
  void Awake() override {
    damageInAwake = damage;
    muzzleInAwake = static_cast<bool>(muzzle);
  }
};

struct TestAll : Component {
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vec2 v2{0};
  Vec3 v3{0};
  Vec4 v4{0};
  Color tint;
  Color hex;
  Quat turn{1, 0, 0, 0};
  LightKind kind = LightKind::Point;
  // Starts as Spot, so decoding the number 0 to Point is a visible change.
  LightKind kindByNumber = LightKind::Spot;
  std::vector<int> numbers;
  std::vector<Vec3> points;
  std::vector<std::string> names;
  Ref<GameObject> head;
  GameObject* headRaw = nullptr;
  Ref<GameObject> self;
  Ref<TestLight> headLight;
  TestLight* headLightRaw = nullptr;
  Ref<TestLightBase> headBase;
  Ref<Transform> headTransform;
  Ref<GameObject> none;
  std::vector<Ref<GameObject>> path;
  std::vector<Ref<TestLight>> lights;

  // What Awake saw: every field and reference is set by then.
  int countInAwake = -1;
  float headIntensityInAwake = -1;
  bool headInAwake = false;
  void Awake() override {
    countInAwake = count;
    headInAwake = static_cast<bool>(head);
    // An empty reference leaves the snapshot at -1 instead of being followed.
    if (headLight) headIntensityInAwake = headLight->intensity;
  }
};

// May be called repeatedly: registering the same type again restarts its field list, so fields do
// not pile up.
inline void RegisterTestComponents() {
  ComponentRegistry& r = ComponentRegistry::Global();
  r.Enum<LightKind>("LightKind", {{"Point", LightKind::Point}, {"Spot", LightKind::Spot}});
  r.Enum<GunKind>("GunKind", {{"Pistol", GunKind::Pistol}, {"Rifle", GunKind::Rifle}});
  // intensity is inherited, so this pointer has the type of a TestLightBase member; Field must
  // accept members of a base class.
  r.Register<TestLight>("TestLight").Field("intensity", &TestLight::intensity).Field("color", &TestLight::color);
  r.Register<TestGun>("TestGun")
      .Field("damage", &TestGun::damage)
      .Field("kind", &TestGun::kind)
      .Field("muzzle", &TestGun::muzzle)
      .Field("light", &TestGun::light);
  r.Register<TestAll>("TestAll")
      .Field("flag", &TestAll::flag)
      .Field("count", &TestAll::count)
      .Field("speed", &TestAll::speed)
      .Field("precise", &TestAll::precise)
      .Field("label", &TestAll::label)
      .Field("v2", &TestAll::v2)
      .Field("v3", &TestAll::v3)
      .Field("v4", &TestAll::v4)
      .Field("tint", &TestAll::tint)
      .Field("hex", &TestAll::hex)
      .Field("turn", &TestAll::turn)
      .Field("kind", &TestAll::kind)
      .Field("kindByNumber", &TestAll::kindByNumber)
      .Field("numbers", &TestAll::numbers)
      .Field("points", &TestAll::points)
      .Field("names", &TestAll::names)
      .Field("head", &TestAll::head)
      .Field("headRaw", &TestAll::headRaw)
      .Field("self", &TestAll::self)
      .Field("headLight", &TestAll::headLight)
      .Field("headLightRaw", &TestAll::headLightRaw)
      .Field("headBase", &TestAll::headBase)
      .Field("headTransform", &TestAll::headTransform)
      .Field("none", &TestAll::none)
      .Field("path", &TestAll::path)
      .Field("lights", &TestAll::lights);
}

inline std::string FixtureRoot() { return std::string(OUTBREAK_SOURCE_DIR) + "/tests/fixtures/resources"; }

// Points the content root at the fixtures with the test types registered and
// an empty template cache.
inline void UseFixtureContent() {
  RegisterTestComponents();
  Content::SetRoot(FixtureRoot());
  // Drops templates an earlier test may have loaded from another root.
  Resources::ClearCache();
}

}  // namespace restest
