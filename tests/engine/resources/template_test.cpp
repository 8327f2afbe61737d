/*
 * Checks the path from template files on disk to live objects in a world. LoadTemplate reads and
 * validates a file together with the templates it includes and caches the result; Instantiate
 * builds objects from it, setting fields and references before Awake runs. The tests compare
 * values the components recorded during Awake with the final state, and confirm that a refused
 * file creates no objects. Templates are shared through TemplatePtr, so replacing a cache entry
 * leaves older pointers and existing instances as they were. The content root and the cache are
 * shared between tests and are reset after each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "tests/engine/resources/TestComponents.h"

using namespace eng;
using namespace restest;
namespace fs = std::filesystem;

namespace {

// Gives each test its own world and the fixture content. TearDown resets the root and also clears
// the cache; otherwise a template loaded by one test could be served to the next under the same
// path.
class Templates : public ::testing::Test {
 protected:
  void SetUp() override { UseFixtureContent(); }
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
  }
  World world;
};

// Looks up a descendant by a slash-separated path relative to g, such as "Body/Head". Returns null
// when the path leads nowhere, but g itself must not be null.
GameObject* Child(GameObject* g, const char* path) {
  Transform* t = g->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace

TEST_F(Templates, FieldsAndReferencesAreSetBeforeAwake) {
  GameObject* s = Resources::Instantiate("Good/Soldier");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "Soldier");
  EXPECT_EQ(s->tag, "Player");
  EXPECT_EQ(s->layer, 8);
  EXPECT_EQ(s->transform()->localPosition, Vec3(1, 2, 3));
  EXPECT_EQ(s->transform()->localScale, Vec3(1, 2, 1));
  EXPECT_LT(QuatAngle(s->transform()->localRotation, EulerToQuat(Vec3(0, 90, 0))), 0.01f);

  GameObject* head = Child(s, "Body/Head");
  GameObject* hidden = Child(s, "Body/Hidden");
  GameObject* body = Child(s, "Body");
  ASSERT_TRUE(head && hidden && body);
  auto* a = s->GetComponent<TestAll>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->typeName(), "TestAll");
  // The InAwake values were copied while Awake ran. They differ from the defaults only if fields
  // and references were filled in before that.
  EXPECT_EQ(a->countInAwake, 7);
  EXPECT_TRUE(a->headInAwake);
  EXPECT_EQ(a->headIntensityInAwake, 3.f);
  EXPECT_EQ(a->head.get(), head);
  // Raw pointers and Ref fields are filled from the same kind of path and must reach the same
  // object.
  EXPECT_EQ(a->headRaw, head);
  EXPECT_EQ(a->self.get(), s);
  EXPECT_EQ(a->headLight.get(), head->GetComponent<TestLight>());
  EXPECT_EQ(a->headLightRaw, head->GetComponent<TestLight>());
  // The field is declared with the base type, so the lookup has to accept a derived component.
  EXPECT_EQ(a->headBase.get(), head->GetComponent<TestLight>());
  EXPECT_EQ(a->headTransform.get(), head->transform());
  EXPECT_FALSE(a->none);
  ASSERT_EQ(a->path.size(), 3u);
  EXPECT_EQ(a->path[0].get(), body);
  // An empty entry keeps its place in the list, so the head stays at index 2 instead of moving up
  // to 1.
  EXPECT_FALSE(a->path[1]);
  EXPECT_EQ(a->path[2].get(), head);
  ASSERT_EQ(a->lights.size(), 2u);
  // A reference may point at a component on an inactive object, before that component has had its
  // Awake.
  EXPECT_EQ(a->lights[1].get(), hidden->GetComponent<TestLight>());
  EXPECT_EQ(a->label, "alpha");
  EXPECT_EQ(a->kind, LightKind::Spot);

  // The inactive child waits for Awake; the disabled component is not enabled.
  EXPECT_FALSE(hidden->activeSelf());
  auto* hiddenLight = hidden->GetComponent<TestLight>();
  EXPECT_EQ(hiddenLight->awakeCount, 0);
  EXPECT_FALSE(hiddenLight->enabled());
  // Activating the object runs the pending Awake once, even though the component is disabled;
  // being disabled only keeps it from counting as active and enabled.
  hidden->SetActive(true);
  EXPECT_EQ(hiddenLight->awakeCount, 1);
  EXPECT_FALSE(hiddenLight->isActiveAndEnabled());
}

TEST_F(Templates, NestedTemplatesTakeOverrides) {
  GameObject* armed = Resources::Instantiate("Good/Armed");
  ASSERT_NE(armed, nullptr);
  GameObject* gun = Child(armed, "Hand/Gun");
  ASSERT_NE(gun, nullptr);
  GameObject* muzzle = Child(gun, "Muzzle");
  GameObject* body = Child(gun, "Body");
  ASSERT_TRUE(muzzle && body && Child(gun, "Scope"));
  EXPECT_EQ(gun->tag, "Weapon");  // from the nested template
  EXPECT_EQ(gun->layer, 3);       // overridden
  // The outer file's position applies to the root of the nested instance, while the overrides
  // below reach its children by path.
  EXPECT_EQ(gun->transform()->localPosition, Vec3(0.1f, 0, 0));
  EXPECT_EQ(body->transform()->localScale, Vec3(2));
  EXPECT_FALSE(body->activeSelf());
  EXPECT_EQ(muzzle->tag, "Flash");

  auto* g = gun->GetComponent<TestGun>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->damage, 45);
  // Matching the final value shows that the override was merged before Awake; applied later, Awake
  // would have seen the template's own 30.
  EXPECT_EQ(g->damageInAwake, 45);
  EXPECT_EQ(g->kind, GunKind::Rifle);
  // The nested template's own references point into this instance.
  EXPECT_EQ(g->muzzle.get(), muzzle);
  EXPECT_TRUE(g->muzzleInAwake);
  // This must be the muzzle light of this instance. A pointer shared with the template or another
  // instance would fail here.
  EXPECT_EQ(g->light, muzzle->GetComponent<TestLight>());
  EXPECT_EQ(g->light->intensity, 4.f);
  EXPECT_EQ(g->light->intensityInAwake, 4.f);
  EXPECT_EQ(gun->GetComponent<TestLight>()->intensity, 9.f);  // added by the outer file
  // The outer file reaches inside the instance.
  auto* a = armed->GetComponent<TestAll>();
  // References in the outer file are resolved once the nested objects exist, so they can name the
  // gun and parts within it.
  EXPECT_EQ(a->head.get(), gun);
  EXPECT_EQ(a->headLight.get(), muzzle->GetComponent<TestLight>());

  // The cached inner template is untouched by the overrides.
  GameObject* plain = Resources::Instantiate("Good/Weapon");
  ASSERT_NE(plain, nullptr);
  // Armed changed the damage to 45 and the muzzle light to 4 for its own copy; a fresh instance
  // still gets 30 and 1.5. Writing overrides into the shared template would break this.
  EXPECT_EQ(plain->GetComponent<TestGun>()->damage, 30);
  EXPECT_EQ(plain->layer, 9);
  EXPECT_EQ(Child(plain, "Muzzle")->GetComponent<TestLight>()->intensity, 1.5f);
  EXPECT_EQ(Child(plain, "Muzzle")->GetComponent<TestLight>()->color, Color::Hex(0xFF8000));

  // A template that is a changed copy of another.
  GameObject* pistol = Resources::Instantiate("Good/Variant");
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->name, "Pistol");
  EXPECT_EQ(pistol->GetComponent<TestGun>()->kind, GunKind::Pistol);
  EXPECT_EQ(pistol->GetComponent<TestGun>()->damage, 12);
  // The copy's reference leads to its own muzzle, not to one belonging to the template it was made
  // from.
  EXPECT_EQ(pistol->GetComponent<TestGun>()->muzzle.get(), Child(pistol, "Muzzle"));
}

TEST_F(Templates, InstantiatePlacesUnderParentInWorldSpace) {
  GameObject* holder = world.CreateObject("Holder");
  holder->transform()->localPosition = Vec3(10, 0, 0);
  GameObject* kept = Resources::Instantiate("Good/Weapon", holder);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->transform()->parent(), holder->transform());
  // Without an explicit position the template's local position is kept, so the object sits at the
  // holder's origin, x = 10 in the world.
  EXPECT_EQ(kept->transform()->localPosition, Vec3(0));
  // The position and rotation passed here are in world space. With the holder at x = 10, a world x
  // of 1 needs a local x of 1 - 10 = -9.
  GameObject* placed = Resources::Instantiate("Good/Weapon", holder, Vec3(1, 2, 3), EulerToQuat(Vec3(0, 45, 0)));
  ASSERT_NE(placed, nullptr);
  Vec3 p = placed->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(placed->transform()->localPosition.x, -9, 1e-4);
  EXPECT_LT(QuatAngle(placed->transform()->rotation(), EulerToQuat(Vec3(0, 45, 0))), 0.01f);

  // A parent that is gone can't take new children.
  world.DestroyImmediate(holder);
  LogCapture log;
  EXPECT_EQ(Resources::Instantiate("Good/Weapon", holder), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the parent is destroyed"));
}

TEST_F(Templates, LoadingIsCachedAndShared) {
  TemplatePtr a = Resources::LoadTemplate("Good/Weapon");
  TemplatePtr b = Resources::LoadTemplate("Good/Weapon");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->path(), "Good/Weapon");
  EXPECT_EQ(a->name(), "Weapon");
  // From several threads at once: everyone gets the same one.
  Resources::ClearCache();
  // The vector has its full size before the threads start and each thread writes only its own
  // slot, so it needs no lock. The slots are read after the joins.
  std::vector<TemplatePtr> got(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] { got[static_cast<size_t>(i)] = Resources::LoadTemplate("Good/Armed"); });
  for (auto& t : threads) t.join();
  for (auto& t : got) {
    ASSERT_NE(t, nullptr);
    // Comparing with a later load also proves that the shared pointer is the one left in the
    // cache.
    EXPECT_EQ(t, Resources::LoadTemplate("Good/Armed"));
  }
}

TEST_F(Templates, MissingTemplateIsNullWithAWarning) {
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Good/Nothing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Template \"Good/Nothing\" not found"));
  EXPECT_EQ(Resources::Instantiate("Good/Nothing"), nullptr);
  // A failed Instantiate must not leave a partly built object behind.
  EXPECT_TRUE(world.objects().empty());
}

// Every kind of broken file is refused with a message naming the file, the
// object and the field; nothing is created and nothing crashes.
TEST_F(Templates, BrokenFilesAreRefusedWithWhereAndWhat) {
  // The fragments are looked for in the joined error texts, so they may come from different
  // messages and their order doesn't matter.
  struct Case {
    const char* path;
    std::vector<std::string> fragments;
  };
  // Problems inside an included template are reported at the object that includes it, as with
  // NestedBad. For the cycle, loading A reaches B, which names A again, and the message prints
  // that whole chain.
  const Case cases[] = {
      {"Bad/Syntax", {"templates/Bad/Syntax.json: JSON error at line 4, column"}},
      {"Bad/TopArray", {"templates/Bad/TopArray.json", "expected an object at the top, got array"}},
      {"Bad/UnknownType",
       {"templates/Bad/UnknownType.json", "object \"Soldier/Body\"", "unknown component type \"TestLite\""}},
      {"Bad/MissingType",
       {"templates/Bad/MissingType.json", "object \"Soldier/Body\", component 0", "missing \"type\""}},
      {"Bad/UnknownField",
       {"templates/Bad/UnknownField.json", "object \"Soldier/Body\", component TestLight, field \"intensty\"",
        "unknown field (fields of TestLight: intensity, color)"}},
      {"Bad/WrongType",
       {"templates/Bad/WrongType.json", "object \"Soldier/Body\", component TestLight, field \"intensity\"",
        "expected float, got string \"bright\""}},
      {"Bad/WrongElement",
       {"object \"Soldier/Body\", component TestAll, field \"points\"", "element 1: expected Vec3"}},
      {"Bad/BadEnum", {"field \"kind\"", "expected LightKind (Point, Spot), got string \"Laser\""}},
      {"Bad/IntAsFloat", {"field \"count\"", "expected int (a whole number), got number 2.5"}},
      {"Bad/MissingRef", {"field \"head\"", "\"Body/Nose\": no such object in the template"}},
      {"Bad/RefWrongType",
       {"field \"headLight\"", "\"Body\" has no component of the type Ref<restest::TestLight> needs"}},
      {"Bad/UnknownKey", {"object \"Soldier/Body\"", "unknown key \"chidlren\""}},
      {"Bad/WrongTransform",
       {"object \"Soldier/Body\"", "transform.position: expected Vec3 [x, y, z], got array [1,2]"}},
      {"Bad/BadLayer", {"object \"Soldier/Body\"", "layer: expected a layer from 0 to 31, got integer 40"}},
      {"Bad/BadOverride", {"object \"Soldier/Gun\", override \"Muzle\"", "no such object in the instance"}},
      {"Bad/OverrideMissingComponent",
       {"object \"Soldier/Gun\", override \"Muzzle\"", "no \"TestGun\" component to change (it has: TestLight)"}},
      {"Bad/NestedBad",
       {"templates/Bad/NestedBad.json", "object \"Soldier/Inner\"", "template \"Bad/WrongType\" can't be used"}},
      {"Bad/NestedMissing", {"object \"Soldier/Inner\"", "template \"Good/Nothing\" can't be used"}},
      {"Cycle/A",
       {"templates/Cycle/B.json: template includes itself (templates/Cycle/A.json -> templates/Cycle/B.json -> "
        "templates/Cycle/A.json)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case keeps errors logged by earlier cases out of the count below.
    LogCapture log;
    std::vector<std::string> errors;
    EXPECT_EQ(Resources::LoadTemplate(c.path, &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    std::string all;
    for (auto& e : errors) all += e + "\n";
    for (const std::string& f : c.fragments)
      EXPECT_NE(all.find(f), std::string::npos) << "want: " << f << "\ngot:\n" << all;
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    // Instantiating by path has to refuse the file too, not only an explicit load.
    EXPECT_EQ(Resources::Instantiate(c.path), nullptr);
    EXPECT_TRUE(world.objects().empty());
  }
}

TEST_F(Templates, ReloadReplacesTheCacheAndKeepsOldInstances) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  fs::path root = fs::temp_directory_path() / ("outbreak_reload_" + std::to_string(::getpid()));
  // Clears anything left by an earlier run that had the same process id.
  fs::remove_all(root);
  fs::create_directories(root / "templates");
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before the next load reads it.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(root / "templates" / name) << text; };
  write("Lamp.json", R"({"name": "Lamp", "components": [{"type": "TestLight", "intensity": 1}]})");
  // The room includes the lamp by path, so a change to the lamp has to reach the room as well.
  write("Room.json", R"({"name": "Room", "children": [{"template": "Lamp"}]})");
  Content::SetRoot(root.string());

  TemplatePtr lamp1 = Resources::LoadTemplate("Lamp");
  TemplatePtr room1 = Resources::LoadTemplate("Room");
  GameObject* before = Resources::Instantiate(lamp1);
  ASSERT_TRUE(lamp1 && room1 && before);

  write("Lamp.json", R"({"name": "Lamp", "components": [{"type": "TestLight", "intensity": 2}]})");
  // Reload reads the file again and puts a new template in the cache. The old one lives on for as
  // long as lamp1 holds it.
  TemplatePtr lamp2 = Resources::Reload("Lamp");
  ASSERT_NE(lamp2, nullptr);
  EXPECT_NE(lamp2, lamp1);
  EXPECT_EQ(Resources::LoadTemplate("Lamp"), lamp2);
  EXPECT_EQ(Resources::Instantiate(lamp2)->GetComponent<TestLight>()->intensity, 2.f);
  EXPECT_EQ(Resources::Instantiate(lamp1)->GetComponent<TestLight>()->intensity, 1.f);  // old pointer still good
  EXPECT_EQ(before->GetComponent<TestLight>()->intensity, 1.f);
  // The room that includes the lamp is read again with the new lamp.
  TemplatePtr room2 = Resources::LoadTemplate("Room");
  // Reloading the lamp must also drop the cached room, which was built with the old lamp;
  // otherwise this load would return room1 with intensity 1.
  EXPECT_NE(room2, room1);
  EXPECT_EQ(Child(Resources::Instantiate(room2), "Lamp")->GetComponent<TestLight>()->intensity, 2.f);

  // A broken edit keeps the previous version.
  write("Lamp.json", R"({"name": "Lamp", "components": [{"type": "TestLight", "intensity": "x"}]})");
  LogCapture log;
  // The string where a float is needed makes the load fail, so Reload returns the version already
  // in the cache instead of null, and later loads get it too.
  EXPECT_EQ(Resources::Reload("Lamp"), lamp2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the previous version stays"));
  EXPECT_EQ(Resources::LoadTemplate("Lamp"), lamp2);
  fs::remove_all(root);
}

TEST_F(Templates, AllTemplatesOfAFolderInNaturalOrder) {
  auto hands = Resources::LoadAllTemplates("WeaponInGame/USP");
  ASSERT_EQ(hands.size(), 3u);
  // Numbers within names compare by value, so 2 comes before 10. Plain text order would give
  // Hand1, Hand10, Hand2.
  EXPECT_EQ(hands[0]->name(), "Hand1");
  EXPECT_EQ(hands[1]->name(), "Hand2");
  EXPECT_EQ(hands[2]->name(), "Hand10");
}
