#pragma once
// Registers the UI and touch-control components with a component registry,
// so window and HUD templates can hold them:
//
//   {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
//    "anchoredPosition": [-40, 40], "sizeDelta": [120, 120]}
//   {"type": "Image", "sprite": "UIInterface/Icons/Fire@96x96", "imageType": "Sliced"}
//   {"type": "Text", "text": "NO AMMO", "fontSize": 28, "alignment": "MiddleCenter"}
//   {"type": "Button", "targetGraphic": "Background"}
//   {"type": "TouchButton", "controlName": "Fire", "swipeIn": true}
//   {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1}
//
// Image.sprite is a sprite resource path (an SVG below content/sprites),
// optionally with a raster size "path@WxH"; or a shape drawn by code:
// "solid", "circle", "circle:64", "ring:128:8", "rounded:64x64:12".
// ("type" names the component, so Image.type is "imageType".)
// Text.font is a font file (content-relative or absolute); empty uses the
// default fonts. Layout padding is [left, right, top, bottom].
namespace eng {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace eng
