// Scene pictures for the menus: the cache (made once, reused, made again
// after a content or shot change, a damaged file replaced), the shot list's
// checks, the stand-in kept when nothing can draw, and (with a display) a
// real map drawn off the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Content.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/startup/SceneArt.h"
#include "game/startup/SceneArtImage.h"
#include "tests/support/GameWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace outbreak;
namespace fs = std::filesystem;

namespace {

// A scratch directory for one test, removed with everything in it when the object goes out of
// scope. Declare it before anything that works inside it.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps parallel runs apart and the test name keeps tests of one run apart. The
    // constructor needs a running test, because it reads that test's name.
    path = fs::temp_directory_path() / ("scene_art_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers under the same name would look like an already filled cache.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A shot with small default measures, so a drawing is only 24 * 16 * 4 = 1536 bytes. Eye and
// target keep their defaults, which is enough for a painter that ignores them.
SceneArtShot Shot(std::string name, int w = 24, int h = 16) {
  SceneArtShot s;
  s.name = std::move(name);
  s.scene = "ZombieTeam1";
  s.width = w;
  s.height = h;
  return s;
}

// Draws a picture whose colour tells which drawing it was, and says it was
// made from `source`.
struct CountingPainter {
  fs::path source;
  int calls = 0;
  SceneArt::Painter Get() {
    // The function keeps a pointer to this painter, so the painter has to outlive each SceneArt
    // that was given it.
    return [this](const SceneArtShot& shot, eng::TextureData& out, std::vector<std::string>& files) {
      ++calls;
      out.width = shot.width;
      out.height = shot.height;
      // Every byte is calls * 40 cut to 8 bits. The seven drawings of the cache test give 40, 80,
      // 120, 160, 200, 240 and, as 280 wraps, 24, so no two look alike.
      out.rgba.assign(static_cast<size_t>(shot.width) * shot.height * 4, static_cast<uint8_t>(calls * 40));
      // This list tells the cache which files the picture depends on; a change to one of them must
      // cause a new drawing.
      files = {source.string()};
      return true;
    };
  }
};

// Gives 0 for no picture, a value none of the drawings in these tests has.
uint8_t FirstRed(const std::shared_ptr<eng::Sprite>& s) { return s && s->texture ? s->texture->rgba[0] : 0; }

}  // namespace

TEST(SceneArtCache, MadeOnceReusedAndMadeAgainWhenItsInputsChange) {
  TempDir dir;
  CountingPainter painter{dir.path / "scene.json"};
  Write(painter.source, "{\"objects\": []}");
  const fs::path cache = dir.path / "cache";
  // Each run builds a new SceneArt, as a new start of the game would, so a picture can pass from
  // one run to the next only through the cache directory. The painter is shared, so its count goes
  // on across runs.
  auto run = [&](std::vector<SceneArtShot> shots) {
    SceneArt art(cache.string(), nullptr);
    art.SetShots(std::move(shots));
    art.SetPainter(painter.Get());
    auto sprite = art.Picture("Card");
    EXPECT_EQ(art.Picture("Card"), sprite) << "a second ask in the same run is the same picture";
    return sprite;
  };

  // First run: drawn and kept; the next run reads it back untouched.
  auto first = run({Shot("Card")});
  ASSERT_TRUE(first);
  EXPECT_EQ(painter.calls, 1);
  EXPECT_TRUE(fs::exists(cache / "Card.png"));
  auto again = run({Shot("Card")});
  ASSERT_TRUE(again);
  EXPECT_EQ(painter.calls, 1) << "a picture made from unchanged files is reused";
  EXPECT_EQ(FirstRed(again), FirstRed(first));
  EXPECT_EQ(again->size(), eng::Vec2(24, 16));

  // Each of these draws it once more, and the one after reads it back.
  struct Change {
    const char* what;
    std::function<std::vector<SceneArtShot>()> apply;
  };
  // The cases run in order on one cache directory, each starting from what the last one left.
  // Removing the source comes last because it is not written again afterwards.
  const Change changes[] = {
      {"a file it was made from changed",
       [&] {
         Write(painter.source, "{\"objects\": [{\"name\": \"Crate\"}]}");
         return std::vector<SceneArtShot>{Shot("Card")};
       }},
      {"the shot changed",
       [&] {
         auto s = Shot("Card");
         s.eye = {1, 2, 3};
         return std::vector<SceneArtShot>{s};
       }},
      {"the cached picture is damaged",
       [&] {
         Write(cache / "Card.png", "\x89PNG not really");
         return std::vector<SceneArtShot>{Shot("Card")};
       }},
      {"the cached picture has the wrong size",
       [&] {
         eng::TextureData small;
         small.width = small.height = 4;
         // 4 * 4 pixels of 4 bytes are 64, so this is a valid PNG that reads well and can be
         // turned down only for its size.
         small.rgba.assign(64, 9);
         eng::SavePng((cache / "Card.png").string(), small);
         return std::vector<SceneArtShot>{Shot("Card")};
       }},
      {"the cache's index is damaged",
       [&] {
         // JSON cut off in the middle, next to a picture that is itself still good.
         Write(cache / "Card.json", "{\"key\": ");
         return std::vector<SceneArtShot>{Shot("Card")};
       }},
      {"a file it was made from is gone",
       [&] {
         fs::remove(painter.source);
         return std::vector<SceneArtShot>{Shot("Card")};
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Counts are compared with this value rather than fixed numbers, so a case can be added
    // without renumbering the others.
    const int before = painter.calls;
    auto shots = c.apply();
    eng::LogCapture log;
    auto redrawn = run(shots);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(painter.calls, before + 1);
    EXPECT_EQ(FirstRed(redrawn), static_cast<uint8_t>(painter.calls * 40)) << "the new drawing is shown";
    // Read straight from disk, since the sprite alone would not show that the new drawing was also
    // saved.
    eng::TextureData kept;
    EXPECT_TRUE(eng::LoadPng((cache / "Card.png").string(), kept)) << "the damaged file was replaced";
    EXPECT_EQ(kept.width, 24);
    // The same shots with nothing changed must come from the cache. This holds for the removed
    // source too: its absence causes one drawing, not one on every run.
    run(shots);
    EXPECT_EQ(painter.calls, before + 1) << "and then reused";
  }
}

TEST(SceneArtCache, WithoutAPainterTheStandInStaysAndTheLogSaysSoOnce) {
  TempDir dir;
  // SetPainter is not called, so a picture that is not cached cannot be made.
  SceneArt art((dir.path / "cache").string(), nullptr);
  art.SetShots({Shot("A"), Shot("B")});
  eng::LogCapture log;
  EXPECT_FALSE(art.Picture("A"));
  EXPECT_FALSE(art.Picture("B"));
  EXPECT_FALSE(art.Picture("Nope"));
  // Counts matching lines, because Contains could not tell one message from two. "A" and "B" both
  // fail for want of a painter, yet only one line may say so.
  int told = 0;
  for (const auto& l : log.lines()) told += l.text.find("no renderer can draw") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no shot named \"Nope\""));
  // A failed request must not leave a file that a later run would take for a picture.
  EXPECT_FALSE(fs::exists(dir.path / "cache" / "A.png"));

  // A picture already cached (by a run that could draw) is used all the same.
  CountingPainter painter{dir.path / "scene.json"};
  Write(painter.source, "{}");
  {
    // Lives in its own block so that it is gone before the next one opens the same directory.
    SceneArt drawing((dir.path / "cache").string(), nullptr);
    drawing.SetShots({Shot("A")});
    drawing.SetPainter(painter.Get());
    ASSERT_TRUE(drawing.Picture("A"));
  }
  // Has no painter either, so its picture can only be the one the block above left on disk. The
  // shot is the same and its source is unchanged, so the cached entry still counts.
  SceneArt headless((dir.path / "cache").string(), nullptr);
  headless.SetShots({Shot("A")});
  EXPECT_TRUE(headless.Picture("A"));
}

TEST(SceneArtShots, BadEntriesAreSkippedWithTheirReason) {
  // Apart from the first entry, each one breaks a single rule, so each warning can be tied to one
  // entry. The second "Good" is valid in itself and is refused only because the name is taken.
  const std::string text = R"({"shots": [
    {"name": "Good", "scene": "ZombieTeam1", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [64, 32], "dim": 0.3},
    {"name": "Good", "scene": "ZombieTeam2", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [64, 32]},
    {"name": "../Out", "scene": "ZombieTeam1", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [64, 32]},
    {"name": "NoScene", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [64, 32]},
    {"name": "SameSpot", "scene": "ZombieTeam1", "eye": [1, 1, 1], "target": [1, 1, 1], "size": [64, 32]},
    {"name": "Huge", "scene": "ZombieTeam1", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [9000, 32]},
    {"name": "Dark", "scene": "ZombieTeam1", "eye": [0, 5, -10], "target": [0, 0, 0], "size": [64, 32], "dim": 2}
  ]})";
  eng::LogCapture log;
  auto shots = ReadSceneArtShots(text, "test");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].name, "Good");
  // The dim of 0.3 shows that the first "Good" was kept, as the second one gives no dim.
  EXPECT_EQ(shots[0].width, 64);
  EXPECT_FLOAT_EQ(shots[0].dim, 0.3f);
  for (const char* why : {"a second shot of that name", "no valid name", "no scene", "no eye and target apart",
                          "a size outside", "a dim outside"})
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, why)) << why;
  // Valid JSON of the wrong shape gives an empty list.
  EXPECT_TRUE(ReadSceneArtShots("[1, 2]", "test").empty());
}

