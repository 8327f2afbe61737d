/*
 * Plays music on one child audio source and one-shot effects on another, finding clips by name in
 * a map that is loaded once. Awake has to run first, because it sets up the sources and fills the
 * map; until then the play calls return without a sound. Volume and mute are kept apart: the
 * SoundSettings switches work through the volume, the mute calls through the sources' mute flags.
 * Update only serves the guard against repeated effects.
 */
#include "game/core/AudioManager.h"

#include <set>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/SoundSettings.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

AudioManager* AudioManager::instance = nullptr;

const char* SoundTypeName(SoundType t) {
  switch (t) {
    case SoundType::Sound_Button: return "Sound_Button";
    case SoundType::Sound_HeadShoot: return "Sound_HeadShoot";
    case SoundType::Sound_GetCoin: return "Sound_GetCoin";
  }
  return "";
}

const char* MusicTypeName(MusicType t) {
  switch (t) {
    case MusicType::Music_MainInterface: return "Music_MainInterface";
    case MusicType::Map1: return "Map1";
    case MusicType::Map2: return "Map2";
    case MusicType::Map3: return "Map3";
    case MusicType::Map4: return "Map4";
    case MusicType::Map5: return "Map5";
  }
  return "";
}

// The check matters when a second manager has already published itself: destroying the older one
// must not clear the newer one's pointer.
AudioManager::~AudioManager() {
  if (instance == this) instance = nullptr;
}

void AudioManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Reuses the child and its source when they exist, so settings made on them beforehand are kept;
// playOnAwake is switched off only on a source added here.
eng::AudioSource* AudioManager::ChildSource(const char* childName) {
  eng::Transform* child = transform()->Find(childName);
  eng::GameObject* g = child ? child->gameObject() : world()->CreateObject(childName, gameObject());
  eng::AudioSource* s = g->GetComponent<eng::AudioSource>();
  if (!s) {
    s = g->AddComponent<eng::AudioSource>();
    s->playOnAwake = false;
  }
  return s;
}

void AudioManager::Awake() {
  instance = this;
  _musicAudioSource = eng::Ref<eng::AudioSource>(ChildSource("AudioSource_Music"));
  _soundAudioSource = eng::Ref<eng::AudioSource>(ChildSource("AudioSource_Sound"));
  // Another Awake on the same component keeps the clips it has. When two clips share a name, the
  // one loaded last takes the entry in clipList.
  if (isLoad) {
    allAudioClip = eng::Audio::LoadAll("Music/");
    for (auto& c : allAudioClip)
      if (c) clipList[c->name()] = c;
    isLoad = false;
  }
  // These must follow the ChildSource calls above, since both skip a source that is still null.
  SoundVolume();
  MusicVolume();
}

void AudioManager::Update() {
  // Unscaled: with the game paused (time scale 0) the window must still run
  // out, or a button click could not be heard twice on the pause screen.
  currentACTime += eng::Time::unscaledDeltaTime();
  // The window runs on its own and is not restarted by PlayEffect. An effect played 0.4 s into it
  // can therefore be heard again about 0.1 s later.
  if (currentACTime >= kEffectRepeatWindow) {
    _currnetAC = nullptr;
    currentACTime = 0;
  }
}

std::shared_ptr<eng::AudioClip> AudioManager::FindClip(const std::string& name) const {
  auto it = clipList.find(name);
  if (it != clipList.end()) return it->second;
  // A missing name is logged once per process, not on every call. While the map is still empty
  // nothing is logged or recorded, so the first miss after loading is still reported.
  static std::set<std::string> warned;
  if (!clipList.empty() && warned.insert(name).second)
    eng::Log::Warning(eng::Str("AudioManager: no clip named '", name, "'"));
  return nullptr;
}

void AudioManager::PlayBackGroundMusic(MusicType musicType, bool loop) {
  eng::AudioSource* music = _musicAudioSource.get();
  std::shared_ptr<eng::AudioClip> clip = FindClip(MusicTypeName(musicType));
  if (!music || !clip) return;
  // Leaves before anything is touched, so asking for the track already playing neither restarts it
  // nor changes its mute, volume or loop setting.
  if (music->clip == clip && music->isPlaying()) return;
  music->mute = false;
  music->clip = clip;
  music->volume = SoundSettings::MusicIsOn() ? kMusicVolume * SoundSettings::MusicVolume() : 0.f;
  music->Play();
  music->loop = loop;
}

