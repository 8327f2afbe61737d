// Text tables: a content root of its own with two languages, a damaged file
// and a text component that follows the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Content.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/core/Localization.h"

namespace {

using namespace outbreak;
namespace fs = std::filesystem;

// Every test starts from a freshly written folder named after the process id. Localization is
// reset in both SetUp and TearDown, because its state is static and would otherwise carry over
// from one test to the next.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ob_l10n_" + std::to_string(::getpid()));
    // A run that crashed may have left a folder with the same process id behind, and its files
    // would mix with the ones written here.
    fs::remove_all(root_);
    Write("English/A.json", R"({"Hub/Play": "PLAY", "Hub/Shop": "SHOP"})");
    Write("English/B.json", R"({"Levels/Title": "CHOOSE A LEVEL"})");
    // "Hub/Shop" holds a number instead of a string, so only that term may fall back while
    // "Hub/Play" from the same file stays usable.
    Write("Japanese/A.json", R"(// comments are fine
      {"Hub/Play": "プレイ", "Hub/Shop": 7})");
    // The value is cut off, so the parse fails. A.json beside it must still load.
    Write("Japanese/Broken.json", R"({"Levels/Title": )");
    eng::Content::SetRoot(root_.string());
    Localization::Reset();
  }
  void TearDown() override {
    Localization::Reset();
    eng::Content::SetRoot("");
    fs::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::path p = root_ / "l10n" / rel;
    // An ofstream does not create folders and would fail silently without this.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  fs::path root_;
};

TEST_F(LocalizationTest, LanguageFallsBackToEnglishThenToTheTerm) {
  Localization::SetLanguage("Japanese");
  EXPECT_EQ(Localization::CurrentLanguage(), "Japanese");
  EXPECT_EQ(Localization::Get("Hub/Play"), "プレイ");
  // Not a text in Japanese, and a file that does not parse: English is used.
  EXPECT_EQ(Localization::Get("Hub/Shop"), "SHOP");
  EXPECT_EQ(Localization::Get("Levels/Title"), "CHOOSE A LEVEL");
  // A term found in no table comes back unchanged, so only Has tells a missing text from a real
  // one.
  EXPECT_EQ(Localization::Get("Nowhere/At/All"), "Nowhere/At/All");
  EXPECT_FALSE(Localization::Has("Nowhere/At/All"));

  // An unknown name selects English; it does not keep the Japanese chosen above.
  Localization::SetLanguage("Klingon");
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Get("Hub/Play"), "PLAY");
  // A language without a folder still reads English.
  Localization::SetLanguage("Portuguese");
  EXPECT_EQ(Localization::Get("Hub/Play"), "PLAY");
}

TEST_F(LocalizationTest, TextFollowsTheLanguageWhileShown) {
  eng::World w;
  eng::GameObject* go = w.CreateObject("Label");
  auto* text = go->AddComponent<eng::Text>();
  auto* loc = go->AddComponent<LocalizedText>();
  loc->term = "Hub/Play";
  Localization::SetLanguage("English");
  // Apply fills the label at once. After the switch to Japanese only the world step runs, so the
  // component has to notice the change itself.
  loc->Apply();
  EXPECT_EQ(text->text, "PLAY");
  Localization::SetLanguage("Japanese");
  w.Step(1 / 60.f);
  EXPECT_EQ(text->text, "プレイ");
}

}  // namespace
