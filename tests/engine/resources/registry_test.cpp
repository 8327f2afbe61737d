/*
 * Checks how component types are registered under a name, created from that name and filled from
 * JSON. Fill looks up each JSON key in the type's field list, decodes the value to the field's C++
 * type and gathers error texts, writing to the component only when nothing failed. Most tests
 * share the global registry, so they call RegisterTestComponents first, and a test that changes a
 * registration must put it back. Log output is captured where a refusal is reported only there.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "tests/engine/resources/TestComponents.h"

using namespace eng;
using namespace restest;

namespace {
// A second C++ type that exists only to claim a name already in use.
struct OtherLight : Component {};

// Bad text is recorded as a test failure, yet a null value is returned, so the caller carries on
// without dereferencing an empty result.
Json Parse(const char* text) {
  auto j = Json::Parse(text);
  EXPECT_TRUE(j) << text;
  return j ? *j : Json();
}
}  // namespace

TEST(ComponentRegistry, CreatesByNameWithTypeName) {
  RegisterTestComponents();
  ComponentRegistry& r = ComponentRegistry::Global();
  auto c = r.Create("TestLight");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<TestLight*>(c.get()), nullptr);
  EXPECT_EQ(c->typeName(), "TestLight");
  // Capturing has to start before the call whose message is checked.
  LogCapture log;
  EXPECT_EQ(r.Create("NoSuchThing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown component type \"NoSuchThing\""));
}

TEST(ComponentRegistry, FillDecodesEveryValueKind) {
  RegisterTestComponents();
  ComponentRegistry& r = ComponentRegistry::Global();
  TestAll a;
  std::vector<std::string> errors;
  ASSERT_TRUE(r.Fill(a, *r.Find("TestAll"), Parse(R"({
      "flag": true, "count": -3, "speed": 1, "precise": 0.1, "label": "x",
      "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "tint": [1, 0.5, 0], "hex": "#ff000080",
      "turn": [0, 90, 0], "kind": "Spot", "kindByNumber": 0, "numbers": [4, 5], "points": [[1, 2, 3]],
      "names": ["p", "q"]})"),
                     errors))
      << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(a.flag);
  EXPECT_EQ(a.count, -3);
  // The JSON holds the integer 1; a float field accepts whole numbers.
  EXPECT_EQ(a.speed, 1.f);
  EXPECT_EQ(a.precise, 0.1);
  EXPECT_EQ(a.label, "x");
  EXPECT_EQ(a.v2, Vec2(1, 2));
  EXPECT_EQ(a.v3, Vec3(1, 2, 3));
  EXPECT_EQ(a.v4, Vec4(1, 2, 3, 4));
  // Three numbers are enough for a colour, and alpha then becomes 1.
  EXPECT_EQ(a.tint, Color(1, 0.5f, 0, 1));
  // The last two hex digits are alpha: 80 is 128, hence 128/255.
  EXPECT_EQ(a.hex, Color(1, 0, 0, 128 / 255.f));
  // Rotations are compared by the angle between them, with a small tolerance for rounding.
  EXPECT_LT(QuatAngle(a.turn, EulerToQuat(Vec3(0, 90, 0))), 0.01f);
  EXPECT_EQ(a.kind, LightKind::Spot);
  // An enum may be given by number as well as by name; 0 is Point here.
  EXPECT_EQ(a.kindByNumber, LightKind::Point);
  EXPECT_EQ(a.numbers, (std::vector<int>{4, 5}));
  ASSERT_EQ(a.points.size(), 1u);
  EXPECT_EQ(a.points[0], Vec3(1, 2, 3));
  EXPECT_EQ(a.names, (std::vector<std::string>{"p", "q"}));
}

TEST(ComponentRegistry, FillRefusesBadValuesAndChangesNothing) {
  RegisterTestComponents();
  ComponentRegistry& r = ComponentRegistry::Global();
  // The expected text is only a part of the message, so long field lists and endings can be left
  // out.
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"flag": 1})", "TestAll.flag: expected bool, got integer 1"},
      {R"({"count": 2.5})", "TestAll.count: expected int (a whole number), got number 2.5"},
      {R"({"count": 3000000000})", "TestAll.count: expected int, got integer 3000000000 (out of range)"},
      {R"({"speed": "fast"})", "TestAll.speed: expected float, got string \"fast\""},
      {R"({"speed": 1e300})", "(out of range)"},
      {R"({"label": 5})", "TestAll.label: expected string"},
      {R"({"v3": [1, 2]})", "TestAll.v3: expected Vec3 [x, y, z], got array [1,2]"},
      {R"({"v2": [1, "a"]})", "TestAll.v2: expected Vec2"},
      {R"({"tint": "#12345"})", "TestAll.tint: expected Color"},
      {R"({"tint": "#GG0000"})", "TestAll.tint: expected Color"},
      {R"({"turn": [0, 0, 0, 1]})", "TestAll.turn: expected rotation [x, y, z] in degrees"},
      {R"({"kind": "Laser"})", "TestAll.kind: expected LightKind (Point, Spot), got string \"Laser\""},
      {R"({"kind": 7})", "TestAll.kind: expected LightKind (Point, Spot), got integer 7"},
      {R"({"numbers": [1, "2"]})", "TestAll.numbers: element 1: expected int, got string \"2\""},
      {R"({"numbers": 3})", "TestAll.numbers: expected an array of int"},
      {R"({"speeed": 3})", "TestAll.speeed: unknown field (fields: flag, count, speed"},
      {R"({"head": "Body"})", "TestAll.head: references can only be filled inside a template or scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TestAll a;
    a.count = 11;
    std::vector<std::string> errors;
    Json fields = Parse(c.json);
    // If the case is itself about count, its bad value stays; otherwise a valid 5 is added. Either
    // way exactly one field is wrong, which is why one error is required below.
    fields.Set("count", fields.contains("count") ? fields["count"] : Json(5));  // a good value beside the bad one
    EXPECT_FALSE(r.Fill(a, *r.Find("TestAll"), fields, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    // The valid 5 must not get through either, so a failed Fill leaves no half-changed component.
    EXPECT_EQ(a.count, 11);  // nothing applied
  }
}

TEST(ComponentRegistry, NameTakenByAnotherTypeIsRefused) {
  RegisterTestComponents();
  ComponentRegistry& r = ComponentRegistry::Global();
  LogCapture log;
  r.Register<OtherLight>("TestLight");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "already registered"));
  // The first registration keeps the name after the clash.
  EXPECT_EQ(r.Find("TestLight")->cppType(), std::type_index(typeid(TestLight)));
  // The same type again restarts its field list.
  r.Register<TestLight>("TestLight").Field("intensity", &TestLight::intensity);
  EXPECT_EQ(r.Find("TestLight")->FieldList(), "intensity");
  // Restores the full field list, because the registry outlives this test and others rely on the
  // color field.
  RegisterTestComponents();
  EXPECT_EQ(r.Find("TestLight")->FieldList(), "intensity, color");
}

TEST(ComponentRegistry, KnowsWhichTypesAReferenceAccepts) {
  RegisterTestComponents();
  ComponentRegistry& r = ComponentRegistry::Global();
  auto light = r.Find("TestLight");
  auto gun = r.Find("TestGun");
  EXPECT_TRUE(light->IsA<TestLight>());
  EXPECT_TRUE(light->IsA<TestLightBase>());
  EXPECT_TRUE(light->IsA<Component>());
  EXPECT_FALSE(gun->IsA<TestLightBase>());
  const FieldInfo* f = r.Find("TestAll")->FindField("headBase");
  ASSERT_NE(f, nullptr);
  // The list holds the component types present on the target object, and one match is enough: the
  // gun doesn't fit, but the light derives from the base.
  EXPECT_TRUE(f->acceptsTarget({gun.get(), light.get()}));
  EXPECT_FALSE(f->acceptsTarget({gun.get()}));
  // A transform reference needs none of the listed components, so even an empty list is accepted.
  EXPECT_TRUE(r.Find("TestAll")->FindField("headTransform")->acceptsTarget({}));
}

TEST(ComponentRegistry, ReservedFieldNamesAreRefused) {
  struct Odd : Component {
    int type = 0;
  };
  LogCapture log;
  // A separate registry keeps this type out of the global one.
  ComponentRegistry local;
  local.Register<Odd>("Odd").Field("type", &Odd::type);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "reserved"));
  // Only the field is dropped; the component type itself stays registered.
  EXPECT_EQ(local.Find("Odd")->fields().size(), 0u);
}
