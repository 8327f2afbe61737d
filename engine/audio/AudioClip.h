#pragma once
// A sound in memory: 32-bit float samples, interleaved when it has two
// channels. Clips are shared (std::shared_ptr) and never change once made, so
// the mixer thread can read them while the game holds them. A synthesised clip
// may leave its samples to be rendered the first time they are read (its
// length is known at once): a game that never plays it never pays for it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace eng {

class AudioClip {
 public:
  // Samples beyond [-1, 1] are clamped; a channel count other than 1 or 2 is
  // taken as 1 (logged).
  AudioClip(std::string name, int frequency, int channels, std::vector<float> data);

  const std::string& name() const { return name_; }
  int samples() const { return samples_; }  // per channel
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.f; }
  const std::vector<float>& data() const;
  // Copies samples (interleaved) starting at a per-channel offset; false when out of range.
  bool GetData(std::vector<float>& out, int offsetSamples) const;
  float Peak() const;
  float Rms() const;

  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // Renders a synthesised sound.
  static std::shared_ptr<AudioClip> Synth(std::string name, const SynthParams& params);
  // The same clip, its samples rendered when first read (on that thread).
  static std::shared_ptr<AudioClip> SynthOnFirstUse(std::string name, const SynthParams& params);
  // A named preset (see SynthPresets), or nullptr (logged) for an unknown name.
  static std::shared_ptr<AudioClip> Synth(const std::string& presetName);

 private:
  struct Deferred {};
  AudioClip(Deferred, std::string name, int frequency, int samples, std::unique_ptr<SynthParams> params);
  static std::vector<float> Render(const SynthParams& p, int sampleRate, size_t samples);

  std::string name_;
  int frequency_;
  int channels_;
  int samples_;
  mutable std::vector<float> data_;
  std::unique_ptr<const SynthParams> pending_;  // rendered into data_ on first read
  mutable std::once_flag rendered_;
};

}  // namespace eng
