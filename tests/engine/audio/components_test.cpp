/*
 * Builds audio and animator components from JSON as a template would, then checks both their
 * fields and the state they reach once construction ends. One registry supplies the component
 * types, and one world with both systems holds the object they attach to. The fill helper looks up
 * a type, attaches an instance and writes its fields inside a construction scope, so results are
 * read only after that scope has closed.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"

using namespace eng;

TEST(AudioAnimComponents, TemplatesCanFillSourcesAndAnimators) {
  ComponentRegistry reg;
  RegisterAudioAnimComponents(reg);
  World w;
  w.AddOwnedSystem(std::make_unique<AudioSystem>());
  w.AddOwnedSystem(std::make_unique<AnimatorSystem>());
  GameObject* g = w.CreateObject("Rifle");
  w.CreateObject("Gun", g);

  // The construction scope holds Awake back until the JSON values are in; without it the source
  // would wake with its defaults.
  auto fill = [&](const char* type, const char* json, std::vector<std::string>& errors) -> Component* {
    auto t = reg.Find(type);
    EXPECT_TRUE(t) << type;
    if (!t) return nullptr;
    w.BeginConstruction();
    Component* c = g->AttachComponent(t->Create());
    reg.Fill(*c, *t, *Json::Parse(json), errors);
    w.EndConstruction();
    return c;
  };
  std::vector<std::string> errors;
  auto* src = dynamic_cast<AudioSource*>(fill("AudioSource", R"({"clip": "Sounds/Shot_Rifle", "spatialBlend": 1,
      "rolloffMode": "Linear", "maxDistance": 40, "loop": true})",
                                              errors));
  ASSERT_TRUE(src);
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name(), "Shot_Rifle");
  EXPECT_EQ(src->rolloffMode, AudioRolloffMode::Linear);
  EXPECT_EQ(src->maxDistance, 40.f);
  EXPECT_TRUE(src->isPlaying());  // played on awake, after its fields were set

  auto* anim = dynamic_cast<Animator*>(fill("Animator", R"({"heldItem": "Gun", "speed": 2})", errors));
  ASSERT_TRUE(anim);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(anim->speed, 2.f);
  EXPECT_TRUE(anim->HasState(0, "Reload"));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Idle"));

  // An unknown enum name lands in errors, which was still empty after the two earlier fills, so
  // the entry comes from this one.
  fill("AudioSource", R"({"rolloffMode": "Sideways"})", errors);
  EXPECT_FALSE(errors.empty());
  EXPECT_TRUE(reg.Has("AudioListener"));
}