// The game's own shot list names real scenes and templates, and every card
// of the level selection and the key art of the two loaders has its shot.
TEST(SceneArtShots, TheShippedListCoversEveryImageThatAsksForOne) {
  testsupport::GameWorld game;
  // SetShots is not called, so shots() gives the list SceneArt loads by itself.
  SceneArt art("", nullptr);
  std::set<std::string> names;
  for (const auto& s : art.shots()) {
    names.insert(s.name);
    EXPECT_FALSE(eng::Content::Resolve(s.scene, eng::AssetKind::Scene).empty()) << s.name;
    // Extras are optional, so only a shot that names some has them looked up.
    if (!s.extras.empty()) {
      EXPECT_FALSE(eng::Content::Resolve(s.extras).empty()) << s.name;
    }
  }
  for (const char* n :
       {"ZombieNormal1", "ZombieNormal5", "ZombieTeam1", "ZombieTeam4", "Arena1", "Arena2", "KeyArt", "LoadingArt"})
    EXPECT_TRUE(names.count(n)) << n;
}

// An image that asks for a picture shows it and hides its stand-in; one
// that can't get one stays as it was.
TEST(SceneArtImageTest, ShowsThePictureOrKeepsTheStandIn) {
  testsupport::GameWorld game;
  eng::World& w = game.world();
  TempDir dir;
  CountingPainter painter{dir.path / "scene.json"};
  Write(painter.source, "{}");
  // The world owns the system, and the image component gets its pictures from it, so it is added
  // before any image is made. The painter and the directory are declared earlier and stay valid
  // throughout the test.
  auto* art = w.AddOwnedSystem(std::make_unique<SceneArt>("", nullptr));
  art->SetShots({Shot("Card", 40, 20)});
  art->SetPainter(painter.Get());
  auto make = [&](const std::string& shot) {
    eng::GameObject* parent = w.CreateObject("Frame");
    parent->AddComponent<eng::RectTransform>()->sizeDelta = {100, 100};
    eng::GameObject* o = w.CreateObject("Art", parent);
    o->AddComponent<eng::RectTransform>();
    auto* img = o->AddComponent<eng::Image>();
    img->color = eng::Color(0.2f, 0.3f, 0.4f, 1);
    eng::GameObject* block = w.CreateObject("Block", o);
    w.BeginConstruction();
    auto* c = o->AddComponent<SceneArtImage>();
    c->shot = shot;
    c->cover = true;
    c->standIn = {eng::Ref<eng::GameObject>(block)};
    w.EndConstruction();
    game.Step();
    return std::make_tuple(img, block, c);
  };
  auto [img, block, c] = make("Card");
  EXPECT_TRUE(c->showingPicture());
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->size(), eng::Vec2(40, 20));
  EXPECT_FALSE(block->activeSelf());
  auto* rt = img->gameObject()->GetComponent<eng::RectTransform>();
  // Covering takes the larger of the two scales: 100 / 40 is 2.5 and 100 / 20 is 5, so the 40x20
  // picture becomes 200x100 and reaches past the frame at the sides.
  EXPECT_EQ(rt->sizeDelta, eng::Vec2(200, 100)) << "covers the 100x100 frame, its 2:1 aspect kept";

  // The list holds only "Card", so this request gets nothing.
  auto [img2, block2, c2] = make("Missing");
  EXPECT_FALSE(c2->showingPicture());
  EXPECT_FALSE(img2->sprite);
  EXPECT_TRUE(block2->activeSelf());
  EXPECT_FLOAT_EQ(img2->color.r, 0.2f);
}

