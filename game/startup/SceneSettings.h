#pragma once
// Applies a scene file's "settings" to the renderer when the scene becomes
// active: fog, ambient light, sky colours, shadows and exposure. A scene file
// with settings starts from the renderer's defaults, so one map's fog never
// leaks into the next; a scene without any (one built in code) sets its own.
#include <string>

#include "engine/core/World.h"

namespace eng {
class Json;
struct RenderSettings;
}  // namespace eng

namespace outbreak {

// Reads the known keys (the field names of the renderer's settings, e.g.
// "fog", "fogColor", "fogStartDistance", "ambientSkyColor", "skyTopColor",
// "exposure") into `out`, starting from the defaults. Unknown keys and
// values of the wrong kind are logged with the scene's name and skipped.
void ReadSceneSettings(const eng::Json& settings, const std::string& sceneName, eng::RenderSettings& out);

class SceneSettingsSystem : public eng::EngineSystem {
 public:
  void OnSceneActivated(eng::World& world, const std::string& sceneName) override;
};

}  // namespace outbreak
