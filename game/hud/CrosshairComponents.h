#pragma once
// Makes the crosshair components known to templates:
//
//   {"type": "CrosshairGraphic", "color": "#FFFFFF", "armLength": 14, "lineWidth": 3}
//   {"type": "UICrossHair", "EnemyMask": 8192, "MoveSpeed": 10, "targetColor": "#FF3830"}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterCrosshairComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
