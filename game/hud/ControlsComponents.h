#pragma once
// Makes the in-match control components known to templates:
//
//   {"type": "ChangeControlMotion", "rotatePad": "ControlsCanvas/Controls/rotatePad",
//    "crouchOn": "UIInterface/Controls/CrouchOn@80x80", ...}
//   {"type": "ScopeOverlay", "color": "#000000", "lensSize": 0.94}
//
// crouchOn and crouchOff are sprite resource paths (below content/sprites),
// optionally with a raster size "path@WxH".
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterControlsComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
