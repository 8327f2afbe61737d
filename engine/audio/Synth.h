#pragma once
// Parameters of synthesised sounds. A sound is a sum of layers; each layer is
// one oscillator (or noise) with its own start time, envelope, pitch slide,
// vibrato, filters and drive. Music is made of many short layers (notes).
// AudioClip::Synth renders them; SynthPresets names the game's sounds.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class SynthWave { Sine, Square, Saw, Triangle, Noise };

struct SynthLayer {
  SynthWave wave = SynthWave::Sine;
  float start = 0;  // seconds from the start of the clip
  // Envelope in seconds: rise to full, hold, fall to silence.
  float attack = 0.002f;
  float hold = 0;
  float decay = 0.1f;
  float decayCurve = 2;  // 1 falls in a straight line; higher falls faster at first
  float volume = 0.5f;
  // Pitch in Hz, sliding exponentially to frequencyEnd over the layer (0: no slide).
  // For noise it is the rate new random values are drawn at (0: every sample).
  float frequency = 440;
  float frequencyEnd = 0;
  float duty = 0.5f;       // square waves: share of the period spent high
  float vibratoDepth = 0;  // semitones
  float vibratoRate = 0;   // Hz
  // One-pole filters, cut-off in Hz (0: off); the low-pass cut-off slides to lowpassEnd.
  float lowpass = 0;
  float lowpassEnd = 0;
  float highpass = 0;
  float drive = 0;  // soft clipping, 0 clean; 1 and more crunch

  float Duration() const { return attack + hold + decay; }
};

struct SynthParams {
  int sampleRate = 22050;
  float length = 0;  // seconds; 0 ends with the last layer
  std::vector<SynthLayer> layers;
  uint32_t seed = 1;
  // The loudest sample is scaled to this (nothing is ever louder than 1).
  float peak = 0.9f;
  // A loop wraps the layers' tails round to its start so it repeats without a
  // seam; other sounds get a few milliseconds of fade at the end.
  bool loopable = false;
};

// The sounds of the game, by clip name. Music loops: "Music_MainInterface",
// "Map1" .. "Map5". Interface: "Sound_Button", "Sound_HeadShoot", "Sound_GetCoin".
// Weapons: "Shot_Pistol", "Shot_Rifle", "Shot_SMG", "Shot_Shotgun",
// "Shot_Sniper", "Shot_Rocket", "Reload_MagOut", "Reload_MagIn", "Reload_Bolt",
// "Reload_Shell", "Empty_Click", "Weapon_Ready", "Weapon_Switch", "Knife_Swing",
// "Grenade_Pin", "Grenade_Throw", "Medkit_Use". Zombies:
// "Zombie_Groan1" .. "Zombie_Groan3", "Zombie_Attack", "Zombie_Death".
// "Explosion", "Explosion_Small", "Footstep1" .. "Footstep4". Lucky draw:
// "LuckDraw_Tick", "LuckDraw_Win".
class SynthPresets {
 public:
  static bool Has(const std::string& name);
  // The parameters of a preset; empty layers for an unknown name.
  static SynthParams Get(const std::string& name);
  static const std::vector<std::string>& Names();
  // Which resource folder a preset lives in: "Music/" for what the audio
  // manager plays (interface sounds and music), "Sounds/" for the rest.
  static std::string Folder(const std::string& name);
};

}  // namespace eng
