/*
 * Checks how asset names become files under one content root, and how that root is found. The
 * fixture builds a throwaway root with a forbidden folder beside it, points Content at it and
 * empties the Resources cache, so lookups and template loads run against known files. Those tests
 * cover resolving, refusing paths or links that leave the root, and sorted listing. The rest use
 * no fixture: they check the root search, which takes its folders as arguments, and the natural
 * ordering of names. The root and the cache are shared by the whole process, so tests that change
 * the root must put it back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "tests/engine/resources/TestComponents.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller's next line reads it.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A content root in a temporary folder, with a folder beside it that the
// root must never reach.
class TempContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps test programs running at the same time out of each other's
    // folders.
    base_ = fs::temp_directory_path() / ("outbreak_content_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "content";
    outside_ = base_ / "outside";
    Write(root_ / "templates/Common/Tips.json", R"({"name": "Tips"})");
    Write(outside_ / "Secret.json", R"({"name": "Secret"})");
    Content::SetRoot(root_.string());
    // Without this, a template loaded under the same name from an earlier root could be served
    // from the cache.
    Resources::ClearCache();
  }
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(base_, ec);
  }
  fs::path base_, root_, outside_;
};

}  // namespace

TEST_F(TempContent, ResolvesEachKindToItsFolderAndExtension) {
  Write(root_ / "scenes/Start.json", "{}");
  Write(root_ / "sprites/Head/A.png", "png");
  Write(root_ / "sprites/Head/B.svg", "<svg/>");
  // B exists in both formats, so the lookup has to choose; A has only the PNG to fall back on.
  Write(root_ / "sprites/Head/B.png", "png");
  // Resolve returns paths with links followed. The temporary folder may itself lie behind a link,
  // so the expected paths are built from the canonical root.
  fs::path canon = fs::canonical(root_);
  EXPECT_EQ(Content::Resolve("Common/Tips"), (canon / "templates/Common/Tips.json").string());
  EXPECT_EQ(Content::Resolve("Start", AssetKind::Scene), (canon / "scenes/Start.json").string());
  // Sprites: SVG first, PNG when that's all there is.
  EXPECT_EQ(Content::Resolve("Head/A", AssetKind::Sprite), (canon / "sprites/Head/A.png").string());
  EXPECT_EQ(Content::Resolve("Head/B", AssetKind::Sprite), (canon / "sprites/Head/B.svg").string());
  // A missing asset still resolves (to its first extension) but is not found.
  EXPECT_EQ(Content::Resolve("Head/C", AssetKind::Sprite), (canon / "sprites/Head/C.svg").string());
  EXPECT_FALSE(Content::Find("Head/C", AssetKind::Sprite).found());
  ResourcePath b = Content::Find("Head/B", AssetKind::Sprite);
  EXPECT_TRUE(b.found());
  EXPECT_EQ(b.name(), "B");
  EXPECT_EQ(Content::Relative(Content::Resolve("Common/Tips")), "templates/Common/Tips.json");
}

TEST_F(TempContent, PathsThatWouldLeaveTheRootAreRefused) {
  // The spelling is judged, not the destination: "Common/./Tips" would stay inside the root and is
  // refused all the same.
  const char* bad[] = {"",
                       "/etc/passwd",
                       "../outside/Secret",
                       "Common/../../outside/Secret",
                       "Common/./Tips",
                       "Common//Tips",
                       "C:/Windows/x",
                       "Common\\Tips",
                       "~/Secret",
                       "..",
                       "Common/"};
  for (const char* p : bad) {
    SCOPED_TRACE(p);
    // A fresh capture per path, so one refusal's message can't satisfy the check for the next.
    LogCapture log;
    EXPECT_EQ(Content::Resolve(p), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused resource path"));
    EXPECT_EQ(Resources::LoadTemplate(p), nullptr);
  }
  std::string why;
  // The optional second argument receives the reason, which names the offending part.
  EXPECT_FALSE(Content::IsValidPath("a/../b", &why));
  EXPECT_NE(why.find(".."), std::string::npos);
  EXPECT_TRUE(Content::IsValidPath("UIInterface/Common/Tips"));
  EXPECT_TRUE(Content::IsValidPath("Weapon..Old/A.b"));  // dots inside names are fine
}

TEST_F(TempContent, SymbolicLinksOutOfTheRootAreRefused) {
  // The names used below are well formed and their targets exist, so only following the links can
  // reveal that they leave the root.
  fs::create_directory_symlink(outside_, root_ / "templates/Linked");
  fs::create_symlink(outside_ / "Secret.json", root_ / "templates/Common/Secret.json");
  fs::create_directory_symlink(root_ / "templates/Common", root_ / "templates/Alias");  // stays inside
  {
    LogCapture log;
    EXPECT_EQ(Content::Resolve("Linked/Secret"), "");
    EXPECT_EQ(Content::Resolve("Common/Secret"), "");
    EXPECT_EQ(Resources::LoadTemplate("Linked/Secret"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "leads outside the content folder"));
    // Listings skip the escaping file and refuse the escaping folder.
    auto common = Content::List("Common", AssetKind::Template);
    // Only Tips is left, though the folder also holds the Secret.json link.
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(common[0].path, "Common/Tips");
    EXPECT_TRUE(Content::List("Linked", AssetKind::Template).empty());
  }
  EXPECT_NE(Content::Resolve("Alias/Tips"), "");
  ASSERT_NE(Resources::LoadTemplate("Alias/Tips"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Alias/Tips")->name(), "Tips");
}

TEST_F(TempContent, TheRootItselfMayBeALink) {
  // Files resolve to their real location, so the root has to be resolved as well before the two
  // are compared; otherwise its own files would seem to lie outside.
  fs::path link = base_ / "link";
  fs::create_directory_symlink(root_, link);
  Content::SetRoot(link.string());
  EXPECT_NE(Resources::LoadTemplate("Common/Tips"), nullptr);
}

TEST_F(TempContent, ListingIsNaturallySortedAndFiltered) {
  for (const char* n : {"Rank10", "Rank2", "Rank1", "rank3"})
    Write(root_ / "sprites/Rank" / (std::string(n) + ".svg"), "<svg/>");
  Write(root_ / "sprites/Rank/Rank2.png", "png");    // same asset in two formats: listed once
  Write(root_ / "sprites/Rank/notes.txt", "x");      // not a sprite
  Write(root_ / "sprites/Rank/Old/Rank0.svg", "x");  // only when recursive
  std::vector<std::string> names;
  // A listing accepts the trailing slash that Resolve refuses, and does not double it in the
  // returned paths.
  for (auto& r : Content::List("Rank/", AssetKind::Sprite)) names.push_back(r.path);
  // Digit runs compare by value, putting 2 before 10; letters compare by case, putting "rank3"
  // after the capitals.
  EXPECT_EQ(names, (std::vector<std::string>{"Rank/Rank1", "Rank/Rank2", "Rank/Rank10", "Rank/rank3"}));
  auto all = Content::List("Rank", AssetKind::Sprite, true);
  // The four from before plus Old/Rank0, which leads because 'O' sorts before 'R'. Rank2 is
  // therefore at index 2, and its SVG is the file chosen.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].path, "Rank/Old/Rank0");
  EXPECT_NE(all[2].file.find("Rank2.svg"), std::string::npos);
  EXPECT_TRUE(Content::List("Missing", AssetKind::Sprite).empty());
}

TEST(ContentRoot, SetRootWinsOverTheSearch) {
  // A root set by hand is returned as given, with no check that it holds content.
  Content::SetRoot("/tmp/outbreak-set-content");
  EXPECT_EQ(Content::Root(), "/tmp/outbreak-set-content");
  Content::SetRoot("");
  // The test programs sit in the build folder, where content/ links to the source tree's.
  EXPECT_EQ(fs::path(Content::Root()), fs::path(Content::ExecutableDir()) / "content");
  EXPECT_TRUE(fs::exists(fs::path(Content::Root()) / "scenes" / "Launch.json"));
}

// Next to the executable, then the installed data folder, then the
// environment variable: the first that holds content wins, and a miss names
// every folder tried.
TEST(ContentRoot, SearchOrderAndTheMessageWhenNothingHoldsIt) {
  fs::path base = fs::temp_directory_path() / ("content_search_" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path bin = base / "prefix" / "bin";
  const fs::path nextTo = bin / "content";
  // The installed folder is found relative to the executable: up from bin, then
  // share/outbreak/content.
  const fs::path installed = base / "prefix" / "share" / "outbreak" / "content";
  const fs::path env = base / "elsewhere";
  fs::create_directories(bin);
  // A scenes folder, even an empty one, is what marks a folder as holding content.
  auto hold = [](const fs::path& p) { fs::create_directories(p / "scenes"); };
  auto release = [](const fs::path& p) { fs::remove_all(p); };

  struct Case {
    std::vector<fs::path> holding;
    bool setEnv;
    fs::path expected;  // empty: none found
  } cases[] = {
      {{nextTo, installed, env}, true, nextTo},
      {{installed, env}, true, installed},
      {{env}, true, env},
      {{installed}, false, installed},
      {{}, true, {}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, since the cases share the same three folders.
    for (const fs::path& p : {nextTo, installed, env}) release(p);
    fs::create_directories(env);  // an empty folder does not count
    for (const fs::path& p : c.holding) hold(p);
    std::string envValue = env.string();
    // The variable's value is passed in, with nullptr for unset, so the process environment is
    // never changed. envValue is a named string because c_str() points into it during the call.
    ContentSearch s = Content::Search(bin.string(), c.setEnv ? envValue.c_str() : nullptr);
    EXPECT_EQ(s.root, c.expected.string()) << c.holding.size() << " " << c.setEnv;
    // The list holds each candidate, not just those up to the winner: the first case is settled by
    // the folder next to the executable and still reports three.
    ASSERT_EQ(s.tried.size(), c.setEnv ? 3u : 2u);
    EXPECT_EQ(s.tried[0], nextTo.string());
    EXPECT_EQ(s.tried[1], installed.string());
    if (!s.found()) {
      std::string m = s.NotFoundMessage();
      for (const std::string& t : s.tried) EXPECT_NE(m.find(t), std::string::npos) << m;
      EXPECT_NE(m.find("OUTBREAK_CONTENT_DIR"), std::string::npos) << m;
      // With the variable unset there is no third folder to name, so the message has to say that
      // it could have been set.
      if (!c.setEnv) {
        EXPECT_NE(m.find("OUTBREAK_CONTENT_DIR is not set"), std::string::npos) << m;
      }
    }
  }
  fs::remove_all(base);
}

// This is a strict ordering, so equal names give false both ways, as sorting requires. When digit
// runs have equal value, the one with fewer leading zeros comes first: "x1" before "x01". Letters
// go by character code, so "B" precedes "a", and a prefix precedes the longer name.
TEST(NaturalOrder, DigitRunsCompareByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"Rank2", "Rank10", true}, {"Rank10", "Rank2", false}, {"a", "b", true},    {"a", "a", false},
      {"a1b2", "a1b10", true},   {"x01", "x1", false},       {"x1", "x01", true}, {"abc", "abcd", true},
      {"9", "10", true},         {"B", "a", true},           {"", "a", true},     {"a", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}
