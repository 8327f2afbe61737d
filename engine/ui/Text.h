#pragma once
// A text element: UTF-8 text shaped and wrapped in its rectangle.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
 public:
  std::string text;
  std::shared_ptr<Font> font;  // none: Font::Default()
  int fontSize = 14;
  float lineSpacing = 1.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Shrinks (or grows) the font between the two sizes to fit the rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The layout for the current rectangle, in element units: pens relative to
  // the rectangle's top left corner (y down), alignment applied.
  const TextLayout& layout();
  // The font size used (differs from fontSize with best fit).
  int fontSizeUsed();
  // Where a caret before the character at this byte offset goes: x and the
  // line's top and bottom, in element space (y up).
  struct CaretSpot {
    float x = 0, top = 0, bottom = 0;
  };
  CaretSpot CaretPosition(size_t byteOffset);

  float preferredWidth() const override;
  float preferredHeight() const override;

  void Populate(const UiDrawContext& ctx) override;

 private:
  struct Quad {
    Rect local;
    Rect2D uv;
    std::shared_ptr<const TextureData> texture;
  };
  struct Key {
    std::string text;
    std::shared_ptr<Font> font;  // held, so a replaced font never aliases a new one
    int fontSize = 0;
    float lineSpacing = 0;
    TextAnchor alignment{};
    HorizontalWrapMode h{};
    VerticalWrapMode v{};
    bool bestFit = false;
    int minSize = 0, maxSize = 0;
    Rect rect;
    float pixelScale = 0;
  };
  void EnsureBuilt(const Rect& rect, float pixelScale);
  void Rebuild(const Rect& rect, float pixelScale);
  std::shared_ptr<Font> ResolvedFont() const;
  TextSettings SettingsFor(int size, const Rect& rect, float pixelScale) const;

  // Layout groups ask every frame; shaping is not free.
  struct PreferredCache {
    std::string text;
    int fontSize = 0;
    float lineSpacing = 0;
    std::shared_ptr<Font> font;
    float width = 0;
    float value = 0;
    bool valid = false;
  };
  float Preferred(bool height) const;
  mutable PreferredCache prefW_, prefH_;

  Key key_;
  bool built_ = false;
  TextLayout layout_;  // element units
  std::vector<Quad> quads_;
  int usedSize_ = 0;
  bool warnedUtf8_ = false;
  std::string sanitized_;
};

}  // namespace eng
