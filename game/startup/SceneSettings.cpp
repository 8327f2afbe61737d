/*
 * Fills the renderer's settings from a scene's JSON through a table that maps each key to a small
 * reader function. ReadSceneSettings resets the target to defaults, then looks up every key and
 * lets its reader check the value's kind and store it. SceneSettingsSystem runs this on the live
 * renderer when a scene becomes active; the scene pictures run it on a local copy.
 */
#include "game/startup/SceneSettings.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Json.h"
#include "engine/scene/SceneManager.h"

namespace outbreak {

using eng::Color;
using eng::Json;

namespace {

// Takes "#" with 6 or 8 hex digits, or an array of 3 or 4 numbers whose alpha defaults to 1. out
// is written only on success, so a bad colour leaves the default in place.
bool ReadColor(const Json& v, Color& out) {
  if (v.isString()) {
    std::string s = v.asString();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    char* end = nullptr;
    unsigned long n = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character it can't use, so "#12345G" ends on the G and is
    // refused.
    if (*end != '\0') return false;
    out = Color::Hex(static_cast<unsigned>(n), s.size() == 9);
    return true;
  }
  if (!v.isArray() || (v.size() != 3 && v.size() != 4)) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].isNumber()) return false;
    c[i] = v[i].asFloat();
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

using Reader = std::function<bool(const Json&, eng::RenderSettings&)>;

// Builds a reader for one bool field from a member pointer. Like the other readers it returns
// false without changing the field when the value is of the wrong kind.
Reader Flag(bool eng::RenderSettings::*f) {
  return [f](const Json& v, eng::RenderSettings& s) {
    if (!v.isBool()) return false;
    s.*f = v.asBool();
    return true;
  };
}
Reader Number(float eng::RenderSettings::*f) {
  return [f](const Json& v, eng::RenderSettings& s) {
    if (!v.isNumber()) return false;
    s.*f = v.asFloat();
    return true;
  };
}
Reader Colour(Color eng::RenderSettings::*f) {
  return [f](const Json& v, eng::RenderSettings& s) { return ReadColor(v, s.*f); };
}

const std::map<std::string, Reader>& Readers() {
  using S = eng::RenderSettings;
  // Built on first use and then shared. A setting missing from this table is reported as unknown,
  // so a new one needs an entry here.
  static const std::map<std::string, Reader> r = {
      {"fog", Flag(&S::fog)},
      {"fogColor", Colour(&S::fogColor)},
      {"fogStartDistance", Number(&S::fogStartDistance)},
      {"fogEndDistance", Number(&S::fogEndDistance)},
      {"fogDensity", Number(&S::fogDensity)},
      {"fogMode",
       [](const Json& v, S& s) {
         std::string m = v.asString();
         if (m == "Linear")
           s.fogMode = eng::FogMode::Linear;
         else if (m == "Exponential")
           s.fogMode = eng::FogMode::Exponential;
         else if (m == "ExponentialSquared")
           s.fogMode = eng::FogMode::ExponentialSquared;
         else
           return false;
         return true;
       }},
      {"ambientSkyColor", Colour(&S::ambientSkyColor)},
      {"ambientGroundColor", Colour(&S::ambientGroundColor)},
      {"ambientIntensity", Number(&S::ambientIntensity)},
      {"skyTopColor", Colour(&S::skyTopColor)},
      {"skyHorizonColor", Colour(&S::skyHorizonColor)},
      {"skyGroundColor", Colour(&S::skyGroundColor)},
      {"sunDisc", Flag(&S::sunDisc)},
      {"shadows", Flag(&S::shadows)},
      {"shadowDistance", Number(&S::shadowDistance)},
      {"shadowStrength", Number(&S::shadowStrength)},
      {"exposure", Number(&S::exposure)},
      {"characterLight", Colour(&S::characterLight)},
      {"characterLightIntensity", Number(&S::characterLightIntensity)},
      {"characterFog", Number(&S::characterFog)},
  };
  return r;
}

}  // namespace

void ReadSceneSettings(const Json& settings, const std::string& sceneName, eng::RenderSettings& out) {
  // Resets before the null check, so a caller passing no settings still gets the default look.
  out = eng::RenderSettings{};
  if (settings.isNull()) return;
  if (!settings.isObject()) {
    eng::Log::Warning("Scene '" + sceneName + "': \"settings\" is not an object; using the default look");
    return;
  }
  for (const std::string& key : settings.keys()) {
    auto it = Readers().find(key);
    if (it == Readers().end()) {
      eng::Log::Warning("Scene '" + sceneName + "': unknown setting \"" + key + "\" ignored");
      continue;
    }
    if (!it->second(settings[key], out))
      eng::Log::Warning("Scene '" + sceneName + "': setting \"" + key + "\" has a value of the wrong kind; ignored");
  }
}

void SceneSettingsSystem::OnSceneActivated(eng::World& world, const std::string& sceneName) {
  auto* render = world.GetSystem<eng::RenderSystem>();
  auto* scenes = world.GetSystem<eng::SceneManager>();
  if (!render || !scenes) return;
  const Json& settings = scenes->activeSceneSettings();
  // Stops here because ReadSceneSettings would reset the renderer even for null settings and wipe
  // a look set in code.
  if (settings.isNull()) return;
  ReadSceneSettings(settings, sceneName, render->settings());
}

}  // namespace outbreak
