/*
 * Plays audio clips as voices and keeps the clock they are scheduled against. Start adds a voice
 * to a list, other calls find it by id or owner and change it under one lock, and Mix or Advance
 * then carries it forward. Both of these skip frozen voices, wake scheduled ones, move the
 * position, finish a voice at its clip's end or scheduled end, and move the clock last. Finished
 * voices stay in the list, still seen by queries, until Sweep removes them. The two free functions
 * work out gains from positions and touch no mixer state.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"

namespace eng {

float DistanceAttenuation(float d, float minD, float maxD, AudioRolloffMode mode) {
  // Keeps minD above zero for the division at the end, and maxD no smaller than minD.
  minD = std::max(minD, 1e-3f);
  maxD = std::max(maxD, minD);
  if (!(d > minD)) return 1.f;  // also NaN
  float dc = std::min(d, maxD);
  // With minD 1, maxD 11 and d 6, Linear gives 1 - 5/10 = 0.5 and the other mode 1/6. Equal
  // distances leave no slope to divide by, so Linear is silent beyond them.
  if (mode == AudioRolloffMode::Linear) return maxD > minD ? 1.f - (dc - minD) / (maxD - minD) : 0.f;
  return minD / dc;
}

StereoGain SpatialGain(const Vec3& source, const Vec3& listener, const Quat& listenerRotation, float blend, float minD,
                       float maxD, AudioRolloffMode mode) {
  blend = std::clamp(std::isfinite(blend) ? blend : 0.f, 0.f, 1.f);
  if (blend <= 0) return {1, 1};
  Vec3 rel = source - listener;
  float d = glm::length(rel);
  float att = DistanceAttenuation(d, minD, maxD, mode);
  float pan = 0;
  // The sideways part of the direction in the listener's own frame: -1 is left, 1 is right, 0 is
  // straight ahead or behind. A source on top of the listener has no direction and stays centred.
  if (d > 1e-4f) pan = std::clamp(glm::dot(glm::inverse(listenerRotation) * rel, Vec3(1, 0, 0)) / d, -1.f, 1.f);
  // Panning only turns the far ear down. With pan 1 and att 0.5 the 3D gains are 0 and 0.5; a
  // blend of 0.5 makes them 0.5 and 0.75.
  float l3 = att * std::min(1.f, 1.f - pan);
  float r3 = att * std::min(1.f, 1.f + pan);
  return {(1 - blend) + blend * l3, (1 - blend) + blend * r3};
}

Mixer::Mixer(int outputRate, int maxVoices) : rate_(std::max(1000, outputRate)), maxVoices_(std::max(1, maxVoices)) {}

// The caller holds m_. The pointer breaks when voices_ grows or is swept, so it must not outlive
// the lock. Finished voices are found too.
Mixer::Voice* Mixer::Find(uint32_t id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}
const Mixer::Voice* Mixer::Find(uint32_t id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// The caller holds m_, which is not recursive; dspTime is the form that locks. Adding both clocks
// lets Mix and Advance each move the same time on.
double Mixer::NowLocked() const { return static_cast<double>(mixedFrames_) / rate_ + advanced_; }

uint32_t Mixer::Start(std::shared_ptr<const AudioClip> clip, uint32_t owner, const VoiceParams& params, bool oneShot,
                      float volumeScale, double scheduledStart, double startSeconds) {
  if (!clip || clip->samples() == 0) return 0;
  // Done before the lock is taken, so a slow render does not keep Mix waiting.
  if (renderOnStart_) clip->data();  // a clip not rendered yet is rendered here, not on the device's thread
  std::lock_guard lock(m_);
  int active = 0;
  for (auto& v : voices_) active += v.state != VoiceState::Finished;
  if (active >= maxVoices_) {
    // The oldest one-shot makes room: a new shot matters more than an old tail.
    auto oldest = voices_.end();
    // Ids rise with each start, so the lowest id is the oldest voice.
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
      if (it->oneShot && it->state != VoiceState::Finished && (oldest == voices_.end() || it->id < oldest->id))
        oldest = it;
    if (oldest == voices_.end()) {
      static bool warned = false;
      if (!warned)
        Log::Warning(Str("Mixer: all ", maxVoices_, " voices are in use; '", clip->name(), "' is not played"));
      warned = true;
      return 0;
    }
    // Only marked here and erased by Sweep, so voices_ can hold more than maxVoices_ entries.
    oldest->state = VoiceState::Finished;
  }
  Voice v;
  v.id = nextId_++;
  // Callers read 0 as "no voice", so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  v.owner = owner;
  v.params = params;
  if (oneShot) v.params.loop = false;
  v.scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
  v.oneShot = oneShot;
  double now = NowLocked();
  if (scheduledStart > now) {
    v.state = VoiceState::Scheduled;
    v.start = scheduledStart;
  } else {
    v.state = VoiceState::Playing;
    v.startedAt = now;
  }
  // Counted in clip frames: 1.5 s into a 44100 Hz clip is 66150. Must be worked out before the
  // clip pointer is moved away below.
  v.pos = std::clamp(std::isfinite(startSeconds) ? startSeconds : 0.0, 0.0, static_cast<double>(clip->length())) *
          clip->frequency();
  v.clip = std::move(clip);
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::Set(uint32_t id, const VoiceParams& p) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(id)) {
    v->params = p;
    if (v->oneShot) v->params.loop = false;
  }
}

void Mixer::SetOwner(uint32_t owner, const VoiceParams& p) {
  std::lock_guard lock(m_);
  for (auto& v : voices_)
    if (v.owner == owner) {
      v.params = p;
      if (v.oneShot) v.params.loop = false;
    }
}

void Mixer::SetScheduledStart(uint32_t id, double t) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(id); v && v->state == VoiceState::Scheduled) v->start = std::max(t, NowLocked());
}

void Mixer::SetScheduledEnd(uint32_t id, double t) {
  std::lock_guard lock(m_);
  // A time already past ends the voice at the next Mix or Advance that does not find it frozen.
  if (Voice* v = Find(id)) v->end = t;
}

void Mixer::Seek(uint32_t id, double seconds) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(id); v && v->clip)
    v->pos = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, static_cast<double>(v->clip->length())) *
             v->clip->frequency();
}

void Mixer::Stop(uint32_t id) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(id)) v->state = VoiceState::Finished;
}

void Mixer::StopOwner(uint32_t owner) {
  std::lock_guard lock(m_);
  for (auto& v : voices_)
    if (v.owner == owner) v.state = VoiceState::Finished;
}

void Mixer::Pause(uint32_t id, bool paused) {
  std::lock_guard lock(m_);
  Voice* v = Find(id);
  if (!v || v->state == VoiceState::Finished) return;
  if (paused && v->state != VoiceState::Paused) {
    v->state = VoiceState::Paused;
  } else if (!paused && v->state == VoiceState::Paused) {
    // A voice paused before its start goes back to waiting for it.
    v->state = (v->startedAt < 0 && v->start > NowLocked()) ? VoiceState::Scheduled : VoiceState::Playing;
    // The start passed during the pause, so the voice counts from now. With a start at 5, resuming
    // at 4 waits again, while resuming at 6 plays with startedAt 6.
    if (v->state == VoiceState::Playing && v->startedAt < 0) v->startedAt = NowLocked();
  }
}

void Mixer::PauseOwner(uint32_t owner, bool paused) {
  std::vector<uint32_t> ids;
  {
    // Ids are gathered first and the lock released, because Pause takes the same lock. A voice
    // swept in between is simply not found by Pause.
    std::lock_guard lock(m_);
    for (auto& v : voices_)
      if (v.owner == owner) ids.push_back(v.id);
  }
  for (uint32_t id : ids) Pause(id, paused);
}

// The caller holds m_. The volume leaves out the master volume, which is applied only in Mix.
VoiceInfo Mixer::InfoOf(const Voice& v) const {
  VoiceInfo i;
  i.id = v.id;
  i.owner = v.owner;
  i.clip = v.clip ? v.clip->name() : std::string();
  i.state = v.state;
  i.position = v.clip ? v.pos / v.clip->frequency() : 0;
  i.scheduledStart = v.start;
  i.scheduledEnd = v.end;
  i.startedAt = v.startedAt;
  i.oneShot = v.oneShot;
  i.loop = v.params.loop;
  i.volume = v.params.mute ? 0.f : v.params.volume * v.scale;
  i.pitch = v.params.pitch;
  i.gain = v.params.gain;
  return i;
}

std::optional<VoiceInfo> Mixer::Get(uint32_t id) const {
  std::lock_guard lock(m_);
  const Voice* v = Find(id);
  if (!v) return std::nullopt;
  return InfoOf(*v);
}

std::vector<VoiceInfo> Mixer::Voices() const {
  std::lock_guard lock(m_);
  std::vector<VoiceInfo> out;
  for (auto& v : voices_) out.push_back(InfoOf(v));
  return out;
}

std::vector<VoiceInfo> Mixer::VoicesOf(uint32_t owner) const {
  std::lock_guard lock(m_);
  std::vector<VoiceInfo> out;
  for (auto& v : voices_)
    if (v.owner == owner) out.push_back(InfoOf(v));
  return out;
}

int Mixer::activeCount() const {
  std::lock_guard lock(m_);
  int n = 0;
  for (auto& v : voices_) n += v.state != VoiceState::Finished;
  return n;
}

void Mixer::Sweep() {
  std::lock_guard lock(m_);
  // Also lets go of the clip reference that each finished voice still held.
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.state == VoiceState::Finished; }),
      voices_.end());
}

void Mixer::SetPaused(bool p) {
  std::lock_guard lock(m_);
  paused_ = p;
}
bool Mixer::paused() const {
  std::lock_guard lock(m_);
  return paused_;
}
void Mixer::SetMasterVolume(float v) {
  std::lock_guard lock(m_);
  master_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}
float Mixer::masterVolume() const {
  std::lock_guard lock(m_);
  return master_;
}

double Mixer::dspTime() const {
  std::lock_guard lock(m_);
  return NowLocked();
}

void Mixer::Advance(double seconds) {
  if (!(seconds > 0)) return;
  std::lock_guard lock(m_);
  const double t0 = NowLocked(), t1 = t0 + seconds;
  for (auto& v : voices_) {
    if (v.state == VoiceState::Finished || Frozen(v)) continue;
    double from = t0;
    if (v.state == VoiceState::Scheduled) {
      if (v.start > t1) continue;
      // Only the time after the start counts: at clock 2.0, Advance(0.5) moves a voice due at 2.3
      // by 0.2 s, or 8820 frames at 44100 Hz and pitch 1.
      from = v.start;
      v.state = VoiceState::Playing;
      v.startedAt = v.start;
    }
    double to = std::min(t1, v.end);
    if (to > from) {
      const double n = v.clip->samples();
      v.pos += (to - from) * v.clip->frequency() * std::max(0.f, v.params.pitch);
      if (v.pos >= n) {
        // Keeps the overshoot, so the loop stays in time: position 50000 in a clip of 44100 frames
        // becomes 5900.
        if (v.params.loop)
          v.pos = std::fmod(v.pos, n);
        else {
          v.pos = n;
          v.state = VoiceState::Finished;
        }
      }
    }
    if (v.end <= t1) v.state = VoiceState::Finished;
  }
  advanced_ += seconds;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard lock(m_);
  const double t0 = NowLocked();
  for (auto& v : voices_) {
    if (v.state == VoiceState::Finished || Frozen(v)) continue;
    int i0 = 0;
    if (v.state == VoiceState::Scheduled) {
      // Offset of the start from this block's first frame, in output frames; a start beyond the
      // block waits for a later one.
      double off = (v.start - t0) * rate_;
      if (off >= frames) continue;
      // The small subtraction keeps a rounding error just above a whole number from delaying the
      // start by a frame.
      i0 = std::max(0, static_cast<int>(std::ceil(off - 1e-9)));
      v.state = VoiceState::Playing;
      v.startedAt = v.start;
    }
    int i1 = frames;
    bool endsHere = false;
    if (std::isfinite(v.end)) {
      double eo = (v.end - t0) * rate_;
      if (eo < frames) {
        // Never below i0, so an end before the start leaves an empty range rather than a negative
        // one.
        i1 = std::clamp(static_cast<int>(std::ceil(eo)), i0, frames);
        endsHere = true;
      }
    }
    const AudioClip& c = *v.clip;
    const float* d = c.data().data();
    const size_t n = static_cast<size_t>(c.samples());
    const int ch = c.channels();
    // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 48000 Hz output steps 0.91875.
    // Negative pitch counts as 0, which holds the position.
    const double step = static_cast<double>(c.frequency()) / rate_ * std::max(0.f, v.params.pitch);
    // A muted voice still runs through the loop below, so it keeps its place and ends on time.
    const float vol = v.params.mute ? 0.f : v.params.volume * v.scale * master_;
    const float gl = vol * v.params.gain.left, gr = vol * v.params.gain.right;
    const bool loop = v.params.loop;
    for (int i = i0; i < i1; ++i) {
      size_t a = static_cast<size_t>(v.pos);
      // A seek to the very end leaves pos equal to n, one past the last frame.
      if (a >= n) a = n - 1;
      // The neighbour to blend with: a loop joins its last frame to its first, other clips hold
      // the last one. Position 10.25 takes three quarters of frame 10 and one quarter of frame 11.
      size_t b = a + 1 < n ? a + 1 : (loop ? 0 : a);
      float f = static_cast<float>(v.pos - static_cast<double>(a));
      float l, r;
      if (ch == 1) {
        l = r = d[a] + (d[b] - d[a]) * f;
      } else {
        l = d[2 * a] + (d[2 * b] - d[2 * a]) * f;
        r = d[2 * a + 1] + (d[2 * b + 1] - d[2 * a + 1]) * f;
      }
      out[2 * i] += l * gl;
      out[2 * i + 1] += r * gr;
      v.pos += step;
      if (v.pos >= static_cast<double>(n)) {
        if (loop) {
          v.pos = std::fmod(v.pos, static_cast<double>(n));
        } else {
          v.pos = static_cast<double>(n);
          v.state = VoiceState::Finished;
          break;
        }
      }
    }
    if (endsHere) v.state = VoiceState::Finished;
  }
  // Clamped once all voices are summed, since several loud ones together can pass 1.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  // Moved last, so every voice above was measured from the same t0. It moves while paused too.
  mixedFrames_ += static_cast<uint64_t>(frames);
}

}  // namespace eng
