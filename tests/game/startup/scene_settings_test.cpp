/*
 * Feeds one JSON object to ReadSceneSettings and compares the filled RenderSettings with a
 * default-built one. The object mixes good values, a value of the wrong type and an unknown key,
 * so one call covers both the accepted and the warned paths.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Json.h"
#include "game/startup/SceneSettings.h"

using namespace outbreak;

TEST(SceneSettings, ReadsKnownKeysAndSkipsTheRestWithAWarning) {
  eng::JsonError error;
  std::optional<eng::Json> parsed = eng::Json::Parse(R"({"fog": true, "fogColor": "#203040", "fogStartDistance": 12,
      "ambientSkyColor": [0.1, 0.2, 0.3], "fogMode": "Exponential", "exposure": "bright", "rain": 3})",
                                                     &error);
  ASSERT_TRUE(parsed) << error.ToString();
  const eng::Json& j = *parsed;
  eng::RenderSettings s;
  s.shadowDistance = 99.f;  // not in the file: back to the default
  // The capture has to exist before the read, which is when the warnings are logged.
  eng::LogCapture log;
  ReadSceneSettings(j, "ZombieNormal3", s);
  EXPECT_TRUE(s.fog);
  // Green is the middle pair of "#203040": 0x30 is 48, and 48 / 255 is about 0.188.
  EXPECT_NEAR(s.fogColor.g, 0x30 / 255.f, 1e-5f);
  EXPECT_FLOAT_EQ(s.fogStartDistance, 12.f);
  EXPECT_FLOAT_EQ(s.ambientSkyColor.b, 0.3f);
  EXPECT_EQ(s.fogMode, eng::FogMode::Exponential);
  EXPECT_FLOAT_EQ(s.exposure, eng::RenderSettings{}.exposure);
  EXPECT_FLOAT_EQ(s.shadowDistance, eng::RenderSettings{}.shadowDistance);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "ZombieNormal3': setting \"exposure\""));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "unknown setting \"rain\""));
}
