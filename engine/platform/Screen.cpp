/*
 * Holds one process-wide size and DPI; the setters skip non-positive values one by one, so
 * SetSize(800, 0) changes only the width.
 */
#include "engine/platform/Screen.h"

namespace eng {
namespace {
int gWidth = 1280;
int gHeight = 720;
float gDpi = 96.f;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
float Screen::dpi() { return gDpi; }
void Screen::SetSize(int w, int h) {
  if (w > 0) gWidth = w;
  if (h > 0) gHeight = h;
}
void Screen::SetDpi(float d) {
  if (d > 0) gDpi = d;
}
}  // namespace eng
