/*
 * Binds named properties to component members, so that audio sources, listeners and animators can
 * be filled in from data. Plain settings are bound straight to their fields, while clips and
 * animation controllers arrive as strings and pass through setters that look up or build the
 * object they name.
 */
#include "engine/audio/AudioAnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"

namespace eng {

void RegisterAudioAnimComponents(ComponentRegistry& r) {
  r.Enum<AudioRolloffMode>("AudioRolloffMode",
                           {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});
  // Load gives nullptr for an unknown path, so a misspelt clip clears the field just as an empty
  // one does, apart from the logged warning.
  r.Register<AudioSource>("AudioSource")
      .Property<std::string>(
          "clip", [](AudioSource& s, std::string path) { s.clip = path.empty() ? nullptr : Audio::Load(path); })
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  r.Register<AudioListener>("AudioListener");
  r.Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .Property<std::string>("heldItem",
                             [](Animator& a, std::string bone) { a.SetController(AnimatorController::HeldItem(bone)); })
      .Property<std::string>("controller", [](Animator& a, std::string path) {
        // An empty string takes the current controller off.
        if (path.empty()) {
          a.SetController(nullptr);
          return;
        }
        std::string file = Content::ResolveFile(path);
        // The return keeps whatever controller was set before, unlike a bad clip path, which
        // clears the clip.
        if (file.empty()) {
          Log::Error(Str("Animator: controller path \"", path, "\" is not a content file"));
          return;
        }
        a.SetController(AnimatorController::LoadShared(file));
      });
}

}  // namespace eng
