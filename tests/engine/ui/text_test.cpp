// Text shaping and layout: CJK strings, accents, wrapping, missing glyphs.
#include "engine/ui/Text.h"

#include "engine/log/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default();
    ASSERT_GT(font->faceCount(), 0) << "no UI font: install fonts-noto-cjk and fonts-dejavu-core";
  }
  void TearDown() override { Font::ResetSettings(); }
  TextLayout Layout(std::string_view s, int px, float maxWidth = 1e30f) const {
    TextSettings set;
    set.pixelSize = px;
    set.maxWidth = maxWidth;
    return font->Layout(s, set);
  }
  std::shared_ptr<Font> font;
};

// Simplified and traditional Chinese, Japanese with kana, and Portuguese
// accents all come out of the CJK font, one glyph per character, none missing.
TEST_F(FontTest, LanguagesShapeToGlyphsOfTheCjkFont) {
  struct Case {
    const char* text;
    size_t glyphs;
  };
  for (Case c : {Case{"你好世界", 4}, Case{"開始遊戲", 4}, Case{"こんにちは世界", 7}, Case{"ゲーム開始", 5},
                 Case{"Ação é própria", 14}}) {
    SCOPED_TRACE(c.text);
    TextLayout l = Layout(c.text, 32);
    EXPECT_EQ(l.missingGlyphs, 0);
    ASSERT_EQ(l.glyphs.size(), c.glyphs);
    for (const TextGlyph& g : l.glyphs) {
      ASSERT_GE(g.face, 0);
      EXPECT_NE(font->faceFamily(g.face).find("Noto Sans CJK"), std::string::npos);
      EXPECT_NE(g.glyphId, 0u);
    }
    // Clusters point at each character's bytes, in order.
    for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].cluster, l.glyphs[i - 1].cluster);
  }
  // Different characters give different glyphs; the same one the same glyph.
  TextLayout l = Layout("世界世", 32);
  EXPECT_NE(l.glyphs[0].glyphId, l.glyphs[1].glyphId);
  EXPECT_EQ(l.glyphs[0].glyphId, l.glyphs[2].glyphId);
}

TEST_F(FontTest, CjkWrapsBetweenCharactersAndLatinBetweenWords) {
  // Ideographs are one em wide: five fit in five ems.
  TextLayout l = Layout("一二三四五六七八九十一二三四五六七八九十", 20, 100);
  ASSERT_EQ(l.lines.size(), 4u);
  for (const TextLine& line : l.lines) {
    EXPECT_EQ(line.glyphCount, 5);
    EXPECT_LE(line.width, 100.f + 0.01f);
  }
  EXPECT_NEAR(l.glyphs[5].pen.y - l.glyphs[4].pen.y, l.lineHeight, 1e-3f);  // next line lower (y down)
  EXPECT_FLOAT_EQ(l.glyphs[5].pen.x, 0.f);
  TextSettings spaced;
  spaced.pixelSize = 20;
  spaced.maxWidth = 100;
  spaced.lineSpacing = 1.5f;
  TextLayout wide = font->Layout("一二三四五六", spaced);
  ASSERT_EQ(wide.lines.size(), 2u);
  EXPECT_NEAR(wide.lines[1].baseline - wide.lines[0].baseline, 1.5f * wide.lineHeight, 1e-3f);
  EXPECT_NEAR(wide.height, wide.ascender - wide.descender + 1.5f * wide.lineHeight, 1e-3f);

  // Latin breaks at spaces, never inside a word that fits on a line.
  std::string s = "keep words whole please";
  TextLayout w = Layout(s, 20, 120);
  ASSERT_GE(w.lines.size(), 2u);
  for (const TextLine& line : w.lines) {
    std::string text = s.substr(line.byteStart, line.byteEnd - line.byteStart);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_TRUE(text == "keep words" || text == "keep" || text == "words" || text == "whole" || text == "please" ||
                text == "words whole" || text == "whole please")
        << "line \"" << text << "\"";
    EXPECT_LE(line.width, 120.f + 0.01f);
  }
  // A closing mark never starts a line: "。" stays with the character before it.
  TextLayout k = Layout("一二三四五。", 20, 100);
  ASSERT_EQ(k.lines.size(), 2u);
  EXPECT_EQ(k.lines[1].glyphCount, 2);
  // A word longer than the line is cut between letters rather than overflowing.
  TextLayout longWord = Layout("abcdefghijklmnopqrstuvwxyz", 20, 60);
  EXPECT_GT(longWord.lines.size(), 2u);
  for (const TextLine& line : longWord.lines) EXPECT_LE(line.width, 60.f + 0.01f);
}

