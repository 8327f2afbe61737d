#pragma once
// Size of the game's window (or of the virtual screen when headless).

namespace eng {

class Screen {
 public:
  static int width();
  static int height();
  static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.f; }
  static float dpi();
  // Set by the window backend on start and resize; headless runs set it once.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
};

}  // namespace eng