// With a display: a real map's card is drawn off the window from its
// scenery alone, and its file list leaves out the match objects.
TEST(SceneArtPaint, DrawsAMapFromItsSceneryOffTheWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
#if defined(__SANITIZE_ADDRESS__)
  // Called before the window is made, because it only covers allocations that come after it. It is
  // not turned on again in this test.
  __lsan_disable();  // the GL driver keeps its allocations for the process
#endif
  testsupport::GameWorld game;
  eng::Screen::SetSize(320, 180);
  eng::WindowOptions opts;
  opts.width = 320;
  opts.height = 180;
  opts.vsync = false;
  opts.title = "scene art";
  std::string error;
  std::unique_ptr<eng::Window> window = eng::Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  {
    // The renderer draws through the window's GL context, so it sits in an inner block and is
    // destroyed before the window.
    std::unique_ptr<eng::RenderSystem> render = eng::RenderSystem::CreateGL(*window, &error);
    ASSERT_TRUE(render) << error;
    // 96x64 differs from the 320x180 screen, so a picture taken at the window's size, or a screen
    // size not put back, would be noticed.
    SceneArtShot shot = Shot("ZombieTeam1", 96, 64);
    shot.eye = {-22, 11, -24};
    shot.target = {2, 1.5f, 4};
    eng::TextureData img;
    std::vector<std::string> files;
    ASSERT_TRUE(SceneArt::Paint(*render, shot, img, files));
    ASSERT_EQ(img.width, 96);
    ASSERT_EQ(img.height, 64);
    // Packs red, green and blue into one number per pixel and leaves alpha out. A cleared or
    // single-colour picture would give very few different values among its 6144 pixels.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
      colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "a scene, not a flat fill";
    ASSERT_FALSE(files.empty());
    // Paths are relative to the content root and the scene file comes first. The car template
    // shows that files pulled in by the scene are listed too, so changing one can make the cached
    // picture stale.
    EXPECT_EQ(files.front(), "scenes/ZombieTeam1.json");
    EXPECT_NE(std::find(files.begin(), files.end(), "templates/Props/Car.json"), files.end());
    for (const auto& f : files) {
      EXPECT_EQ(f.find("Player/"), std::string::npos) << f;
      EXPECT_EQ(f.find("UIInterface/"), std::string::npos) << f;
    }
    // Painting uses a world of its own, so the game's world has to be the current one again
    // afterwards.
    EXPECT_EQ(eng::World::current(), &game.world()) << "the picture's world is gone again";
    EXPECT_EQ(eng::Screen::width(), 320) << "the screen's size is put back";
  }
}
