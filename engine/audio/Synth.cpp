/*
 * Builds the layered descriptions from which sounds are synthesized, using a JSON file under the
 * content root. CurrentBank reads the file once per root and keeps each entry as raw JSON under
 * its name. Get hands an entry to ReadSound, which takes the entry's own layers or runs a recipe,
 * then changes layers, appends extra ones and overrides the peak and sample rate. The recipes,
 * Music among them, only fill in SynthLayer values and produce no samples. Their results depend on
 * nothing but their arguments and seed, so the same entry gives the same description each time.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"

namespace eng {

namespace {

using W = SynthWave;

// Sets only the wave, timing, pitch and volume; callers set duty, drive, vibrato and decay curve
// on the result, and whatever they leave keeps SynthLayer's default. Noise layers pass 0 for both
// frequencies.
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

// Works on its own copy, so the caller's layer is unchanged. All three filter fields are
// overwritten: an omitted one becomes 0 even if the layer had a value.
SynthLayer Filtered(SynthLayer l, float lowpass, float lowpassEnd = 0, float highpass = 0) {
  l.lowpass = lowpass;
  l.lowpassEnd = lowpassEnd;
  l.highpass = highpass;
  return l;
}

// Leaves length and loopable at their defaults; only Music sets them.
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
  // The crack's cutoff halves as it sounds, while the body's falls to 15 percent: cuts of 8000 and
  // 2000 end at 4000 and 300.
  SynthLayer crack = Filtered(Layer(W::Noise, 0, 0, 0, 0.0005f, 0.004f, 0.03f, 0.8f), crackCut, crackCut * 0.5f);
  crack.drive = drive;
  SynthLayer body = Filtered(Layer(W::Noise, 0, 0, 0, 0.001f, 0.01f, bodyDecay, 0.7f), bodyCut, bodyCut * 0.15f);
  body.decayCurve = 3;
  SynthLayer thump = Layer(W::Sine, 0, thumpHz, thumpHz * 0.35f, 0.001f, 0.005f, thumpDecay, 0.9f);
  thump.drive = 0.8f;
  std::vector<SynthLayer> layers{crack, body, thump};
  // Without a tail there are three layers, so a changeLayers entry can reach index 3 only when the
  // tail is above 0.
  if (tail > 0) {
    // Starts 20 ms late and duller than the body, at 0.4 of its cutoff: 800 for a bodyCut of 2000,
    // closing to 200.
    SynthLayer echo = Filtered(Layer(W::Noise, 0.02f, 0, 0, 0.02f, 0, tail, 0.18f), bodyCut * 0.4f, 200);
    echo.decayCurve = 2.5f;
    layers.push_back(echo);
  }
  return Sound(layers, seed);
}

SynthParams Click(float freq, float decay, float noiseCut, uint32_t seed, float gap = 0, int count = 1) {
  std::vector<SynthLayer> layers;
  for (int i = 0; i < count; ++i) {
    // Ticks are spaced from the start of the sound: a gap of 0.08 and a count of 3 give 0, 0.08
    // and 0.16. With no gap they all fall together.
    float at = i * gap;
    SynthLayer tick = Filtered(Layer(W::Noise, at, 0, 0, 0.0003f, 0.001f, decay, 0.6f), noiseCut, 0, 800);
    // Each repeat starts 15 percent of freq higher but ends at the same pitch: 1000, 1150 and 1300
    // all slide to 700.
    SynthLayer tone = Layer(W::Square, at, freq * (1 + 0.15f * i), freq * 0.7f, 0.0005f, 0, decay * 0.8f, 0.25f);
    tone.duty = 0.3f;
    // Two layers per repeat, so repeat i owns indexes 2i and 2i + 1.
    layers.push_back(tick);
    layers.push_back(Filtered(tone, 5000));
  }
  return Sound(layers, seed, 0.7f);
}

// Air rushing past: band-limited noise whose band opens and closes again.
SynthParams Whoosh(float length, float cutFrom, float cutTo, float volume, uint32_t seed) {
  // For length 1 this swells for 0.35 and fades by 0.6, while the second layer enters at 0.45. The
  // overlap hides the join, and the swapped cutoffs send the band back to where it began.
  SynthLayer rise = Filtered(Layer(W::Noise, 0, 0, 0, length * 0.35f, 0, length * 0.25f, volume), cutFrom, cutTo, 250);
  rise.decayCurve = 1.5f;
  SynthLayer fall =
      Filtered(Layer(W::Noise, length * 0.45f, 0, 0, 0.01f, 0, length * 0.55f, volume * 0.8f), cutTo, cutFrom, 250);
  return Sound({rise, fall}, seed, 0.7f);
}

SynthParams Groan(float pitch, float length, float wobble, uint32_t seed) {
  // Hold and decay scale with length but the attack does not, so even a very short groan needs
  // 0.25 s to swell.
  SynthLayer voice =
      Filtered(Layer(W::Saw, 0, pitch, pitch * 0.75f, 0.25f, length * 0.4f, length * 0.5f, 0.6f), 700, 350);
  voice.vibratoDepth = wobble;
  voice.vibratoRate = 5.5f;
  voice.drive = 1.2f;
  SynthLayer rasp = Filtered(Layer(W::Noise, 0.05f, 0, 0, 0.2f, length * 0.3f, length * 0.5f, 0.25f), 900, 300, 150);
  // Runs an octave below the voice: a pitch of 80 slides to 60 in the voice and from 40 to 32
  // here. Half the wobble at a slower rate keeps the two from moving in step.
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
  // Outlasts the blast: with length 1 the blast is over after about 1.05 s and this after 1.36 s,
  // which leaves a dull tail.
  SynthLayer rumble = Filtered(Layer(W::Noise, 0.01f, 0, 0, 0.05f, 0.1f, length * 1.2f, 0.6f), 300, 60);
  SynthLayer thump = Layer(W::Sine, 0, thumpHz, thumpHz * 0.4f, 0.002f, 0.05f, length * 0.6f, 1.f);
  thump.drive = 1.f;
  return Sound({blast, rumble, thump}, seed, 0.95f);
}

SynthParams Step(float cut, float thumpHz, uint32_t seed) {
  // The times are fixed, so the recipe can vary only in colour and pitch; both layers are over
  // within a tenth of a second.
  SynthLayer scuff = Filtered(Layer(W::Noise, 0, 0, 0, 0.003f, 0.01f, 0.07f, 0.7f), cut, cut * 0.5f, 120);
  SynthLayer thud = Layer(W::Sine, 0, thumpHz, thumpHz * 0.7f, 0.002f, 0.005f, 0.06f, 0.6f);
  return Sound({scuff, thud}, seed, 0.6f);
}

// ---- music ------------------------------------------------------------------

float Midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// ReadSound fills this by position, so the order of the fields matters. It also makes sure of
// seven scale steps, at least one chord and a tempo above 0, on which Degree and Music rely.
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
  // Degrees of 7 and up run on into the next octave. With root 57 and scale 0 2 3 5 7 8 10, degree
  // 9 is 57 + 3 + 12 = 72. The degree must not be negative, since its remainder is the index.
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
  // A whole number of bars, so a repeat falls on the beat: four bars at 120 bpm are 16 beats of
  // 0.5 s, or 8 s.
  p.length = bars * 4 * beat;
  // The added 1 keeps seed 0 from giving a state of 0, which the shifts below could never leave.
  uint32_t r = s.seed * 747796405u + 1u;
  // Xorshift generator giving 0 to 0.9999. The tune hangs on the order of the draws, so one more
  // or one fewer changes every later arpeggio note.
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
      // Every second degree from the chord's own makes a triad: degree 0 of a minor scale gives 0,
      // 3 and 7 semitones. Attack, hold and decay add up to 4.2 beats, so each chord overlaps the
      // next bar a little.
      SynthLayer pad =
          Filtered(Layer(W::Saw, t0, Midi(Degree(s, d + 2 * k, 0)), 0, beat * 0.8f, beat * 2.6f, beat * 0.8f, 0.10f),
                   900 + 200 * k);
      pad.vibratoDepth = 0.08f;
      pad.vibratoRate = 4.5f + k;
      p.layers.push_back(pad);
    }
    // Bass on every beat, an octave jump on the last one.
    for (int b = 0; b < 4; ++b) {
      // Two octaves below the pad's lowest note.
      int note = Degree(s, d, -2) + (b == 3 ? 12 : 0);
      SynthLayer bass =
          Filtered(Layer(W::Square, t0 + b * beat, Midi(note), 0, 0.005f, beat * 0.45f, beat * 0.3f, 0.3f), 500);
      bass.duty = 0.35f;
      p.layers.push_back(bass);
    }
    // Arpeggio of chord tones on eighths.
    for (int e = 0; e < 8; ++e) {
      // A skipped eighth uses one draw and a sounding one two, so changing arpDensity changes the
      // notes as well as their number.
      if (rnd() > s.arpDensity) continue;
      // Since rnd stays below 1 the cast gives 0, 1 or 2, which picks one of the pad's three chord
      // tones; it then sounds an octave higher.
      int tone = d + 2 * static_cast<int>(rnd() * 3.f);
      SynthLayer arp = Filtered(
          Layer(s.lead, t0 + e * beat * 0.5f, Midi(Degree(s, tone, 1)), 0, 0.004f, beat * 0.1f, beat * 0.35f, 0.12f),
          3000);
      p.layers.push_back(arp);
    }
    // Ends the bar here, so hats are heard only in a style that also has drums.
    if (!s.drums) continue;
    for (int b = 0; b < 4; ++b) {
      const float tb = t0 + b * beat;
      SynthLayer kick = Layer(W::Sine, tb, 130, 42, 0.001f, 0.01f, 0.22f, 0.7f);
      kick.drive = 0.6f;
      p.layers.push_back(kick);
      // The second and fourth beats get a snare made of a noise burst and a short falling tone.
      if (b % 2 == 1) {
        p.layers.push_back(Filtered(Layer(W::Noise, tb, 0, 0, 0.001f, 0.005f, 0.14f, 0.3f), 5000, 1500, 300));
        p.layers.push_back(Layer(W::Triangle, tb, 190, 150, 0.001f, 0, 0.08f, 0.2f));
      }
      // Two hats per beat, the one between the beats softer.
      if (s.hats)
        for (int h = 0; h < 2; ++h)
          p.layers.push_back(
              Filtered(Layer(W::Noise, tb + h * beat * 0.5f, 0, 0, 0.0005f, 0, 0.035f, h ? 0.06f : 0.09f), 0, 0, 6000));
    }
  }
  return p;
}

// ---- the bank ----------------------------------------------------------------

bool WaveByName(const std::string& n, W& out) {
  static const std::map<std::string, W> names = {
      {"Sine", W::Sine}, {"Square", W::Square}, {"Saw", W::Saw}, {"Triangle", W::Triangle}, {"Noise", W::Noise}};
  auto it = names.find(n);
  // Leaves out untouched for an unknown name, so the caller keeps the wave it had.
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Fields a sound's JSON may set on a layer; missing ones keep their defaults.
void ReadLayer(const Json& j, SynthLayer& l, const std::string& where) {
  if (const Json* w = j.Find("wave"))
    if (!WaveByName(w->asString(), l.wave))
      Log::Warning(Str("Sounds: ", where, ": unknown wave \"", w->asString(), "\""));
  // Pairs each JSON key with the member it sets; a new numeric layer field needs only a line here
  // to be readable from the file.
  const std::pair<const char*, float SynthLayer::*> fields[] = {
      {"start", &SynthLayer::start},
      {"attack", &SynthLayer::attack},
      {"hold", &SynthLayer::hold},
      {"decay", &SynthLayer::decay},
      {"decayCurve", &SynthLayer::decayCurve},
      {"volume", &SynthLayer::volume},
      {"frequency", &SynthLayer::frequency},
      {"frequencyEnd", &SynthLayer::frequencyEnd},
      {"duty", &SynthLayer::duty},
      {"vibratoDepth", &SynthLayer::vibratoDepth},
      {"vibratoRate", &SynthLayer::vibratoRate},
      {"lowpass", &SynthLayer::lowpass},
      {"lowpassEnd", &SynthLayer::lowpassEnd},
      {"highpass", &SynthLayer::highpass},
      {"drive", &SynthLayer::drive},
  };
  for (auto& [key, member] : fields)
    if (const Json* v = j.Find(key)) {
      // A value of the wrong type is reported and the old one kept, which on a recipe's layer is
      // the recipe's own value.
      if (v->isNumber())
        l.*member = v->asFloat();
      else
        Log::Warning(Str("Sounds: ", where, ".", key, ": expected a number"));
    }
}

std::vector<SynthLayer> ReadLayers(const Json* list, const std::string& where) {
  std::vector<SynthLayer> out;
  // A missing list is no error: most entries need no extraLayers.
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    SynthLayer l;
    ReadLayer((*list)[i], l, Str(where, "[", i, "]"));
    out.push_back(l);
  }
  return out;
}

std::vector<int> ReadInts(const Json& j) {
  std::vector<int> out;
  for (size_t i = 0; i < j.size(); ++i) out.push_back(j[i].asInt());
  return out;
}

// One sound of the file: its own layers, or a recipe with its arguments, then
// layers added and fields changed on the recipe's layers. False when unusable.
bool ReadSound(const Json& e, SynthParams& p, const std::string& name) {
  // Read as 64 bits so that the whole unsigned 32-bit range fits before the cast.
  const uint32_t seed = static_cast<uint32_t>(e.GetInt64("seed", 1));
  const std::string recipe = e.GetString("recipe");
  // A recipe argument missing from the file becomes 0 unless a default is given, and no warning is
  // logged.
  auto f = [&e](const char* k, float def = 0) { return e.GetFloat(k, def); };
  if (recipe.empty()) {
    // An entry's "layers" list is read only here; beside a recipe it has no effect.
    p = Sound(ReadLayers(e.Find("layers"), name + ".layers"), seed);
  } else if (recipe == "shot") {
    p = Shot(f("crackCut"), f("bodyCut"), f("bodyDecay"), f("thumpHz"), f("thumpDecay"), f("tail"), seed,
             f("drive", 1.5f));
  } else if (recipe == "click") {
    p = Click(f("frequency"), f("decay"), f("noiseCut"), seed, f("gap"), e.GetInt("count", 1));
  } else if (recipe == "whoosh") {
    p = Whoosh(f("length"), f("cutFrom"), f("cutTo"), f("volume"), seed);
  } else if (recipe == "voice") {
    p = Groan(f("pitch"), f("length"), f("wobble"), seed);
  } else if (recipe == "boom") {
    p = Boom(f("length"), f("cut"), f("thumpHz"), seed);
  } else if (recipe == "step") {
    p = Step(f("cut"), f("thumpHz"), seed);
  } else if (recipe == "music") {
    Style s{f("bpm", 100),         e.GetInt("root", 57), ReadInts(e["scale"]),
            ReadInts(e["chords"]), e.GetBool("drums"),   e.GetBool("hats"),
            f("arpDensity", 0.5f), W::Triangle,          seed};
    // Degree indexes seven steps and Music divides by the tempo, so these are checked before
    // either runs. The negated test also turns away NaN.
    if (s.scale.size() != 7 || s.chords.empty() || !(s.bpm > 0)) {
      Log::Warning(Str("Sounds: ", name, ": music needs seven scale steps, chords and a tempo"));
      return false;
    }
    // An unknown name is not reported; the lead stays Triangle.
    if (const Json* lead = e.Find("lead")) WaveByName(lead->asString(), s.lead);
    p = Music(s);
  } else {
    Log::Warning(Str("Sounds: ", name, ": unknown recipe \"", recipe, "\""));
    return false;
  }
  // Runs before extraLayers are appended, so the indexes count only the layers the recipe or
  // "layers" made.
  if (const Json* changes = e.Find("changeLayers"))
    for (size_t i = 0; i < changes->size(); ++i) {
      const Json& c = (*changes)[i];
      // A missing index becomes -1 and is reported below like one out of range.
      const int index = c.GetInt("index", -1);
      if (index < 0 || index >= static_cast<int>(p.layers.size())) {
        Log::Warning(Str("Sounds: ", name, ".changeLayers[", i, "]: no layer ", index));
        continue;
      }
      ReadLayer(c, p.layers[static_cast<size_t>(index)], Str(name, ".changeLayers[", i, "]"));
    }
  for (const SynthLayer& l : ReadLayers(e.Find("extraLayers"), name + ".extraLayers")) p.layers.push_back(l);
  // Comes after the recipe so that the file's value replaces the recipe's own peak.
  if (const Json* peak = e.Find("peak")) p.peak = peak->asFloat(p.peak);
  if (const Json* rate = e.Find("sampleRate")) p.sampleRate = std::max(1000, rate->asInt(p.sampleRate));
  return true;
}

// Entries stay as JSON and are turned into SynthParams at each Get, so faults inside an entry are
// logged then and not at loading.
struct Bank {
  std::map<std::string, std::pair<std::string, Json>> sounds;  // name -> folder, entry
  std::vector<std::string> names;
};

// The sound file of the content root in use, read once per root.
const Bank& CurrentBank() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Bank>> banks;
  // Held through the whole read, so a second thread waits for a filled bank. After that the bank
  // is not changed or removed, which lets callers use the returned reference without the lock.
  std::lock_guard lock(mutex);
  const std::string root = Content::Root();
  auto& slot = banks[root];
  if (slot) return *slot;
  // Stored before the file is read, so a failure leaves an empty bank behind: the warning comes
  // once and the file is not tried again for this root.
  slot = std::make_unique<Bank>();
  const std::string file = Content::ResolveFile(SynthPresets::kFile);
  std::string text, err;
  if (file.empty() || !Content::ReadFile(file, text, &err)) {
    Log::Warning(Str("Sounds: can't read ", SynthPresets::kFile, " under ", root, ": ", err, "; no sounds"));
    return *slot;
  }
  JsonError jerr;
  std::optional<Json> doc = Json::Parse(text, &jerr);
  const Json* list = doc ? doc->Find("sounds") : nullptr;
  if (!list || !list->isArray()) {
    Log::Warning(Str("Sounds: ", SynthPresets::kFile, " is not a list of sounds; no sounds"));
    return *slot;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    const std::string name = e.GetString("name");
    if (name.empty()) {
      Log::Warning(Str("Sounds: entry ", i, " has no name; skipped"));
      continue;
    }
    if (slot->sounds.count(name)) {
      Log::Warning(Str("Sounds: \"", name, "\" is given twice; the first one stays"));
      continue;
    }
    std::string folder = e.GetString("folder", "Sounds/");
    // "Weapons" becomes "Weapons/", so a name can be appended directly; an empty folder stays
    // empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Copies the entry, because doc is gone when this function returns.
    slot->sounds.emplace(name, std::make_pair(folder, e));
  }
  // Taken from the map, so the names come out sorted and not in file order.
  for (auto& [k, _] : slot->sounds) slot->names.push_back(k);
  return *slot;
}

}  // namespace

// Says only that the file lists the name; Get can still find the entry unusable.
bool SynthPresets::Has(const std::string& name) { return CurrentBank().sounds.count(name) > 0; }

SynthParams SynthPresets::Get(const std::string& name) {
  const Bank& bank = CurrentBank();
  auto it = bank.sounds.find(name);
  SynthParams p;
  // An unknown name and an unusable entry both give default parameters, so the caller can't tell
  // them apart from the result.
  if (it == bank.sounds.end() || !ReadSound(it->second.second, p, name)) return SynthParams{};
  return p;
}

const std::vector<std::string>& SynthPresets::Names() { return CurrentBank().names; }

std::string SynthPresets::Folder(const std::string& name) {
  const Bank& bank = CurrentBank();
  auto it = bank.sounds.find(name);
  // Empty for an unknown name, but also for a sound whose folder is given as empty; Has tells the
  // two apart.
  return it == bank.sounds.end() ? std::string() : it->second.first;
}

}  // namespace eng