// The exact comparison with 0 works because SoundVolume assigns a literal 0 when the sound switch
// is off. A missing source counts as silent, which lets both PlayEffect bodies use the pointer
// after this check.
bool AudioManager::EffectSourceSilent() const {
  eng::AudioSource* s = _soundAudioSource.get();
  return !s || s->volume == 0.f;
}

void AudioManager::PlayEffect(SoundType soundType) { PlayEffect(std::string(SoundTypeName(soundType))); }

void AudioManager::PlayEffect(const std::string& clipName) {
  std::shared_ptr<eng::AudioClip> clip = FindClip(clipName);
  if (!clip || EffectSourceSilent()) return;
  if (_currnetAC && _currnetAC->name() == clip->name()) return;
  _soundAudioSource->PlayOneShot(clip, 1.f);
  // Only the latest effect is remembered, so A, B, A within one window plays all three, while A, A
  // plays one.
  _currnetAC = clip;
}

void AudioManager::PlayEffect(const std::shared_ptr<eng::AudioClip>& clip) {
  if (!clip || EffectSourceSilent()) return;
  if (_currnetAC && _currnetAC->name() == clip->name()) return;
  _soundAudioSource->PlayOneShot(clip, 1.f);
}

void AudioManager::SoundVolume() {
  _isSoundVolumeOn = SoundSettings::SoundIsOn();
  if (eng::AudioSource* s = _soundAudioSource.get()) s->volume = _isSoundVolumeOn ? SoundSettings::SoundVolume() : 0.f;
}

// The music volume is scaled by kMusicVolume: a setting of 0.5 gives 0.8 * 0.5 = 0.4 on the
// source.
void AudioManager::MusicVolume() {
  _isMusicVolumeOn = SoundSettings::MusicIsOn();
  if (eng::AudioSource* s = _musicAudioSource.get())
    s->volume = _isMusicVolumeOn ? kMusicVolume * SoundSettings::MusicVolume() : 0.f;
}

void AudioManager::SetIsSoundVolumeOn(bool) { SoundVolume(); }
void AudioManager::SetIsMusicVolumeOn(bool) { MusicVolume(); }

float AudioManager::GetSourcesVolume() const { return SoundSettings::SoundIsOn() ? SoundSettings::SoundVolume() : 0.f; }

void AudioManager::JustMuteGamingMusic(bool isMute) {
  isMusicMute = isMute;
  if (eng::AudioSource* s = _musicAudioSource.get()) s->mute = isMute;
}

void AudioManager::PauseBackgroundMusic() {
  if (eng::AudioSource* s = _musicAudioSource.get()) s->Pause();
}

// The clip stays on the source, but it no longer counts as playing, so PlayBackGroundMusic can
// start the same track again.
void AudioManager::StopPlayGameingMusic() {
  isMusicMute = true;
  if (eng::AudioSource* s = _musicAudioSource.get()) {
    s->mute = true;
    s->Stop();
    s->loop = false;
  }
}

// Leaves the volumes alone, so ResumeVolume brings back the levels from the settings, including
// changes applied while muted.
void AudioManager::ReduceVolume() {
  isMusicMute = isSoundMute = true;
  if (eng::AudioSource* s = _musicAudioSource.get()) s->mute = true;
  if (eng::AudioSource* s = _soundAudioSource.get()) s->mute = true;
}

void AudioManager::RefusedVolume() { ReduceVolume(); }

void AudioManager::ResumeVolume() {
  isMusicMute = isSoundMute = false;
  if (eng::AudioSource* s = _musicAudioSource.get()) s->mute = false;
  if (eng::AudioSource* s = _soundAudioSource.get()) s->mute = false;
}

void AudioManager::Reflect(eng::ComponentRegistry& r) { r.Register<AudioManager>("AudioManager"); }

}  // namespace outbreak
