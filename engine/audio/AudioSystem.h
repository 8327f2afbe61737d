#pragma once
// The audio service of a World: the mixer, the device it plays on, the
// sources and the listener. Add one to the world before anything plays:
//
//   world.AddOwnedSystem(std::make_unique<eng::AudioSystem>(eng::AudioBackendKind::Device));
//
// Device plays through SDL on the audio thread; when no device opens (or with
// Null, for headless runs and tests) the null backend keeps every voice's state
// and the audio clock without making a sound. The null clock moves by each
// frame's unscaled time at the start of the frame, so during frame N it reads
// the sum of the first N frame steps (Time::unscaledTime(), when the system was
// there from the first frame).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

namespace eng {

class AudioSource;
class AudioListener;

namespace detail {
class AudioDevice;
}

enum class AudioBackendKind { Null, Device };

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(AudioBackendKind kind = AudioBackendKind::Null, int sampleRate = 48000);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The backend in use: Null when asked for, or when the device did not open.
  AudioBackendKind backend() const { return device_ ? AudioBackendKind::Device : AudioBackendKind::Null; }
  Mixer& mixer() { return *mixer_; }
  const Mixer& mixer() const { return *mixer_; }
  double dspTime() const { return mixer_->dspTime(); }

  void PollInput(World& w) override;
  void AfterLateUpdate(World& w) override;

  // Sources and listeners sign in and out themselves.
  uint32_t Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);
  // The first enabled listener; nullptr when there is none.
  AudioListener* activeListener() const;
  // Sends a source's volume, pitch, loop and position to its voices now.
  void Push(AudioSource& s);

  static AudioSystem* Of(World* w) { return w ? w->GetSystem<AudioSystem>() : nullptr; }

 private:
  void ListenerPose(Vec3& pos, Quat& rot) const;

  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<detail::AudioDevice> device_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  uint32_t nextOwner_ = 1;
  bool warnedListeners_ = false;
};

// The audio clock of the running world.
class AudioSettings {
 public:
  // Seconds: samples played / output rate on a device; see AudioSystem for the null clock.
  static double dspTime();
  static int outputSampleRate();
};

}  // namespace eng
