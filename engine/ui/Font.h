#pragma once
// Fonts for UI text: a chain of font faces (the first face that has a
// character draws it), shaping with HarfBuzz, glyphs rasterised by FreeType
// into shared atlas textures. A character no face has draws a placeholder box.
//
// The default chain is found at run time: the files set with SetFontFiles
// first, then fonts shipped in <content>/fonts, then the desktop's faces
// through fontconfig by family and language: Noto Sans CJK (Latin with
// accents, Chinese simplified and traditional, Japanese, Korean) and DejaVu
// Sans. A face that is not installed is named once in the log and
// fontconfig's nearest face stands in; when nothing is found an error says so
// once and every character draws as a box.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace eng {

enum class FontLanguage { Japanese, ChineseSimplified, ChineseTraditional, Korean };

struct TextGlyph {
  uint32_t glyphId = 0;
  int face = -1;         // index in the font's chain; -1 is the placeholder box
  uint32_t cluster = 0;  // byte offset of its character in the text
  Vec2 pen{0};           // origin on the baseline; from the block's top left, y down
  float advance = 0;
  int line = 0;
  bool box = false;  // no face has the character: drawn as a placeholder box
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float width = 0;     // without trailing spaces
  float baseline = 0;  // from the block's top, y down
  uint32_t byteStart = 0;
  uint32_t byteEnd = 0;  // one past the line's last character (its break included)
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;
  std::vector<TextLine> lines;
  float width = 0;   // widest line
  float height = 0;  // of the lines kept
  float ascender = 0, descender = 0, lineHeight = 0;
  int pixelSize = 0;
  int missingGlyphs = 0;   // characters drawn as placeholder boxes
  bool truncated = false;  // lines dropped for lack of height
};

struct TextSettings {
  int pixelSize = 14;
  float lineSpacing = 1.f;
  bool wrap = true;
  float maxWidth = 1e30f;   // wrap width
  float maxHeight = 1e30f;  // lines below are dropped
};

class Font {
 public:
  struct GlyphImage {
    std::shared_ptr<const TextureData> texture;  // null: nothing to draw (a space)
    Rect2D uv;
    Vec2 offset{0};  // top left of the bitmap from the pen, y down
    Vec2 size{0};
  };

  // The chain found at run time (shared; rebuilt after the settings change).
  static std::shared_ptr<Font> Default();
  // One file (a collection picks the face by index), with the default chain behind it.
  static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);

  // Settings: files tried before the built-in list, and the language whose
  // glyph forms a CJK collection should use.
  static void SetFontFiles(std::vector<std::string> files);
  // Folders searched for the built-in file names (default: <content>/fonts).
  static void SetSearchFolders(std::vector<std::string> folders);
  static void SetLanguage(FontLanguage language);
  // Off: no desktop fonts through fontconfig (tests of the fallback).
  static void SetUseSystemFonts(bool on);
  static void ResetSettings();

  // A desktop face asked of fontconfig, and what it gave.
  struct FaceRequest {
    std::string family;    // "Noto Sans CJK SC"
    std::string language;  // "zh-cn", "en"
  };
  struct FaceMatch {
    std::string file;
    int index = 0;
    std::string family;  // of the face found
    bool exact = false;  // the family asked for is installed
  };
  // The faces the default chain asks for, in order, for a language.
  static std::vector<FaceRequest> DesktopFaces(FontLanguage language);
  // Other faces to ask for instead ({} goes back to DesktopFaces); for tests
  // of a desktop that lacks one.
  static void SetDesktopFaceRequests(std::vector<FaceRequest> requests);
  static FaceMatch MatchFace(const FaceRequest& request);
  // Folders searched and file names looked for.
  static std::vector<std::string> SearchFolders();
  static std::vector<std::string> KnownFontFiles();

  int faceCount() const;
  std::string faceFamily(int face) const;
  std::string facePath(int face) const;
  bool HasCharacter(uint32_t codepoint) const;

  // Shapes and wraps UTF-8 text ('\n' starts a new line) in pixels of
  // s.pixelSize (1 to 256; a larger text is drawn from a smaller raster).
  TextLayout Layout(std::string_view text, const TextSettings& s) const;
  // The bitmap of a glyph at a pixel size (face -1: the placeholder box).
  GlyphImage Rasterise(int face, uint32_t glyphId, int pixelSize) const;

  struct Impl;
  explicit Font(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace eng
