#pragma once
// The particle model, free of any renderer: emission over time and in bursts,
// motion under gravity and drag, lifetime, colour and size over lifetime. A
// ParticleSystem component owns one; the renderer only reads its particles.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A value picked uniformly between min and max for each particle.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct MinMaxColor {
  Color min = Color::White(), max = Color::White();
  MinMaxColor() = default;
  MinMaxColor(const Color& c) : min(c), max(c) {}
  MinMaxColor(const Color& lo, const Color& hi) : min(lo), max(hi) {}
};

// `count` particles (or a random number in [count, maxCount] when maxCount is
// larger) at `time` seconds into each loop, repeated `cycles` times every
// `interval` seconds; each cycle happens with `probability`.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  int maxCount = 0;
  int cycles = 1;
  float interval = 0.01f;
  float probability = 1.f;
};

struct ColorKey {
  float time;  // 0..1 of the particle's life
  Color color;
};

struct CurveKey {
  float time;  // 0..1 of the particle's life
  float value;
};

enum class ParticleShape {
  Sphere,      // from inside a sphere of `radius`, outwards in every direction
  Hemisphere,  // the +Z half of the sphere
  Cone,        // from a disc of `radius`, along +Z spreading by `angle` degrees
  Box,         // from inside a box of `boxSize`, along +Z
};

enum class ParticleSpace { Local, World };
enum class ParticleRenderMode { Billboard, Stretched };

struct ParticleSettings {
  float duration = 5.f;
  bool looping = true;
  float startDelay = 0.f;
  MinMax startLifetime{5.f};
  MinMax startSpeed{5.f};
  MinMax startSize{1.f};
  MinMax startRotation{0.f};  // degrees about the view axis
  MinMaxColor startColor;
  float gravityModifier = 0.f;  // times 9.81 m/s^2 downwards
  float drag = 0.f;             // fraction of speed lost per second
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;

  float rateOverTime = 10.f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.f;
  float angle = 25.f;
  Vec3 boxSize{1};

  // Multiplies the start colour over the life; empty = unchanged. Keys are
  // interpolated linearly and held flat before the first and after the last.
  std::vector<ColorKey> colorOverLifetime;
  // Multiplies the start size over the life; empty = unchanged.
  std::vector<CurveKey> sizeOverLifetime;
  float rotationSpeed = 0.f;  // degrees per second

  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  float lengthScale = 2.f;  // stretched: length = size * lengthScale + speed * speedScale
  float speedScale = 0.05f;
  uint32_t randomSeed = 0;  // 0: seeded from eng::Random on Play
};

struct Particle {
  Vec3 position;  // world space, or emitter space with ParticleSpace::Local
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees
  Color startColor;

  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

class ParticleSimulation {
 public:
  ParticleSettings settings;

  // Starts emitting from the start of a loop (no change when already playing).
  void Play();
  // Stops emitting; live particles play out (or vanish with clear).
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  // Back to never played: no particles, no pending stop.
  void Reset();
  // Spawns n particles now, playing or not (up to maxParticles).
  void Emit(int n, const Mat4& emitterToWorld);

  // Advances by dt seconds; the emitter is where `emitterToWorld` puts it.
  void Step(float dt, const Mat4& emitterToWorld);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Still emitting or with particles alive.
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  // True once, on the step in which a stopped or finished system lost its last
  // particle (what the stop action waits for).
  bool finishedThisStep() const { return finished_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Colour and size of a particle now, with the over-lifetime curves applied.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

 private:
  void Spawn(int n, const Mat4& emitterToWorld, float ageOffset);
  void EmitFor(float from, float to, const Mat4& emitterToWorld);
  float Rand01();
  float RandRange(const MinMax& r);

  std::vector<Particle> particles_;
  std::mt19937 rng_{12345};
  float time_ = 0;       // seconds into the current loop (delay included)
  float emitCarry_ = 0;  // fractional particles owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool stopPending_ = false;
  bool finished_ = false;
  bool seeded_ = false;
};

}  // namespace eng
