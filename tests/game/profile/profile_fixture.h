#pragma once
// The real window templates on a screen canvas in a headless world, with the
// games-service manager over the local stand-in in a scratch cloud folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/run/EngineBoot.h"
#include "tests/game/cloud/games_fixture.h"

namespace profile_test {

using namespace cloud_test;

class WindowTest : public GamesTest {
 protected:
  void SetUp() override { GamesTest::SetUp(); }
  void TearDown() override {
    // The world was built on the folder from cloud(), so it goes before the base fixture tears
    // down.
    g.reset();
    GamesTest::TearDown();
  }
  // The game world with (when `service`) the games service.
  void MakeWorld(bool service = true, LocalGamesSettings s = FastSettings()) {
    g = std::make_unique<GamesWorld>(cloud(), s);
    if (!service) g->w.Destroy(g->manager->gameObject());
    g->w.BeginConstruction();
    canvas = g->w.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    g->w.EndConstruction();
    g->Frame();
  }
  template <class T>
  T* Open(const char* path) {
    eng::GameObject* obj = eng::Resources::Instantiate(g->w, eng::Resources::LoadTemplate(path), canvas);
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded here and the caller gets null.
    EXPECT_TRUE(obj) << path;
    T* window = obj ? obj->GetComponent<T>() : nullptr;
    // No menu pushes the window here, so its enable hook is called by hand.
    if (window) window->OnWindowEnable();
    return window;
  }
  template <class T = eng::GameObject>
  T* Find(eng::Component* root, const char* name) {
    if constexpr (std::is_same_v<T, eng::GameObject>) {
      eng::Transform* t = GameUtility::FindDeepChild(root->transform(), name);
      return t ? t->gameObject() : nullptr;
    } else {
      return GameUtility::FindDeepChild<T>(root->transform(), name);
    }
  }
  std::string TextOf(eng::Component* root, const char* name) {
    eng::Text* t = Find<eng::Text>(root, name);
    return t ? t->text : "<none>";
  }
  bool Shown(eng::Component* root, const char* name) {
    eng::GameObject* o = Find(root, name);
    // An object that is active itself still counts as hidden when one of its parents is inactive.
    return o && o->activeInHierarchy();
  }

  std::unique_ptr<GamesWorld> g;
  eng::GameObject* canvas = nullptr;
};

}  // namespace profile_test
