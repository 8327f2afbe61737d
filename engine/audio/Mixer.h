#pragma once
// The voices that are sounding and the audio clock. The real device mixes
// them on its own thread (Mix); the null device only moves them on (Advance)
// so that headless runs keep the same state. Every call takes the mixer's
// lock, so the game thread and the device thread can both use it.
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace eng {

enum class AudioRolloffMode { Logarithmic, Linear };

struct StereoGain {
  float left = 1;
  float right = 1;
};

// Loudness from distance: 1 up to minDistance; beyond it falls as
// minDistance / distance (Logarithmic, which stops falling at maxDistance) or
// in a straight line to 0 at maxDistance (Linear).
float DistanceAttenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode mode);
// Left and right gains of a source heard by a listener: the 2D part plays at
// full in both ears, the 3D part (spatialBlend) is attenuated and panned by
// where the source lies to the listener's right or left.
StereoGain SpatialGain(const Vec3& source, const Vec3& listener, const Quat& listenerRotation, float spatialBlend,
                       float minDistance, float maxDistance, AudioRolloffMode mode);

enum class VoiceState { Scheduled, Playing, Paused, Finished };

struct VoiceInfo {
  uint32_t id = 0;
  uint32_t owner = 0;
  std::string clip;
  VoiceState state = VoiceState::Finished;
  double position = 0;         // seconds into the clip
  double scheduledStart = -1;  // dsp time it waits for; -1 when started at once
  double scheduledEnd = std::numeric_limits<double>::infinity();
  double startedAt = -1;  // dsp time it began sounding; -1 before
  bool oneShot = false;
  bool loop = false;
  float volume = 0;  // after the one-shot scale and mute
  float pitch = 1;
  StereoGain gain;
};

// What the owner of some voices sets every frame.
struct VoiceParams {
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool ignoreListenerPause = false;
  StereoGain gain;
};

class Mixer {
 public:
  explicit Mixer(int outputRate = 48000, int maxVoices = 64);

  int outputRate() const { return rate_; }
  int maxVoices() const { return maxVoices_; }

  // A voice of `owner` (a source); returns its id, 0 when the clip is empty.
  // A start time at or before now starts at once. When every voice is taken,
  // the oldest one-shot makes room.
  uint32_t Start(std::shared_ptr<const AudioClip> clip, uint32_t owner, const VoiceParams& params, bool oneShot,
                 float volumeScale = 1, double scheduledStart = -1, double startSeconds = 0);
  void Set(uint32_t id, const VoiceParams& params);
  // Applies to every voice of the owner (one-shots never loop).
  void SetOwner(uint32_t owner, const VoiceParams& params);
  void SetScheduledStart(uint32_t id, double dspTime);
  void SetScheduledEnd(uint32_t id, double dspTime);
  void Seek(uint32_t id, double seconds);
  void Stop(uint32_t id);
  void StopOwner(uint32_t owner);
  void Pause(uint32_t id, bool paused);
  void PauseOwner(uint32_t owner, bool paused);

  std::optional<VoiceInfo> Get(uint32_t id) const;
  std::vector<VoiceInfo> Voices() const;
  std::vector<VoiceInfo> VoicesOf(uint32_t owner) const;
  int activeCount() const;  // scheduled, playing or paused
  // Drops finished voices.
  void Sweep();

  // Pauses everything but the voices that ignore it; the clock goes on.
  void SetPaused(bool paused);
  bool paused() const;
  void SetMasterVolume(float v);
  float masterVolume() const;

  // Device thread: adds `frames` stereo frames to `out` (cleared first) and
  // moves the clock on by frames / rate.
  void Mix(float* out, int frames);
  // Null device: moves voices and clock on by `seconds`, mixing nothing.
  void Advance(double seconds);
  // With a device pulling samples, Start renders a clip whose samples wait
  // for their first use, so the device's thread never has to. Set before the
  // device opens.
  void SetRenderOnStart(bool on) { renderOnStart_ = on; }
  double dspTime() const;

 private:
  struct Voice {
    uint32_t id;
    uint32_t owner;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    float scale = 1;
    bool oneShot = false;
    VoiceState state = VoiceState::Playing;
    double pos = 0;  // clip frames
    double start = -1;
    double end = std::numeric_limits<double>::infinity();
    double startedAt = -1;
  };
  Voice* Find(uint32_t id);
  const Voice* Find(uint32_t id) const;
  VoiceInfo InfoOf(const Voice& v) const;
  double NowLocked() const;
  bool Frozen(const Voice& v) const {
    return v.state == VoiceState::Paused || (paused_ && !v.params.ignoreListenerPause);
  }

  mutable std::mutex m_;
  int rate_;
  int maxVoices_;
  bool renderOnStart_ = false;
  std::vector<Voice> voices_;
  uint32_t nextId_ = 1;
  uint64_t mixedFrames_ = 0;  // device clock
  double advanced_ = 0;       // null clock
  bool paused_ = false;
  float master_ = 1;
};

}  // namespace eng
