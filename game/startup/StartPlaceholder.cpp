/*
 * Fills a world with a camera, a canvas that scales with the screen, and four lines of centred
 * text over a coloured band. Coins, tickets and map levels are read from the archive once, while
 * the text is built, so the screen does not follow later changes. Registration hands the scene
 * manager a callback that does the building.
 */
#include "game/startup/StartPlaceholder.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/ArchiveData.h"
#include "game/startup/LoadingScenesManager.h"

namespace outbreak {

using namespace eng;

namespace {

// Stretches the line across its parent at mid-height, with `y` counted from the centre. The width
// of -80 is relative to the stretched anchors, so the line is 80 units narrower than its parent.
// The box is 1.6 times the font size: 72 gives a height of 115.2.
Text* Line(World& w, GameObject* parent, const std::string& name, const std::string& s, float y, int size, Color c) {
  GameObject* g = w.CreateObject(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0.5f};
  rt->anchorMax = {1, 0.5f};
  rt->anchoredPosition = {0, y};
  rt->sizeDelta = {-80, size * 1.6f};
  auto* t = g->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = c;
  t->raycastTarget = false;
  return t;
}

}  // namespace

void BuildStartPlaceholder(World& w) {
  GameObject* cam = w.CreateObject("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClear::SolidColor;
  camera->backgroundColor = Color::Hex(0x141A22);

  GameObject* root = w.CreateObject("Canvas_Start");
  root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  // Matching by height keeps the canvas 720 units high, so the fixed vertical offsets below fit at
  // any aspect.
  scaler->matchWidthOrHeight = 1.f;

  GameObject* band = w.CreateObject("Band", root);
  auto* brt = band->AddComponent<RectTransform>();
  brt->anchorMin = {0, 0.5f};
  brt->anchorMax = {1, 0.5f};
  brt->anchoredPosition = {0, 20};
  // Full parent width and 300 high. With a centred pivot the band runs from -130 to 170, which
  // holds all four lines.
  brt->sizeDelta = {0, 300};
  auto* img = band->AddComponent<Image>();
  img->color = Color::Hex(0x222C38);
  img->raycastTarget = false;

  ArchiveData& a = ArchiveData::GetInstance();
  std::string progress;
  // Reads the keys NormalMap0 to NormalMap4. The separator is left out before the first number, so
  // levels 3, 0, 1, 0, 0 are joined without a leading gap.
  for (int i = 0; i < 5; ++i)
    progress += (i ? "  " : "") + std::to_string(a.GetMapLevel("NormalMap" + std::to_string(i)));
  Line(w, root, "Text_Title", "OUTBREAK", 110, 72, Color::Hex(0xFFC83A));
  Line(w, root, "Text_Notice", "The main menu comes later.", 20, 40, Color::Hex(0xE8EEF4));
  Line(w, root, "Text_Wallet",
       "Coins " + std::to_string(a.GetPlayerMoney()) + "    Tickets " + std::to_string(a.GetPlayerTickets()), -50, 30,
       Color::Hex(0xB8C4D0));
  Line(w, root, "Text_Progress", "Zombie levels cleared per map: " + progress, -95, 24, Color::Hex(0x8796A6));
}

bool RegisterStartPlaceholderScene(SceneManager& scenes) {
  if (scenes.IsRegistered(LoadingScenesManager::s_StartScene)) return false;
  return scenes.Register(LoadingScenesManager::s_StartScene, [](World& w) { BuildStartPlaceholder(w); });
}

}  // namespace outbreak
