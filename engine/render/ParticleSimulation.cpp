/*
 * Runs one emitter's particles on the CPU. Step ages and moves the living ones, then cuts the
 * elapsed time into loop segments for EmitFor, which turns rate and bursts into Spawn calls
 * carrying the age each particle has already reached. Stopping and running out both set
 * stopPending_, and Step reports the finish once emission is off and no particle is left. Play or
 * Emit seeds the generator once, and the random draws share it.
 */
#include "engine/render/ParticleSimulation.h"

#include "engine/random/Random.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Rotation part of an emitter matrix, scale removed.
glm::mat3 RotationOf(const Mat4& m) {
  glm::mat3 r(m);
  for (int i = 0; i < 3; ++i) {
    float l = glm::length(r[i]);
    // An axis scaled to nothing has no direction left, so the matching unit axis stands in and
    // avoids a division by zero.
    r[i] = l > 1e-12f ? r[i] / l : Vec3(i == 0, i == 1, i == 2);
  }
  return r;
}

}  // namespace

float ParticleSimulation::Rand01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }

float ParticleSimulation::RandRange(const MinMax& r) {
  // An equal or reversed range yields min without drawing a number, so the settings affect how far
  // the random sequence advances.
  if (r.max <= r.min) return r.min;
  return r.min + (r.max - r.min) * Rand01();
}

void ParticleSimulation::Play() {
  // Resuming returns early so the loop time and the owed fraction carry on where they were.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (!seeded_) {
    rng_.seed(settings.randomSeed != 0 ? settings.randomSeed : static_cast<uint32_t>(Random::generator()()));
    seeded_ = true;
  }
  if (playing_) return;
  playing_ = emitting_ = true;
  stopPending_ = finished_ = false;
  // Negative time is the delay: with startDelay 2 the clock runs from -2, and EmitFor emits
  // nothing before 0.
  time_ = -std::max(0.f, settings.startDelay);
  emitCarry_ = 0;
}

void ParticleSimulation::Stop(bool clear) {
  bool wasActive = playing_ || emitting_;
  playing_ = emitting_ = paused_ = false;
  if (clear) particles_.clear();
  // Stopping an idle system must not report a finish later, so only an active one leaves a stop
  // pending.
  if (wasActive) stopPending_ = true;
}

void ParticleSimulation::Reset() {
  // The generator and seeded_ are left alone, so a replay continues the random sequence instead of
  // repeating it.
  particles_.clear();
  playing_ = emitting_ = paused_ = stopPending_ = finished_ = false;
  time_ = 0;
  emitCarry_ = 0;
}

void ParticleSimulation::Emit(int n, const Mat4& emitterToWorld) {
  if (!seeded_) {
    rng_.seed(settings.randomSeed != 0 ? settings.randomSeed : static_cast<uint32_t>(Random::generator()()));
    seeded_ = true;
  }
  Spawn(n, emitterToWorld, 0.f);
}

