// Fonts the desktop's way: faces by family and language through fontconfig,
// a missing one named once with a stand-in that still draws.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/Font.h"

using namespace eng;

namespace {

class DesktopFonts : public ::testing::Test {
 protected:
  void TearDown() override { Font::ResetSettings(); }
};

TEST_F(DesktopFonts, TheShippedFacesAreFoundByFamilyAndLanguage) {
  struct Case {
    FontLanguage language;
    const char* cjkFamily;
    const char* fcLanguage;
  } cases[] = {
      {FontLanguage::ChineseSimplified, "Noto Sans CJK SC", "zh-cn"},
      {FontLanguage::ChineseTraditional, "Noto Sans CJK TC", "zh-tw"},
      {FontLanguage::Japanese, "Noto Sans CJK JP", "ja"},
      {FontLanguage::Korean, "Noto Sans CJK KR", "ko"},
  };
  for (const Case& c : cases) {
    std::vector<Font::FaceRequest> asked = Font::DesktopFaces(c.language);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].family, c.cjkFamily);
    EXPECT_EQ(asked[0].language, c.fcLanguage);
    EXPECT_EQ(asked[1].family, "DejaVu Sans");
    Font::FaceMatch m = Font::MatchFace(asked[0]);
    EXPECT_TRUE(m.exact) << c.cjkFamily << " (the package fonts-noto-cjk) should be installed";
    EXPECT_NE(m.file.find("NotoSansCJK"), std::string::npos) << m.file;
  }
  Font::SetLanguage(FontLanguage::Japanese);
  auto font = Font::Default();
  ASSERT_GE(font->faceCount(), 2);
  EXPECT_EQ(font->faceFamily(0), "Noto Sans CJK JP");  // the Japanese forms of the collection
  EXPECT_EQ(font->faceFamily(1), "DejaVu Sans");
  EXPECT_TRUE(font->HasCharacter(U'あ'));
}

// A desktop without the face asked for: one warning naming it (not one per
// rebuild of the chain), and fontconfig's nearest face draws the text.
TEST_F(DesktopFonts, AMissingFaceIsNamedOnceAndAnotherStandsIn) {
  LogCapture log;
  Font::SetDesktopFaceRequests({{"Outbreak Missing Sans", "en"}});
  auto font = Font::Default();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Outbreak Missing Sans\" (en) is not installed; using \""));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  ASSERT_GE(font->faceCount(), 1);
  EXPECT_NE(font->faceFamily(0), "Outbreak Missing Sans");
  TextSettings s;
  s.pixelSize = 20;
  EXPECT_EQ(font->Layout("Zombies", s).missingGlyphs, 0);
  Font::SetLanguage(FontLanguage::Korean);  // any change rebuilds the chain
  Font::Default();
  int named = 0;
  for (const LogLine& l : log.lines()) named += l.text.find("Outbreak Missing Sans") != std::string::npos;
  EXPECT_EQ(named, 1);
}

}  // namespace
