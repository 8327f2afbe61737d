#pragma once
// The frame-time overlay (--stats, F3 toggles it): frames a second, frame
// time, draw calls and triangles in the top left corner, over everything.
// It draws straight into the renderer's 2D overlay after the UI, so it adds
// no object to the scene and changes nothing a match depends on.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/render/DrawList2D.h"

namespace eng {
class RenderSystem;
class Font;
}  // namespace eng

namespace outbreak {

class StatsOverlay : public eng::EngineSystem {
 public:
  static constexpr int kToggleKey = eng::Key::F1 + 2;  // F3

  StatsOverlay(eng::RenderSystem* render, bool shown);
  ~StatsOverlay() override;

  bool shown() const { return shown_; }
  void SetShown(bool on) { shown_ = on; }
  // The text it shows (updated a few times a second).
  const std::string& text() const { return text_; }

  void AfterLateUpdate(eng::World& world) override;

 private:
  void Rebuild();

  eng::RenderSystem* render_;
  bool shown_;
  std::shared_ptr<eng::Font> font_;
  std::string text_;
  std::vector<eng::Quad2D> quads_;  // the text, laid out at the top left
  float width_ = 0, height_ = 0;
  std::chrono::steady_clock::time_point last_{}, windowStart_{};
  int framesInWindow_ = 0;
  double worstInWindow_ = 0;
};

}  // namespace outbreak
