#pragma once
// The global sound and music player. It lives on a persistent object of the
// first scene and publishes itself in `instance`; it plays music on its child
// source "AudioSource_Music" and effects on "AudioSource_Sound" (both made
// when the object has none), with the clips of the resource folder "Music/".
// The sound and music switches come from the archive.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

enum class SoundType { Sound_Button = 0, Sound_HeadShoot = 1, Sound_GetCoin = 2 };
enum class MusicType { Music_MainInterface = 0, Map1 = 1, Map2 = 2, Map3 = 3, Map4 = 4, Map5 = 5 };

// The clip name of each value: "Sound_Button", "Map3" ...
const char* SoundTypeName(SoundType t);
const char* MusicTypeName(MusicType t);

class AudioManager : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The live instance, or null; cleared when it is destroyed.
  static AudioManager* instance;

  std::vector<std::shared_ptr<eng::AudioClip>> allAudioClip;
  std::map<std::string, std::shared_ptr<eng::AudioClip>> clipList;
  bool isLoad = true;  // true until the clips have been loaded once
  float currentACTime = 0;
  bool isMusicMute = false;
  bool isSoundMute = false;

  ~AudioManager() override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Starts a music loop on the music source; the one already playing goes on.
  void PlayBackGroundMusic(MusicType musicType, bool loop);
  // Plays an effect once on the effect source, unless that source is silent
  // or the same effect already played in the current half-second window.
  void PlayEffect(SoundType soundType);
  void PlayEffect(const std::string& clipName);
  // The same checks for a clip given directly; it is not remembered.
  void PlayEffect(const std::shared_ptr<eng::AudioClip>& clip);

  // Apply the archive's switches and volumes to the sources (effects: the effects volume or 0,
  // music: 0.8 times the music volume or 0).
  void SoundVolume();
  void MusicVolume();
  bool isSoundVolumeOn() const { return _isSoundVolumeOn; }
  bool isMusicVolumeOn() const { return _isMusicVolumeOn; }
  // Re-apply from the archive; the value given is not used.
  void SetIsSoundVolumeOn(bool value);
  void SetIsMusicVolumeOn(bool value);
  // The effects volume when sound is on in the archive, else 0.
  float GetSourcesVolume() const;

  void JustMuteGamingMusic(bool isMute);
  void PauseBackgroundMusic();
  void StopPlayGameingMusic();
  void ReduceVolume();
  void RefusedVolume();
  void ResumeVolume();

  eng::AudioSource* musicSource() const { return _musicAudioSource.get(); }
  eng::AudioSource* soundSource() const { return _soundAudioSource.get(); }
  // The effect remembered for the repeat guard, or null.
  const std::shared_ptr<eng::AudioClip>& currentEffect() const { return _currnetAC; }
  float targetMusicVolume() const { return _targetMusicVolume; }

  // Length of the window in which one effect is not repeated.
  static constexpr float kEffectRepeatWindow = 0.5f;
  static constexpr float kMusicVolume = 0.8f;

 private:
  eng::AudioSource* ChildSource(const char* childName);
  std::shared_ptr<eng::AudioClip> FindClip(const std::string& name) const;
  bool EffectSourceSilent() const;

  eng::Ref<eng::AudioSource> _musicAudioSource;
  eng::Ref<eng::AudioSource> _soundAudioSource;
  std::shared_ptr<eng::AudioClip> _currnetAC;
  float _targetMusicVolume = 0.1f;
  bool _isSoundVolumeOn = true;
  bool _isMusicVolumeOn = true;
};

}  // namespace outbreak
