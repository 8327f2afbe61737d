#pragma once
// Small helpers the notices share: pictures by resource path, and where an
// overlay that is not a window (a tip, the rate-us pop-up) goes.
#include <string>

namespace eng {
class Image;
class Transform;
class World;
}  // namespace eng

namespace outbreak {

// Puts the sprite at `path` ("UIInterface/HUD/PickGrenade") into `image`,
// rasterised `width` wide. False (and the image untouched) when the path is
// empty or names no sprite; a missing one is logged.
bool SetImageSprite(eng::Image* image, const std::string& path, int width = 256);

// The window manager's pop-up layer when a window manager runs in `world`;
// otherwise the object tagged "UIRoot" (a match); otherwise null.
eng::Transform* OverlayParent(eng::World* world);

}  // namespace outbreak
