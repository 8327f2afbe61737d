/*
 * Holds audio samples in memory and builds them from layered synthesis parameters. The
 * constructors settle the format and the per-channel sample count at once, while the samples are
 * either handed in or left pending until data() renders them. Peak, Rms and GetData read through
 * data(), so each of them can trigger that rendering. Render mixes the layers one after another
 * into a single buffer, then scales the whole and fades the end; its noise comes from a seeded
 * generator local to each layer.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log/Log.h"

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kMaxSynthSeconds = 60.f;

// Small, fixed generator: clips must come out the same on every machine.
struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.f - 1.f;
  }
};
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> data)
    : name_(std::move(name)), frequency_(std::max(1, frequency)), channels_(channels), data_(std::move(data)) {
  if (channels_ != 1 && channels_ != 2) {
    Log::Warning(Str("AudioClip '", name_, "': ", channels_, " channels are not supported; read as mono"));
    channels_ = 1;
  }
  // Drops an incomplete last frame: 5 values in stereo become 4, so samples_ is 2.
  data_.resize(data_.size() - data_.size() % channels_);
  // NaN and infinity become silence; std::clamp alone would let NaN through.
  for (float& v : data_) v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
  samples_ = static_cast<int>(data_.size() / channels_);
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
  // An offset equal to samples_ is allowed and gives an empty result with true; on false, out is
  // left untouched.
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  const std::vector<float>& d = data();
  out.assign(d.begin() + static_cast<size_t>(offsetSamples) * channels_, d.end());
  return true;
}

float AudioClip::Peak() const {
  float p = 0;
  for (float v : data()) p = std::max(p, std::fabs(v));
  return p;
}

float AudioClip::Rms() const {
  const std::vector<float>& d = data();
  if (d.empty()) return 0;
  double s = 0;
  for (float v : d) s += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(s / d.size()));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  int ch = (channels == 2) ? 2 : 1;
  return std::make_shared<AudioClip>(std::move(name), frequency, ch,
                                     std::vector<float>(static_cast<size_t>(std::max(0, lengthSamples)) * ch, 0.f));
}

std::shared_ptr<AudioClip> AudioClip::Synth(const std::string& presetName) {
  if (!SynthPresets::Has(presetName)) {
    Log::Warning(Str("AudioClip: no synthesised sound named '", presetName, "'"));
    return nullptr;
  }
  return Synth(presetName, SynthPresets::Get(presetName));
}

AudioClip::AudioClip(Deferred, std::string name, int frequency, int samples, std::unique_ptr<SynthParams> params)
    : name_(std::move(name)), frequency_(frequency), channels_(1), samples_(samples), pending_(std::move(params)) {}

const std::vector<float>& AudioClip::data() const {
  // pending_ is set in the constructor and never reset, so testing it needs no lock. call_once
  // makes other readers wait until the samples are complete, and later calls go straight to data_.
  if (pending_)
    std::call_once(rendered_, [this] {
      data_ = Render(*pending_, frequency_, static_cast<size_t>(samples_));
      for (float& v : data_) v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
    });
  return data_;
}

std::shared_ptr<AudioClip> AudioClip::Synth(std::string name, const SynthParams& p) {
  std::shared_ptr<AudioClip> clip = SynthOnFirstUse(std::move(name), p);
  if (clip) clip->data();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::SynthOnFirstUse(std::string name, const SynthParams& p) {
  const int sr = std::clamp(p.sampleRate, 4000, 96000);
  float len = p.length;
  // Written as a negated test so that NaN also counts as no length. The length is then the latest
  // layer end: layers at 0 to 0.5 s and 0.3 to 1.0 s give 1.0 s.
  if (!(len > 0)) {
    len = 0;
    for (const SynthLayer& l : p.layers) len = std::max(len, std::max(0.f, l.start) + std::max(0.f, l.Duration()));
  }
  if (!(len > 0)) {
    Log::Warning(Str("AudioClip::Synth: '", name, "' has no sounding layers; the clip is silent"));
    return Create(std::move(name), sr / 100, 1, sr);
  }
  if (len > kMaxSynthSeconds) {
    Log::Warning(Str("AudioClip::Synth: '", name, "' is ", len, " s long; cut to ", kMaxSynthSeconds, " s"));
    len = kMaxSynthSeconds;
  }
  const size_t n = static_cast<size_t>(std::ceil(len * sr));
  // This constructor is private, so make_shared cannot call it.
  return std::shared_ptr<AudioClip>(
      new AudioClip(Deferred{}, std::move(name), sr, static_cast<int>(n), std::make_unique<SynthParams>(p)));
}

std::vector<float> AudioClip::Render(const SynthParams& p, int sr, size_t n) {
  std::vector<float> out(n, 0.f);
  const float dt = 1.f / sr;
  uint32_t seed = p.seed ? p.seed : 1;

  for (size_t li = 0; li < p.layers.size(); ++li) {
    const SynthLayer& L = p.layers[li];
    const float attack = std::max(0.f, L.attack), hold = std::max(0.f, L.hold), decay = std::max(0.f, L.decay);
    const float dur = attack + hold + decay;
    if (!(dur > 0) || !(L.volume > 0)) continue;
    const long s0 = std::lround(std::max(0.f, L.start) * sr);
    const long count = static_cast<long>(std::ceil(dur * sr));
    const float f0 = std::max(1.f, L.frequency);
    const float f1 = L.frequencyEnd > 0 ? L.frequencyEnd : f0;
    const float ratio = f1 / f0;
    const float curve = std::max(0.1f, L.decayCurve);
    const float duty = std::clamp(L.duty, 0.01f, 0.99f);
    const float lp0 = std::max(0.f, L.lowpass), lp1 = L.lowpassEnd > 0 ? L.lowpassEnd : lp0;
    const float hpA = L.highpass > 0 ? 1.f / (1.f + kTwoPi * L.highpass * dt) : 0.f;
    // Makes a full-scale input of 1 come out of the drive stage as 1 again.
    const float driveNorm = L.drive > 0 ? std::tanh(1.f + L.drive) : 1.f;
    Noise noise{(seed * 2654435761u + static_cast<uint32_t>(li) * 40503u) | 1u};  // never 0: xorshift would stick
    double phase = 0, noisePhase = 0;
    float held = noise.Next(), lp = 0, hp = 0, prevX = 0;
    for (long k = 0; k < count; ++k) {
      const float t = k * dt;
      const float u = t / dur;
      float env;
      // With attack 0 this test is never true, so the division by attack is not reached.
      if (t < attack)
        env = t / attack;
      else if (t < attack + hold)
        env = 1;
      else
        env = decay > 0 ? std::pow(std::max(0.f, 1.f - (t - attack - hold) / decay), curve) : 0.f;
      // The sweep is geometric, so pitch moves evenly: 200 to 800 Hz passes 400 Hz halfway.
      float f = ratio == 1.f ? f0 : f0 * std::pow(ratio, u);
      // vibratoDepth is in semitones: 12 swings the frequency between half and double.
      if (L.vibratoDepth != 0 && L.vibratoRate > 0)
        f *= std::pow(2.f, L.vibratoDepth / 12.f * std::sin(kTwoPi * L.vibratoRate * t));
      phase += static_cast<double>(f) * dt;
      // Only the fraction is kept, so the phase stays precise however long the layer lasts.
      phase -= std::floor(phase);
      const float ph = static_cast<float>(phase);
      float x = 0;
      switch (L.wave) {
        case SynthWave::Sine: x = std::sin(kTwoPi * ph); break;
        case SynthWave::Square: x = ph < duty ? 1.f : -1.f; break;
        case SynthWave::Saw: x = 2.f * ph - 1.f; break;
        case SynthWave::Triangle: x = 1.f - 4.f * std::fabs(ph - 0.5f); break;
        case SynthWave::Noise:
          // At or below 0 every sample draws a new value; otherwise a value is held for one
          // period, so a steady 1000 Hz at a 48000 Hz rate changes every 48 samples.
          if (L.frequency <= 0) {
            held = noise.Next();
          } else {
            noisePhase += static_cast<double>(f) * dt;
            if (noisePhase >= 1) {
              noisePhase -= std::floor(noisePhase);
              held = noise.Next();
            }
          }
          x = held;
          break;
      }
      if (lp0 > 0) {
        const float cut = lp0 + (lp1 - lp0) * u;
        const float a = 1.f - std::exp(-kTwoPi * cut * dt);
        lp += a * (x - lp);
        x = lp;
      }
      if (hpA > 0) {
        hp = hpA * (hp + x - prevX);
        prevX = x;
        x = hp;
      }
      if (L.drive > 0) x = std::tanh(x * (1.f + L.drive)) / driveNorm;
      long idx = s0 + k;
      // A loop wraps the tail round to the start: with n 48000, index 49000 lands on 1000 and
      // mixes with what is there.
      if (p.loopable)
        idx %= static_cast<long>(n);
      else if (idx >= static_cast<long>(n))
        break;
      out[idx] += x * env * L.volume;
    }
  }

  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  // The loudest sample ends up at p.peak, so layer volumes matter only relative to each other; an
  // all-zero buffer skips the division.
  if (peak > 0) {
    const float scale = std::clamp(p.peak, 0.f, 1.f) / peak;
    for (float& v : out) v *= scale;
  }
  // A loop gets no fade, since that would put a dip at the seam.
  if (!p.loopable) {
    // A few milliseconds of fade so a cut-off tail doesn't click.
    size_t fade = std::min(n, static_cast<size_t>(sr / 200));
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
  }
  return out;
}

}  // namespace eng