TEST_F(FontTest, CharactersNoFontHasBecomePlaceholderBoxes) {
  // U+10FFFD is a private-use character no font ships.
  TextLayout l = Layout(
      "A\xF4\x8F\xBF\xBD"
      "B",
      24);
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_EQ(l.missingGlyphs, 1);
  EXPECT_TRUE(l.glyphs[1].box);
  EXPECT_GT(l.glyphs[1].advance, 0.f);
  Font::GlyphImage box = font->Rasterise(-1, 0, 24);
  ASSERT_TRUE(box.texture);
  EXPECT_GT(box.size.x, 4);
}

TEST_F(FontTest, NoFontFoundLogsOnceAndDrawsBoxes) {
  LogCapture log;
  Font::SetSearchFolders({"/nonexistent-font-folder"});
  Font::SetUseSystemFonts(false);
  std::shared_ptr<Font> none = Font::Default();
  EXPECT_EQ(none->faceCount(), 0);
  EXPECT_EQ(Font::Default(), none);  // not searched again
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No UI font found"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  TextSettings s;
  s.pixelSize = 20;
  TextLayout l = none->Layout("Hi 你", s);
  EXPECT_EQ(l.missingGlyphs, 3);  // the space is a gap, not a box
  EXPECT_EQ(l.lines.size(), 1u);
  Font::ResetSettings();
  EXPECT_GT(Font::Default()->faceCount(), 0);
}

using TextElement = uitest::UiFixture;

TEST_F(TextElement, DrawsAQuadPerVisibleGlyphAlignedInItsRect) {
  if (Font::Default()->faceCount() == 0) GTEST_SKIP() << "no UI font installed";
  GameObject* g = Element("Label", {100, 100}, {400, 100}, nullptr, false);
  auto* text = g->AddComponent<Text>();
  text->text = "日本 语\xF4\x8F\xBF\xBD";  // three glyphs, a space, one box
  text->fontSize = 30;
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  EXPECT_EQ(drawList().quads().size(), 4u);
  const TextLayout& l = text->layout();
  ASSERT_EQ(l.lines.size(), 1u);
  // Centred: equal room left and right of the line.
  float left = l.glyphs.front().pen.x;
  EXPECT_NEAR(left, (400 - l.lines[0].width) / 2, 0.5f);
  EXPECT_EQ(l.missingGlyphs, 1);
  for (const Quad2D& q : drawList().quads()) {
    ASSERT_TRUE(q.texture);
    EXPECT_GE(q.pos[0].x, 100.f);
    EXPECT_LE(q.pos[1].x, 500.f);
  }
}

TEST_F(TextElement, BestFitShrinksAndTruncationDropsLines) {
  if (Font::Default()->faceCount() == 0) GTEST_SKIP() << "no UI font installed";
  GameObject* g = Element("Label", {0, 0}, {200, 60}, nullptr, false);
  auto* text = g->AddComponent<Text>();
  text->text = "一二三四五六七八九十一二三四五六七八九十";
  text->fontSize = 40;
  Frame();
  const TextLayout& cut = text->layout();
  EXPECT_TRUE(cut.truncated);
  EXPECT_LE(cut.height, 60.f);
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 40;
  Frame();
  int used = text->fontSizeUsed();
  EXPECT_LT(used, 40);
  EXPECT_GE(used, 8);
  EXPECT_FALSE(text->layout().truncated);
  EXPECT_LE(text->layout().height, 60.f + 0.5f);
  // One size up would not fit: best fit takes the largest that does.
  text->resizeTextMinSize = text->resizeTextMaxSize = used + 1;
  EXPECT_TRUE(text->layout().truncated || text->layout().width > 200.f);
}

TEST(Utf8, CountsTruncatesAndRepairs) {
  EXPECT_EQ(utf8::Count("aé中😀"), 4u);
  EXPECT_EQ(utf8::Truncate("aé中😀", 3), "aé中");
  EXPECT_FALSE(utf8::IsValid("a\xC3"));
  EXPECT_FALSE(utf8::IsValid("\xE0\x80\xAF"));  // overlong
  EXPECT_EQ(utf8::Sanitize("a\xC3z"), "a\xEF\xBF\xBDz");
  EXPECT_TRUE(utf8::IsValid("\xEF\xBF\xBD"));
}

}  // namespace
