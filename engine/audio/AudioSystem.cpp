/*
 * Ties a world's frame loop to the mixer. Sources sign in for an owner id, and their settings
 * reach the mixer under that id, once per frame in AfterLateUpdate or at once through Push.
 * PollInput sweeps the mixer, moves its clock when there is no device, and destroys temporary
 * objects that have finished playing. The listener's pose goes into the parameters worked out for
 * each source.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace eng {

AudioSystem::AudioSystem(AudioBackendKind kind, int sampleRate) : mixer_(std::make_unique<Mixer>(sampleRate)) {
  if (kind == AudioBackendKind::Device) {
    std::string error;
    // Set before opening because Open starts the device, and its callback may run before Open
    // returns; the setting is withdrawn below if no device opened.
    mixer_->SetRenderOnStart(true);
    device_ = detail::AudioDevice::Open(mixer_.get(), mixer_->outputRate(), &error);
    mixer_->SetRenderOnStart(device_ != nullptr);
    if (device_)
      Log::Info(Str("Audio: playing at ", mixer_->outputRate(), " Hz"));
    else
      Log::Warning(Str("Audio: no sound device (", error, "); sound stays off"));
  }
}

AudioSystem::~AudioSystem() {
  device_.reset();  // the device thread stops before the mixer goes
}

// Ids start at 1, leaving 0 for a source that has not signed in, which Push skips. The caller must
// store the result in id_, as a second call reads it back from there.
uint32_t AudioSystem::Register(AudioSource* s) {
  for (auto& r : sources_)
    if (r.get() == s) return s->id_;
  sources_.emplace_back(s);
  return nextOwner_++;
}

void AudioSystem::Unregister(AudioSource* s) {
  sources_.erase(
      std::remove_if(sources_.begin(), sources_.end(), [s](const Ref<AudioSource>& r) { return !r || r.get() == s; }),
      sources_.end());
}

void AudioSystem::AddListener(AudioListener* l) {
  for (auto& r : listeners_)
    if (r.get() == l) return;
  listeners_.emplace_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [l](const Ref<AudioListener>& r) { return !r || r.get() == l; }),
                   listeners_.end());
}

AudioListener* AudioSystem::activeListener() const {
  for (auto& r : listeners_)
    if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::ListenerPose(Vec3& pos, Quat& rot) const {
  pos = Vec3(0);
  rot = Quat(1, 0, 0, 0);
  // Without an enabled listener the pose stays at the origin.
  if (AudioListener* l = activeListener()) {
    pos = l->transform()->position();
    rot = l->transform()->rotation();
  }
}

void AudioSystem::Push(AudioSource& s) {
  if (!s.id_) return;
  Vec3 p;
  Quat r;
  ListenerPose(p, r);
  mixer_->SetOwner(s.id_, s.CurrentParams(p, r));
}

void AudioSystem::PollInput(World& w) {
  mixer_->Sweep();
  if (!device_) mixer_->Advance(w.clock().unscaledDeltaTime);
  // Temporary one-shot objects go once they have nothing left to play.
  auto list = sources_;
  // Walks a copy, so sources_ may change while objects are destroyed.
  for (auto& r : list) {
    AudioSource* s = r.get();
    if (!s || !s->temporary_ || !s->gameObject() || s->gameObject()->destroyQueued()) continue;
    if (!s->isPlaying()) w.Destroy(s->gameObject());
  }
}

void AudioSystem::AfterLateUpdate(World&) {
  Vec3 p;
  Quat r;
  ListenerPose(p, r);
  int enabled = 0;
  for (auto& l : listeners_) enabled += l && l->isActiveAndEnabled();
  // Logged once per system, not each frame.
  if (enabled > 1 && !warnedListeners_) {
    Log::Warning(Str("There are ", enabled, " audio listeners in the scene; the first one is used"));
    warnedListeners_ = true;
  }
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& s) { return !s; }),
                 sources_.end());
  for (auto& ref : sources_)
    if (AudioSource* s = ref.get(); s && s->id_) mixer_->SetOwner(s->id_, s->CurrentParams(p, r));
}

double AudioSettings::dspTime() {
  // The clock reads 0 when there is no current world or it has no audio system.
  AudioSystem* s = AudioSystem::Of(World::current());
  return s ? s->dspTime() : 0.0;
}

int AudioSettings::outputSampleRate() {
  AudioSystem* s = AudioSystem::Of(World::current());
  return s ? s->mixer().outputRate() : 0;
}

}  // namespace eng
