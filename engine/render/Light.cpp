/*
 * Puts a light on its render list while it is enabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"

namespace eng {
void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }
}  // namespace eng
