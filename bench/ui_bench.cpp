// One frame of an in-match HUD canvas: 40 elements (joystick, buttons, bars,
// icons, a kill feed) of which 10 are texts, laid out and written to the
// draw list. Run with --benchmark_repetitions=10 for medians.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/touch/TouchControls.h"

using namespace eng;

namespace {

struct Hud {
  World w;
  UiSystems sys;
  std::vector<Text*> texts;
  Image* health = nullptr;

  Hud() {
    Screen::SetSize(1280, 720);
    sys = InstallUi(w);
    GameObject* root = w.CreateObject("HUD");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    auto round = Sprite::RoundedRect(64, 64, 12, Color(0, 0, 0, 0.5f));
    auto circle = Sprite::Circle(64, Color::White());
    int count = 0;
    auto element = [&](const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
      GameObject* g = w.CreateObject(name, parent);
      auto* rt = RectTransform::Of(g);
      rt->anchorMin = rt->anchorMax = anchor;
      rt->anchoredPosition = pos;
      rt->sizeDelta = size;
      ++count;
      return g;
    };
    auto image = [&](GameObject* g, std::shared_ptr<Sprite> s, Image::Type type = Image::Type::Simple) {
      auto* img = g->AddComponent<Image>();
      img->sprite = std::move(s);
      img->type = type;
      return img;
    };
    auto text = [&](GameObject* g, const std::string& s, int size) {
      auto* t = g->AddComponent<Text>();
      t->text = s;
      t->fontSize = size;
      texts.push_back(t);
      return t;
    };

    // Controls: joystick (base + knob), look pad, six buttons with icons.
    GameObject* stick = element("moveJoystick", root, {0, 0}, {200, 200}, {220, 220});
    image(stick, circle);
    stick->AddComponent<Joystick>();
    image(element("Knob", stick, {0.5f, 0.5f}, {0, 0}, {90, 90}), circle);
    GameObject* pad = element("rotatePad", root, {1, 0}, {-320, 360}, {640, 720});
    pad->AddComponent<Image>()->color = Color::Clear();
    pad->AddComponent<TouchPad>();
    const char* buttons[] = {"Fire", "FireLeft", "Zoom", "Crouch", "Reload", "Jump"};
    for (int i = 0; i < 6; ++i) {
      GameObject* b = element(buttons[i], root, {1, 0}, {-100.f - 110 * (i % 3), 100.f + 120 * (i / 3)}, {96, 96});
      image(b, round, Image::Type::Sliced);
      b->AddComponent<TouchButton>();
      image(element("Icon", b, {0.5f, 0.5f}, {0, 0}, {48, 48}), circle);
    }
    // Top bar: health and armour bars, counters.
    GameObject* bar = element("TopBar", root, {0.5f, 1}, {0, -40}, {600, 60});
    image(bar, round, Image::Type::Sliced);
    health =
        image(element("Health", bar, {0, 0.5f}, {150, 0}, {280, 16}), Sprite::Solid(Color::Red()), Image::Type::Filled);
    image(element("Armour", bar, {1, 0.5f}, {-150, 0}, {280, 16}), Sprite::Solid(Color::Blue()), Image::Type::Filled);
    text(element("Ammo", root, {1, 1}, {-120, -40}, {200, 40}), "30 / 120", 28);
    text(element("Kills", root, {0, 1}, {120, -40}, {200, 40}), "击杀 12", 24);
    text(element("Wave", bar, {0.5f, 0.5f}, {0, 0}, {200, 40}), "第 3 波", 22);
    text(element("Grenades", root, {1, 0}, {-330, 340}, {60, 30}), "2", 20);
    text(element("Medkits", root, {1, 0}, {-250, 340}, {60, 30}), "1", 20);
    text(element("Timer", root, {0.5f, 1}, {0, -90}, {160, 30}), "02:15", 22);
    // Kill feed: a vertical list of four rows.
    GameObject* feed = element("KillFeed", root, {1, 1}, {-220, -200}, {420, 160});
    auto* v = feed->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    v->childControlWidth = true;
    v->childForceExpandHeight = false;
    const char* rows[] = {"Sergeant ☠ Zombie", "你 ☠ ゾンビ", "João ☠ Zombie", "Soldado ☠ Zumbi"};
    for (const char* r : rows) {
      GameObject* row = element("Row", feed, {0, 1}, {0, 0}, {420, 36});
      image(row, round, Image::Type::Sliced);
      text(element("Label", row, {0.5f, 0.5f}, {0, 0}, {400, 30}), r, 18);
    }
    // Crosshair and damage indicators fill up to 40 elements.
    while (count < 40) image(element("Marker", root, {0.5f, 0.5f}, {0, 0}, {24, 24}), circle);
    w.Step(1 / 60.f);  // warm up: fonts, atlas, layouts
  }
};

// Layout and draw list only, nothing changing.
void BM_HudCanvasToDrawList(benchmark::State& state) {
  Hud hud;
  size_t quads = 0;
  for (auto _ : state) {
    hud.sys.ui->Rebuild(hud.w);
    quads = hud.sys.ui->drawList().quads().size();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["texts"] = static_cast<double>(hud.texts.size());
}
BENCHMARK(BM_HudCanvasToDrawList)->Unit(benchmark::kMicrosecond);

// A whole frame as the game runs it: input, hit testing, touch kit, the ammo
// counter and the timer rewritten every frame, the health bar moving.
void BM_HudFrame(benchmark::State& state) {
  Hud hud;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    hud.texts[0]->text = std::to_string(30 - frame % 30) + " / 120";
    hud.texts[5]->text = "02:" + std::to_string(10 + frame % 50);
    hud.health->fillAmount = 0.5f + 0.5f * static_cast<float>(frame % 100) / 100.f;
    hud.w.Step(1 / 60.f);
    benchmark::DoNotOptimize(hud.sys.ui->drawList().quads().size());
  }
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
