/*
 * Measures frame times and draws the averaged figures as text in a corner of the screen.
 * AfterLateUpdate times each call and renews the text about twice a second; Rebuild turns that
 * text into quads, which are kept and added to the renderer's overlay on each visible frame.
 * Measuring goes on while hidden, so the figures are current when shown.
 */
#include "game/run/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"

namespace outbreak {

namespace {
constexpr float kPad = 6.f;
constexpr double kWindowSeconds = 0.5;  // figures are averaged over this long
}  // namespace

StatsOverlay::StatsOverlay(eng::RenderSystem* render, bool shown) : render_(render), shown_(shown) {}
StatsOverlay::~StatsOverlay() = default;

void StatsOverlay::AfterLateUpdate(eng::World&) {
  if (eng::Input::GetKeyDown(kToggleKey)) shown_ = !shown_;
  auto now = std::chrono::steady_clock::now();
  // A default time point marks the first call, which has no earlier frame to measure from.
  if (last_ == std::chrono::steady_clock::time_point{}) {
    last_ = windowStart_ = now;
    return;
  }
  double frame = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  ++framesInWindow_;
  worstInWindow_ = std::max(worstInWindow_, frame);
  double window = std::chrono::duration<double>(now - windowStart_).count();
  // The empty-text test gives the second call figures at once instead of after half a second.
  if (window >= kWindowSeconds || text_.empty()) {
    // The renderer's counts are those of the last frame drawn.
    const eng::RenderStats& st = render_ ? render_->stats() : eng::RenderStats{};
    char buf[200];
    // 30 frames in 0.5 s print as 60 fps and 16.7 ms.
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms (worst %.1f)\n%d draw calls  %ld triangles",
                  window > 0 ? framesInWindow_ / window : 0.0, window > 0 ? window * 1000.0 / framesInWindow_ : 0.0,
                  worstInWindow_ * 1000.0, st.drawCalls, st.triangles);
    text_ = buf;
    framesInWindow_ = 0;
    worstInWindow_ = 0;
    windowStart_ = now;
    if (shown_)
      Rebuild();
    else
      quads_.clear();
  }
  if (!shown_ || !render_ || render_->isNull()) return;
  // Quads are dropped while hidden, so switching on mid-window lays out the latest text here.
  if (quads_.empty()) Rebuild();
  eng::DrawList2D& out = render_->overlay();
  // A dark plate keeps the figures readable over any scene.
  out.AddRect({kPad * 0.5f, kPad * 0.5f, width_ + kPad * 2, height_ + kPad}, eng::Color(0, 0, 0, 0.55f));
  for (const eng::Quad2D& q : quads_) out.Add(q);
}

// Clears first, so a missing font leaves no stale text; the font is asked for again on the next
// call.
void StatsOverlay::Rebuild() {
  quads_.clear();
  if (!font_) font_ = eng::Font::Default();
  if (!font_) return;
  eng::TextSettings s;
  s.pixelSize = 16;
  s.wrap = false;
  eng::TextLayout l = font_->Layout(text_, s);
  width_ = l.width;
  height_ = l.height;
  for (const eng::TextGlyph& g : l.glyphs) {
    if (g.face < 0 && !g.box) continue;
    eng::Font::GlyphImage img = font_->Rasterise(g.box ? -1 : g.face, g.glyphId, s.pixelSize);
    if (!img.texture) continue;
    // Text starts at x = 9 and the plate at 3, leaving 6 on either side.
    float x = kPad * 1.5f + g.pen.x + img.offset.x;
    float y = kPad + g.pen.y + img.offset.y;
    eng::Quad2D q;
    q.pos[0] = {x, y};
    q.pos[1] = {x + img.size.x, y};
    q.pos[2] = {x + img.size.x, y + img.size.y};
    q.pos[3] = {x, y + img.size.y};
    q.uv[0] = {img.uv.x, img.uv.y};
    q.uv[1] = {img.uv.x + img.uv.w, img.uv.y};
    q.uv[2] = {img.uv.x + img.uv.w, img.uv.y + img.uv.h};
    q.uv[3] = {img.uv.x, img.uv.y + img.uv.h};
    q.color = eng::Color(1, 1, 0.85f, 1);
    q.texture = img.texture;
    quads_.push_back(q);
  }
}

}  // namespace outbreak
