#include "engine/audio/Synth.h"

#include <cmath>
#include <functional>
#include <map>

namespace eng {

namespace {

using W = SynthWave;

SynthLayer Layer(W wave, float start, float freq, float freqEnd, float attack, float hold, float decay, float volume) {
  SynthLayer l;
  l.wave = wave;
  l.start = start;
  l.frequency = freq;
  l.frequencyEnd = freqEnd;
  l.attack = attack;
  l.hold = hold;
  l.decay = decay;
  l.volume = volume;
  return l;
}

SynthLayer Filtered(SynthLayer l, float lowpass, float lowpassEnd = 0, float highpass = 0) {
  l.lowpass = lowpass;
  l.lowpassEnd = lowpassEnd;
  l.highpass = highpass;
  return l;
}

SynthParams Sound(std::vector<SynthLayer> layers, uint32_t seed = 1, float peak = 0.9f) {
  SynthParams p;
  p.layers = std::move(layers);
  p.seed = seed;
  p.peak = peak;
  return p;
}

// A gunshot: a crack of bright noise, a body of darker noise and a low thump.
SynthParams Shot(float crackCut, float bodyCut, float bodyDecay, float thumpHz, float thumpDecay, float tail,
                 uint32_t seed, float drive = 1.5f) {
  SynthLayer crack = Filtered(Layer(W::Noise, 0, 0, 0, 0.0005f, 0.004f, 0.03f, 0.8f), crackCut, crackCut * 0.5f);
  crack.drive = drive;
  SynthLayer body = Filtered(Layer(W::Noise, 0, 0, 0, 0.001f, 0.01f, bodyDecay, 0.7f), bodyCut, bodyCut * 0.15f);
  body.decayCurve = 3;
  SynthLayer thump = Layer(W::Sine, 0, thumpHz, thumpHz * 0.35f, 0.001f, 0.005f, thumpDecay, 0.9f);
  thump.drive = 0.8f;
  std::vector<SynthLayer> layers{crack, body, thump};
  if (tail > 0) {
    SynthLayer echo = Filtered(Layer(W::Noise, 0.02f, 0, 0, 0.02f, 0, tail, 0.18f), bodyCut * 0.4f, 200);
    echo.decayCurve = 2.5f;
    layers.push_back(echo);
  }
  return Sound(layers, seed);
}

SynthParams Click(float freq, float decay, float noiseCut, uint32_t seed, float gap = 0, int count = 1) {
  std::vector<SynthLayer> layers;
  for (int i = 0; i < count; ++i) {
    float at = i * gap;
    SynthLayer tick = Filtered(Layer(W::Noise, at, 0, 0, 0.0003f, 0.001f, decay, 0.6f), noiseCut, 0, 800);
    SynthLayer tone = Layer(W::Square, at, freq * (1 + 0.15f * i), freq * 0.7f, 0.0005f, 0, decay * 0.8f, 0.25f);
    tone.duty = 0.3f;
    layers.push_back(tick);
    layers.push_back(Filtered(tone, 5000));
  }
  return Sound(layers, seed, 0.7f);
}

// Air rushing past: band-limited noise whose band opens and closes again.
SynthParams Whoosh(float length, float cutFrom, float cutTo, float volume, uint32_t seed) {
  SynthLayer rise = Filtered(Layer(W::Noise, 0, 0, 0, length * 0.35f, 0, length * 0.25f, volume), cutFrom, cutTo, 250);
  rise.decayCurve = 1.5f;
  SynthLayer fall = Filtered(Layer(W::Noise, length * 0.45f, 0, 0, 0.01f, 0, length * 0.55f, volume * 0.8f), cutTo,
                             cutFrom, 250);
  return Sound({rise, fall}, seed, 0.7f);
}

SynthParams Groan(float pitch, float length, float wobble, uint32_t seed) {
  SynthLayer voice =
      Filtered(Layer(W::Saw, 0, pitch, pitch * 0.75f, 0.25f, length * 0.4f, length * 0.5f, 0.6f), 700, 350);
  voice.vibratoDepth = wobble;
  voice.vibratoRate = 5.5f;
  voice.drive = 1.2f;
  SynthLayer rasp = Filtered(Layer(W::Noise, 0.05f, 0, 0, 0.2f, length * 0.3f, length * 0.5f, 0.25f), 900, 300, 150);
  SynthLayer under = Layer(W::Square, 0, pitch * 0.5f, pitch * 0.4f, 0.3f, length * 0.3f, length * 0.5f, 0.2f);
  under.duty = 0.2f;
  under.vibratoDepth = wobble * 0.5f;
  under.vibratoRate = 3.f;
  return Sound({voice, rasp, Filtered(under, 400)}, seed, 0.8f);
}

SynthParams Boom(float length, float cut, float thumpHz, uint32_t seed) {
  SynthLayer blast = Filtered(Layer(W::Noise, 0, 0, 0, 0.002f, 0.05f, length, 1.f), cut, 120);
  blast.decayCurve = 2.5f;
  blast.drive = 2.f;
  SynthLayer rumble = Filtered(Layer(W::Noise, 0.01f, 0, 0, 0.05f, 0.1f, length * 1.2f, 0.6f), 300, 60);
  SynthLayer thump = Layer(W::Sine, 0, thumpHz, thumpHz * 0.4f, 0.002f, 0.05f, length * 0.6f, 1.f);
  thump.drive = 1.f;
  return Sound({blast, rumble, thump}, seed, 0.95f);
}

SynthParams Step(float cut, float thumpHz, uint32_t seed) {
  SynthLayer scuff = Filtered(Layer(W::Noise, 0, 0, 0, 0.003f, 0.01f, 0.07f, 0.7f), cut, cut * 0.5f, 120);
  SynthLayer thud = Layer(W::Sine, 0, thumpHz, thumpHz * 0.7f, 0.002f, 0.005f, 0.06f, 0.6f);
  return Sound({scuff, thud}, seed, 0.6f);
}

// ---- music ------------------------------------------------------------------

float Midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

struct Style {
  float bpm;
  int root;                 // MIDI note of the key
  std::vector<int> scale;   // semitones of the seven degrees
  std::vector<int> chords;  // degree of each bar's chord (four bars)
  bool drums;
  bool hats;
  float arpDensity;  // share of eighth notes that sound
  W lead;
  uint32_t seed;
};

const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian{0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kHarmonic{0, 2, 3, 5, 7, 8, 11};

int Degree(const Style& s, int degree, int octaveShift) {
  int oct = degree / 7;
  return s.root + s.scale[degree % 7] + 12 * (oct + octaveShift);
}

SynthParams Music(const Style& s) {
  SynthParams p;
  p.loopable = true;
  p.peak = 0.6f;
  p.seed = s.seed;
  const float beat = 60.f / s.bpm;
  const int bars = static_cast<int>(s.chords.size());
  p.length = bars * 4 * beat;
  uint32_t r = s.seed * 747796405u + 1u;
  auto rnd = [&r]() {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    return (r % 10000) / 10000.f;
  };
  for (int bar = 0; bar < bars; ++bar) {
    const float t0 = bar * 4 * beat;
    const int d = s.chords[bar];
    // Pad: the chord held through the bar, soft and dark.
    for (int k = 0; k < 3; ++k) {
      SynthLayer pad =
          Filtered(Layer(W::Saw, t0, Midi(Degree(s, d + 2 * k, 0)), 0, beat * 0.8f, beat * 2.6f, beat * 0.8f, 0.10f),
                   900 + 200 * k);
      pad.vibratoDepth = 0.08f;
      pad.vibratoRate = 4.5f + k;
      p.layers.push_back(pad);
    }
    // Bass on every beat, an octave jump on the last one.
    for (int b = 0; b < 4; ++b) {
      int note = Degree(s, d, -2) + (b == 3 ? 12 : 0);
      SynthLayer bass =
          Filtered(Layer(W::Square, t0 + b * beat, Midi(note), 0, 0.005f, beat * 0.45f, beat * 0.3f, 0.3f), 500);
      bass.duty = 0.35f;
      p.layers.push_back(bass);
    }
    // Arpeggio of chord tones on eighths.
    for (int e = 0; e < 8; ++e) {
      if (rnd() > s.arpDensity) continue;
      int tone = d + 2 * static_cast<int>(rnd() * 3.f);
      SynthLayer arp = Filtered(
          Layer(s.lead, t0 + e * beat * 0.5f, Midi(Degree(s, tone, 1)), 0, 0.004f, beat * 0.1f, beat * 0.35f, 0.12f),
          3000);
      p.layers.push_back(arp);
    }
    if (!s.drums) continue;
    for (int b = 0; b < 4; ++b) {
      const float tb = t0 + b * beat;
      SynthLayer kick = Layer(W::Sine, tb, 130, 42, 0.001f, 0.01f, 0.22f, 0.7f);
      kick.drive = 0.6f;
      p.layers.push_back(kick);
      if (b % 2 == 1) {
        p.layers.push_back(Filtered(Layer(W::Noise, tb, 0, 0, 0.001f, 0.005f, 0.14f, 0.3f), 5000, 1500, 300));
        p.layers.push_back(Layer(W::Triangle, tb, 190, 150, 0.001f, 0, 0.08f, 0.2f));
      }
      if (s.hats)
        for (int h = 0; h < 2; ++h)
          p.layers.push_back(
              Filtered(Layer(W::Noise, tb + h * beat * 0.5f, 0, 0, 0.0005f, 0, 0.035f, h ? 0.06f : 0.09f), 0, 0, 6000));
    }
  }
  return p;
}

using Maker = std::function<SynthParams()>;

const std::map<std::string, std::pair<std::string, Maker>>& Table() {
  static const std::map<std::string, std::pair<std::string, Maker>> table = {
      // Interface.
      {"Sound_Button",
       {"Music/",
        [] {
          return Sound({Filtered(Layer(W::Square, 0, 1400, 900, 0.001f, 0.004f, 0.035f, 0.5f), 6000),
                        Layer(W::Sine, 0, 2600, 2400, 0.0005f, 0, 0.02f, 0.3f)},
                       11, 0.7f);
        }}},
      {"Sound_HeadShoot",
       {"Music/",
        [] {
          return Sound({Layer(W::Sine, 0, 1850, 1750, 0.0005f, 0.01f, 0.35f, 0.6f),
                        Layer(W::Triangle, 0, 2780, 2700, 0.0005f, 0, 0.22f, 0.35f),
                        Filtered(Layer(W::Noise, 0, 0, 0, 0.0005f, 0.003f, 0.03f, 0.5f), 4000, 0, 500),
                        Layer(W::Sine, 0, 160, 60, 0.001f, 0.01f, 0.12f, 0.6f)},
                       12);
        }}},
      {"Sound_GetCoin",
       {"Music/",
        [] {
          SynthLayer a = Layer(W::Square, 0, 987.8f, 0, 0.001f, 0.06f, 0.01f, 0.35f);
          SynthLayer b = Layer(W::Square, 0.07f, 1318.5f, 0, 0.001f, 0.05f, 0.3f, 0.35f);
          a.duty = b.duty = 0.25f;
          return Sound({Filtered(a, 7000), Filtered(b, 7000)}, 13, 0.7f);
        }}},
      // Music loops.
      {"Music_MainInterface",
       {"Music/",
        [] {
          return Music({84, 57, kDorian, {0, 5, 3, 4}, false, false, 0.5f, W::Triangle, 21});
        }}},
      {"Map1",
       {"Music/",
        [] {
          return Music({100, 52, kMinor, {0, 5, 2, 6}, true, true, 0.45f, W::Triangle, 31});
        }}},
      {"Map2",
       {"Music/",
        [] {
          return Music({112, 50, kPhrygian, {0, 1, 0, 6}, true, true, 0.55f, W::Square, 32});
        }}},
      {"Map3",
       {"Music/",
        [] {
          return Music({92, 55, kHarmonic, {0, 3, 4, 0}, true, false, 0.4f, W::Sine, 33});
        }}},
      {"Map4",
       {"Music/",
        [] {
          return Music({124, 53, kMinor, {0, 6, 5, 4}, true, true, 0.6f, W::Saw, 34});
        }}},
      {"Map5",
       {"Music/",
        [] {
          return Music({104, 48, kDorian, {0, 3, 6, 4}, true, true, 0.5f, W::Triangle, 35});
        }}},
      // Weapons.
      {"Shot_Pistol", {"Sounds/", [] { return Shot(7000, 3000, 0.12f, 180, 0.08f, 0.15f, 41); }}},
      {"Shot_Rifle", {"Sounds/", [] { return Shot(8000, 3500, 0.16f, 140, 0.1f, 0.3f, 42); }}},
      {"Shot_SMG", {"Sounds/", [] { return Shot(9000, 4000, 0.08f, 200, 0.05f, 0.1f, 43, 1.f); }}},
      {"Shot_Shotgun", {"Sounds/", [] { return Shot(5000, 2200, 0.3f, 100, 0.18f, 0.45f, 44, 2.5f); }}},
      {"Shot_Sniper", {"Sounds/", [] { return Shot(9000, 3000, 0.25f, 110, 0.15f, 0.9f, 45, 2.f); }}},
      {"Shot_Rocket",
       {"Sounds/",
        [] {
          SynthParams p = Shot(3000, 1500, 0.5f, 90, 0.2f, 0.4f, 46);
          SynthLayer hiss = Filtered(Layer(W::Noise, 0.02f, 0, 0, 0.05f, 0.3f, 0.5f, 0.4f), 2500, 800, 400);
          p.layers.push_back(hiss);
          return p;
        }}},
      {"Reload_MagOut", {"Sounds/", [] { return Click(900, 0.025f, 4000, 51, 0.05f, 2); }}},
      {"Reload_MagIn", {"Sounds/", [] { return Click(700, 0.04f, 3000, 52, 0.03f, 2); }}},
      {"Reload_Bolt", {"Sounds/", [] { return Click(1200, 0.03f, 6000, 53, 0.08f, 2); }}},
      {"Reload_Shell", {"Sounds/", [] { return Click(600, 0.05f, 2500, 54); }}},
      {"Empty_Click", {"Sounds/", [] { return Click(1800, 0.015f, 8000, 55); }}},
      {"Weapon_Ready", {"Sounds/", [] { return Click(1000, 0.03f, 5000, 56, 0.06f, 3); }}},
      {"Weapon_Switch",
       {"Sounds/",
        [] {
          SynthParams p = Click(800, 0.03f, 4000, 57, 0.1f, 2);
          p.layers.push_back(Filtered(Layer(W::Noise, 0, 0, 0, 0.05f, 0.05f, 0.12f, 0.2f), 2000, 1000, 300));
          return p;
        }}},
      // Melee swings, the grenade and the medical kit.
      {"Knife_Swing", {"Sounds/", [] { return Whoosh(0.22f, 900, 5000, 0.8f, 58); }}},
      {"Grenade_Throw", {"Sounds/", [] { return Whoosh(0.35f, 500, 2500, 0.7f, 59); }}},
      {"Grenade_Pin",
       {"Sounds/",
        [] {
          // The pin's click, then the ring's metallic ping.
          SynthParams p = Click(1500, 0.02f, 7000, 60);
          SynthLayer ping = Layer(W::Sine, 0.03f, 2600, 2550, 0.001f, 0, 0.3f, 0.3f);
          SynthLayer overtone = Layer(W::Sine, 0.03f, 3900, 3850, 0.001f, 0, 0.18f, 0.15f);
          p.layers.push_back(ping);
          p.layers.push_back(overtone);
          return p;
        }}},
      {"Medkit_Use",
       {"Sounds/",
        [] {
          // A zip of the pouch and a soft two-tone beep.
          std::vector<SynthLayer> layers;
          for (int i = 0; i < 6; ++i)
            layers.push_back(Filtered(Layer(W::Noise, i * 0.045f, 0, 0, 0.004f, 0.01f, 0.03f, 0.5f), 4000, 0, 900));
          layers.push_back(Filtered(Layer(W::Triangle, 0.35f, 880, 0, 0.01f, 0.08f, 0.08f, 0.3f), 4000));
          layers.push_back(Filtered(Layer(W::Triangle, 0.52f, 1320, 0, 0.01f, 0.1f, 0.12f, 0.3f), 4000));
          return Sound(layers, 73, 0.7f);
        }}},
      // Zombies.
      {"Zombie_Groan1", {"Sounds/", [] { return Groan(95, 1.4f, 0.6f, 61); }}},
      {"Zombie_Groan2", {"Sounds/", [] { return Groan(80, 1.8f, 0.9f, 62); }}},
      {"Zombie_Groan3", {"Sounds/", [] { return Groan(110, 1.1f, 1.3f, 63); }}},
      {"Zombie_Attack",
       {"Sounds/",
        [] {
          SynthParams p = Groan(150, 0.5f, 2.f, 64);
          p.layers[0].attack = 0.03f;
          return p;
        }}},
      {"Zombie_Death",
       {"Sounds/",
        [] {
          SynthParams p = Groan(120, 1.6f, 0.4f, 65);
          p.layers[0].frequencyEnd = 45;
          return p;
        }}},
      {"Boss_Roar",
       {"Sounds/",
        [] {
          SynthParams p = Groan(58, 2.4f, 1.6f, 66);
          p.layers[0].frequencyEnd = 38;
          p.layers.push_back(Filtered(Layer(W::Noise, 0, 0, 0, 0.2f, 1.2f, 1.f, 0.35f), 900, 300, 60));
          return p;
        }}},
      // Match start: two rising siren sweeps.
      {"Level_Start",
       {"Sounds/",
        [] {
          return Sound({Layer(W::Saw, 0, 420, 880, 0.05f, 0.5f, 0.3f, 0.35f),
                        Layer(W::Saw, 0.9f, 420, 880, 0.05f, 0.5f, 0.6f, 0.35f),
                        Filtered(Layer(W::Noise, 0, 0, 0, 0.02f, 0.05f, 0.2f, 0.1f), 3000)},
                       67, 0.8f);
        }}},
      // Lucky-draw wheel: a short wooden tick per step, a bright arpeggio for the prize.
      {"LuckDraw_Tick",
       {"Sounds/",
        [] {
          return Sound({Filtered(Layer(W::Square, 0, 1900, 1500, 0.0005f, 0.002f, 0.025f, 0.45f), 7000, 0, 300),
                        Layer(W::Sine, 0, 3200, 3000, 0.0005f, 0, 0.015f, 0.2f)},
                       73, 0.6f);
        }}},
      {"LuckDraw_Win",
       {"Sounds/",
        [] {
          SynthLayer a = Layer(W::Square, 0, 783.99f, 0, 0.002f, 0.06f, 0.08f, 0.3f);
          SynthLayer b = Layer(W::Square, 0.09f, 987.77f, 0, 0.002f, 0.06f, 0.08f, 0.3f);
          SynthLayer c = Layer(W::Square, 0.18f, 1174.66f, 0, 0.002f, 0.06f, 0.08f, 0.3f);
          SynthLayer d = Layer(W::Square, 0.27f, 1567.98f, 0, 0.002f, 0.15f, 0.45f, 0.35f);
          a.duty = b.duty = c.duty = d.duty = 0.25f;
          return Sound({Filtered(a, 6000), Filtered(b, 6000), Filtered(c, 6000), Filtered(d, 6000),
                        Layer(W::Triangle, 0.27f, 392, 0, 0.005f, 0.1f, 0.5f, 0.3f)},
                       74, 0.8f);
        }}},
      // Explosions and steps.
      {"Explosion", {"Sounds/", [] { return Boom(1.6f, 2500, 70, 71); }}},
      {"Explosion_Small", {"Sounds/", [] { return Boom(0.7f, 3500, 100, 72); }}},
      {"Footstep1", {"Sounds/", [] { return Step(1200, 95, 81); }}},
      {"Footstep2", {"Sounds/", [] { return Step(1000, 85, 82); }}},
      {"Footstep3", {"Sounds/", [] { return Step(1400, 105, 83); }}},
      {"Footstep4", {"Sounds/", [] { return Step(900, 80, 84); }}},
  };
  return table;
}

}  // namespace

bool SynthPresets::Has(const std::string& name) { return Table().count(name) > 0; }

SynthParams SynthPresets::Get(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? SynthParams{} : it->second.second();
}

const std::vector<std::string>& SynthPresets::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (auto& [k, _] : Table()) v.push_back(k);
    return v;
  }();
  return names;
}

std::string SynthPresets::Folder(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? std::string() : it->second.first;
}

}  // namespace eng
