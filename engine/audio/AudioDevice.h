#pragma once
// Private: the SDL audio device that pulls mixed frames from a Mixer on SDL's
// audio thread.
#include <memory>
#include <string>

namespace eng {
class Mixer;
namespace detail {

class AudioDevice {
 public:
  // nullptr (with the reason in `error`) when no device opens.
  static std::unique_ptr<AudioDevice> Open(Mixer* mixer, int sampleRate, std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  void SetPaused(bool paused);

 private:
  AudioDevice() = default;
  unsigned id_ = 0;
  Mixer* mixer_ = nullptr;
};

}  // namespace detail
}  // namespace eng
