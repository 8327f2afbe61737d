#pragma once
// Plays clips from an object's position. The main clip (`clip`, Play) is one
// voice; every PlayOneShot adds a voice of its own that follows the source's
// volume, pitch and position and never loops. Settings are read again every
// frame, so changing a field changes what is playing.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0 .. 1
  float pitch = 1;   // 0 .. 3; also the playback speed
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0;  // 0: 2D (same in both ears), 1: fully 3D
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool playOnAwake = true;  // plays `clip` each time the source is enabled
  // Keeps playing while AudioListener::SetPause(true) holds the rest.
  bool ignoreListenerPause = false;

  // True while the main clip or a one-shot plays or waits for its scheduled start.
  bool isPlaying() const;
  // Seconds into the main clip; setting it seeks (or sets where the next Play starts).
  float time() const;
  void SetTime(float seconds);

  // Starts the main clip from the start (or from SetTime), stopping it first.
  void Play();
  void PlayDelayed(float seconds);
  // Starts the main clip when the audio clock reaches dspTime (now when it is past).
  void PlayScheduled(double dspTime);
  void SetScheduledStartTime(double dspTime);
  // Stops the main clip when the audio clock reaches dspTime.
  void SetScheduledEndTime(double dspTime);
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // Plays a clip in 3D at a point from a temporary object ("One shot audio")
  // that removes itself when the clip has finished.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1);

  // The main voice, for tools and tests; nullopt when nothing was started.
  std::optional<VoiceInfo> mainVoice() const;
  // Every voice of this source still known to the mixer.
  std::vector<VoiceInfo> voices() const;
  uint32_t audioId() const { return id_; }
  bool temporary() const { return temporary_; }
  VoiceParams CurrentParams(const Vec3& listenerPos, const Quat& listenerRot) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* System() const;
  void StartMain(double scheduledStart);

  uint32_t id_ = 0;
  uint32_t main_ = 0;
  float pendingTime_ = 0;
  bool temporary_ = false;
};

class AudioListener : public Component {
 public:
  // Master volume and global pause of the running world's audio.
  static void SetVolume(float v);
  static float volume();
  static void SetPause(bool paused);
  static bool pause();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
