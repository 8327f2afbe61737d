/*
 * Turns component settings and calls into mixer voices. Registering with the AudioSystem yields an
 * owner id that tags the source's voices, while main_ holds the id of the latest main-clip voice;
 * 0 means none for both. Play, PlayDelayed and PlayScheduled meet in StartMain, whereas
 * PlayOneShot starts its voice directly and keeps no id. Stop, Pause and isPlaying work by owner
 * and so cover one-shots, but seeking and the schedule setters touch the main voice only.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace eng {

namespace {
void WarnNoSystem() {
  static bool warned = false;
  if (!warned) Log::Warning("No AudioSystem in the world: sounds are not played");
  warned = true;
}
}  // namespace

AudioSystem* AudioSource::System() const { return AudioSystem::Of(world()); }

void AudioSource::Awake() {
  if (AudioSystem* s = System()) id_ = s->Register(this);
}

// Awake gets no id when the AudioSystem joins the world later, so registration is tried again
// here, and once more in StartMain and PlayOneShot.
void AudioSource::OnEnable() {
  if (!id_)
    if (AudioSystem* s = System()) id_ = s->Register(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (AudioSystem* s = System(); s && id_) s->mixer().StopOwner(id_);
  main_ = 0;
}

void AudioSource::OnDestroy() {
  if (AudioSystem* s = System(); s && id_) {
    s->mixer().StopOwner(id_);
    s->Unregister(this);
  }
  id_ = main_ = 0;
}

// A NaN or infinite volume becomes silence and such a pitch becomes normal speed; a pitch of 5 is
// cut to 3. Without a transform the source sits at the origin.
VoiceParams AudioSource::CurrentParams(const Vec3& listenerPos, const Quat& listenerRot) const {
  VoiceParams p;
  p.volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  p.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.f, 3.f) : 1.f;
  p.loop = loop;
  p.mute = mute;
  p.ignoreListenerPause = ignoreListenerPause;
  p.gain = SpatialGain(transform() ? transform()->position() : Vec3(0), listenerPos, listenerRot, spatialBlend,
                       minDistance, maxDistance, rolloffMode);
  return p;
}

void AudioSource::StartMain(double scheduledStart) {
  AudioSystem* s = System();
  if (!s) {
    WarnNoSystem();
    return;
  }
  if (!id_) id_ = s->Register(this);
  // The old voice stops before the check below, so Play on a disabled source or one without a clip
  // still ends the main voice, and pendingTime_ is kept for a later Play.
  if (main_) s->mixer().Stop(main_);
  main_ = 0;
  if (!clip || !isActiveAndEnabled()) return;
  Vec3 lp(0);
  Quat lr(1, 0, 0, 0);
  if (AudioListener* l = s->activeListener()) {
    lp = l->transform()->position();
    lr = l->transform()->rotation();
  }
  main_ = s->mixer().Start(clip, id_, CurrentParams(lp, lr), false, 1, scheduledStart, pendingTime_);
  // The offset from SetTime serves one start; the next Play begins at 0 again.
  pendingTime_ = 0;
}

void AudioSource::Play() { StartMain(-1); }

// The delay counts on the audio clock: at dspTime 12, a delay of 0.5 schedules 12.5. Negative
// delays count as 0.
void AudioSource::PlayDelayed(float seconds) {
  AudioSystem* s = System();
  StartMain(s ? s->dspTime() + std::max(0.f, seconds) : -1);
}

void AudioSource::PlayScheduled(double dspTime) { StartMain(std::isfinite(dspTime) ? dspTime : -1); }

void AudioSource::SetScheduledStartTime(double dspTime) {
  if (AudioSystem* s = System(); s && main_) s->mixer().SetScheduledStart(main_, dspTime);
}

void AudioSource::SetScheduledEndTime(double dspTime) {
  if (AudioSystem* s = System(); s && main_) s->mixer().SetScheduledEnd(main_, dspTime);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(
        Str("PlayOneShot was called with no clip on '", gameObject() ? gameObject()->path() : std::string("?"), "'"));
    return;
  }
  AudioSystem* s = System();
  if (!s) {
    WarnNoSystem();
    return;
  }
  if (!isActiveAndEnabled()) return;
  if (!id_) id_ = s->Register(this);
  Vec3 lp(0);
  Quat lr(1, 0, 0, 0);
  if (AudioListener* l = s->activeListener()) {
    lp = l->transform()->position();
    lr = l->transform()->rotation();
  }
  s->mixer().Start(std::move(oneShot), id_, CurrentParams(lp, lr), true, volumeScale);
}

void AudioSource::Stop() {
  if (AudioSystem* s = System(); s && id_) s->mixer().StopOwner(id_);
  main_ = 0;
}

void AudioSource::Pause() {
  if (AudioSystem* s = System(); s && id_) s->mixer().PauseOwner(id_, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* s = System(); s && id_) s->mixer().PauseOwner(id_, false);
}

// A source whose voices are all paused reads as not playing.
bool AudioSource::isPlaying() const {
  for (const VoiceInfo& v : voices())
    if (v.state == VoiceState::Playing || v.state == VoiceState::Scheduled) return true;
  return false;
}

// Once the main voice has finished or been swept from the mixer, this reads the offset waiting for
// the next Play, 0 unless SetTime gave one.
float AudioSource::time() const {
  auto v = mainVoice();
  if (!v || v->state == VoiceState::Finished) return pendingTime_;
  return static_cast<float>(v->position);
}

void AudioSource::SetTime(float seconds) {
  AudioSystem* s = System();
  auto v = mainVoice();
  if (s && v && v->state != VoiceState::Finished)
    s->mixer().Seek(main_, seconds);
  else
    pendingTime_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
}

std::optional<VoiceInfo> AudioSource::mainVoice() const {
  AudioSystem* s = System();
  if (!s || !main_) return std::nullopt;
  return s->mixer().Get(main_);
}

std::vector<VoiceInfo> AudioSource::voices() const {
  AudioSystem* s = System();
  if (!s || !id_) return {};
  return s->mixer().VoicesOf(id_);
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vec3 position, float vol) {
  World* w = World::current();
  if (!w || !c) return;
  if (!AudioSystem::Of(w)) {
    WarnNoSystem();
    return;
  }
  GameObject* g = w->CreateObject("One shot audio");
  g->transform()->SetPosition(position);
  auto* src = g->AddComponent<AudioSource>();
  // Leaves the explicit Play below as the one start, made after position, blend and volume are set
  // so the first gain is already right.
  src->playOnAwake = false;
  src->clip = std::move(c);
  src->spatialBlend = 1;
  src->volume = vol;
  src->temporary_ = true;
  src->Play();
  if (!src->mainVoice()) w->Destroy(g);  // nothing to wait for
}

// ---- listener --------------------------------------------------------------

void AudioListener::OnEnable() {
  if (AudioSystem* s = AudioSystem::Of(world())) s->AddListener(this);
}
void AudioListener::OnDisable() {
  if (AudioSystem* s = AudioSystem::Of(world())) s->RemoveListener(this);
}

// The static calls act on the current world's mixer, while OnEnable and OnDisable use the
// listener's own world. Without an AudioSystem the value is dropped and volume() reads 1.
void AudioListener::SetVolume(float v) {
  if (AudioSystem* s = AudioSystem::Of(World::current())) s->mixer().SetMasterVolume(v);
}
float AudioListener::volume() {
  AudioSystem* s = AudioSystem::Of(World::current());
  return s ? s->mixer().masterVolume() : 1.f;
}
void AudioListener::SetPause(bool p) {
  if (AudioSystem* s = AudioSystem::Of(World::current())) s->mixer().SetPaused(p);
}
bool AudioListener::pause() {
  AudioSystem* s = AudioSystem::Of(World::current());
  return s && s->mixer().paused();
}

}  // namespace eng