void ParticleSimulation::Spawn(int n, const Mat4& emitterToWorld, float ageOffset) {
  const ParticleSettings& s = settings;
  // A negative maxParticles counts as 0, and lowering it below the live count gives negative room,
  // which spawns nothing.
  int room = std::max(0, s.maxParticles) - static_cast<int>(particles_.size());
  n = std::min(n, room);
  if (n <= 0) return;
  const bool world = s.simulationSpace == ParticleSpace::World;
  const glm::mat3 rot = RotationOf(emitterToWorld);
  for (int i = 0; i < n; ++i) {
    Vec3 pos(0), dir(0, 0, 1);
    switch (s.shape) {
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        // Picking z and the angle uniformly covers the sphere's surface evenly, without crowding
        // at the poles.
        float z = 2 * Rand01() - 1, phi = 2 * kPi * Rand01();
        float r = std::sqrt(std::max(0.f, 1 - z * z));
        dir = {r * std::cos(phi), r * std::sin(phi), z};
        if (s.shape == ParticleShape::Hemisphere) dir.z = std::abs(dir.z);
        // The cube root spreads positions evenly through the volume: a draw of 0.125 lands at half
        // the radius, inside which an eighth of the volume lies.
        pos = dir * (s.radius * std::cbrt(Rand01()));
        break;
      }
      case ParticleShape::Cone: {
        float theta = 2 * kPi * Rand01();
        // The square root fills the disc evenly. The same rho scales the tilt, so the centre
        // shoots straight and, with angle 25, a particle at half radius leaves at 12.5 degrees.
        float rho = std::sqrt(Rand01());
        float a = Clamp(s.angle, 0.f, 90.f) * kDeg2Rad * rho;
        pos = Vec3(std::cos(theta), std::sin(theta), 0) * (s.radius * rho);
        dir = {std::sin(a) * std::cos(theta), std::sin(a) * std::sin(theta), std::cos(a)};
        break;
      }
      case ParticleShape::Box:
        pos = (Vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * s.boxSize;
        dir = {0, 0, 1};
        break;
    }
    Particle p;
    // The floor keeps the lifetime above zero for the division in normalizedAge().
    p.lifetime = std::max(RandRange(s.startLifetime), 1e-4f);
    float speed = RandRange(s.startSpeed);
    p.startSize = RandRange(s.startSize);
    p.rotation = RandRange(s.startRotation);
    p.startColor = Mix(s.startColor.min, s.startColor.max, Rand01());
    if (world) {
      p.position = Vec3(emitterToWorld * Vec4(pos, 1));
      // The emitter's scale moves the starting point but not the speed, because rot has its scale
      // removed.
      p.velocity = rot * dir * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    // Particles owed from earlier in the step start part-way into their life.
    if (ageOffset >= p.lifetime) continue;
    p.age = ageOffset;
    // Catch-up motion is a straight line; gravity and drag begin with the next Step.
    p.position += p.velocity * ageOffset;
    particles_.push_back(p);
  }
}

void ParticleSimulation::EmitFor(float from, float to, const Mat4& m) {
  if (to <= 0 || to <= from) return;
  const ParticleSettings& s = settings;
  float start = std::max(from, 0.f);
  // Rate: spread over the interval so a slow frame does not clump them.
  if (s.rateOverTime > 0) {
    // The fraction is carried between calls: 10 per second over 0.25 s owes 2.5, so two spawn now
    // and 0.5 waits.
    emitCarry_ += s.rateOverTime * (to - start);
    int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= n;
    for (int i = 0; i < n; ++i) {
      // The last particle lands on the end of the interval: two over 0.25 s are born at 0.125 and
      // 0.25, with ages 0.125 and 0.
      float t = start + (to - start) * (i + 1) / n;
      Spawn(1, m, to - t);
    }
  }
  for (const ParticleBurst& b : s.bursts) {
    for (int k = 0; k < std::max(1, b.cycles); ++k) {
      float tb = b.time + k * std::max(0.f, b.interval);
      // The interval includes its start and excludes its end, so a burst on the boundary between
      // two steps fires once, in the later one.
      if (tb < from || tb >= to || tb < 0) continue;
      if (b.probability < 1.f && Rand01() >= b.probability) continue;
      int count = b.count;
      // For 10 to 12 the draw is multiplied by 3 and truncated to 0, 1 or 2; the min covers a draw
      // that rounds up to 1.
      if (b.maxCount > b.count)
        count = b.count + std::min(b.maxCount - b.count, static_cast<int>(Rand01() * (b.maxCount - b.count + 1)));
      Spawn(count, m, to - tb);
    }
  }
}

void ParticleSimulation::Step(float dt, const Mat4& emitterToWorld) {
  finished_ = false;
  if (paused_) return;
  // Written as a negation so that NaN becomes 0 as well as negative steps.
  if (!(dt > 0)) dt = 0;
  const ParticleSettings& s = settings;

  // Existing particles first; the ones born this step are already aged.
  Vec3 g(0, -kGravity * s.gravityModifier, 0);
  // The transpose of a rotation is its inverse, so world down is expressed in the emitter's axes
  // and a tilted emitter still drops its particles downwards.
  if (s.simulationSpace == ParticleSpace::Local) g = glm::transpose(RotationOf(emitterToWorld)) * g;
  // Clamped so that strong drag over a long step stops a particle instead of reversing it.
  float keep = std::max(0.f, 1.f - s.drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, since the moved one has not been stepped
      // yet. Order in the list is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += s.rotationSpeed * dt;
    ++i;
  }

  if (emitting_) {
    // A zero-length loop would never let its bursts happen.
    const float duration = std::max(s.duration, 1e-3f);
    float prev = time_;
    time_ += dt;
    // A step may span several loops: 2.5 s with duration 1 emits for 0 to 1 twice and then 0 to
    // 0.5. The cap bounds the work when dt is huge against the duration.
    for (int guard = 0; guard < 1000; ++guard) {
      float segEnd = std::min(time_, duration);
      EmitFor(prev, segEnd, emitterToWorld);
      if (time_ < duration) break;
      if (s.looping) {
        time_ -= duration;
        prev = 0;
      } else {
        time_ = duration;
        emitting_ = false;
        // playing_ stays true here, so the system counts as playing until its last particle dies.
        stopPending_ = true;
        break;
      }
    }
  }

  if (stopPending_ && !emitting_ && particles_.empty()) {
    stopPending_ = false;
    playing_ = false;
    finished_ = true;
  }
}

Color ParticleSimulation::ColorOf(const Particle& p) const {
  const auto& keys = settings.colorOverLifetime;
  if (keys.empty()) return p.startColor;
  float t = p.normalizedAge();
  Color c = keys.front().color;
  // Testing the last key first leaves the loop only ages before it; an age before the first key
  // matches no pair and keeps the front colour.
  if (t >= keys.back().time) {
    c = keys.back().color;
  } else {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      if (t >= keys[i].time && t < keys[i + 1].time) {
        float span = keys[i + 1].time - keys[i].time;
        c = Mix(keys[i].color, keys[i + 1].color, span > 0 ? (t - keys[i].time) / span : 0.f);
        break;
      }
    }
  }
  return Mul(p.startColor, c);
}

float ParticleSimulation::SizeOf(const Particle& p) const {
  const auto& keys = settings.sizeOverLifetime;
  if (keys.empty()) return p.startSize;
  float t = p.normalizedAge();
  float v = keys.front().value;
  if (t >= keys.back().time) {
    v = keys.back().value;
  } else {
    // Same search as in ColorOf: keys 1 at time 0 and 0 at time 1 give 0.75 at a quarter of the
    // life.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      if (t >= keys[i].time && t < keys[i + 1].time) {
        float span = keys[i + 1].time - keys[i].time;
        v = keys[i].value + (keys[i + 1].value - keys[i].value) * (span > 0 ? (t - keys[i].time) / span : 0.f);
        break;
      }
    }
  }
  return p.startSize * v;
}

}  // namespace eng
