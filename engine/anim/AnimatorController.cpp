/*
 * Turns JSON text, or a few lengths for a hand-held item, into a controller whose states,
 * parameters and transitions refer to each other by name. Text passes through a tolerant reader
 * that warns and skips or substitutes for bad entries, and both building paths end in Validate,
 * which removes references that don't resolve. Name lookups are linear searches giving an index or
 * -1. File loading adds a process-wide cache, guarded by a mutex, that compares the file's text on
 * every request, so a hit saves the parse but not the read.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/resources/Json.h"

namespace eng {

// The first match wins, so among equal names only the earliest state can be reached by name. The
// index is valid only while the states vector keeps its order.
int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

// Gives -1 only when there are no states. An unset or unknown default name gives 0, so a
// controller with at least one state always has a state to start in.
int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  int i = defaultState.empty() ? 0 : FindState(defaultState);
  return i < 0 ? 0 : i;
}

// Needs all states and parameters in place first, since it resolves names against them. An unknown
// default state is reported but left as it is, because DefaultStateIndex already falls back to the
// first state; a second call would therefore count it again.
int AnimatorController::Validate() {
  int problems = 0;
  std::string who = name.empty() ? std::string("AnimatorController") : Str("AnimatorController '", name, "'");
  if (!defaultState.empty() && FindState(defaultState) < 0) {
    Log::Warning(Str(who, ": default state '", defaultState, "' does not exist; the first state is used"));
    ++problems;
  }
  for (auto& s : states) {
    if (!s.speedParameter.empty()) {
      int p = FindParameter(s.speedParameter);
      if (p < 0 || parameters[p].type != AnimatorParameterType::Float) {
        Log::Warning(
            Str(who, ": state '", s.name, "' speed parameter '", s.speedParameter, "' is not a float parameter"));
        // An empty name means no multiplier, so the state stays usable and runs at its own speed.
        s.speedParameter.clear();
        ++problems;
      }
    }
  }
  // Survivors are moved into a new list in their original order, which avoids erasing from the
  // vector while looping over it.
  std::vector<AnimatorTransition> kept;
  for (auto& t : transitions) {
    bool ok = true;
    if (t.from != AnimatorTransition::kAnyState && FindState(t.from) < 0) {
      Log::Warning(Str(who, ": transition from unknown state '", t.from, "' dropped"));
      ok = false;
    } else if (FindState(t.to) < 0) {
      Log::Warning(Str(who, ": transition to unknown state '", t.to, "' dropped"));
      ok = false;
    }
    // Each unknown parameter logs its own line, but the transition counts as one problem: two bad
    // conditions give two warnings and add 1 to the result.
    for (auto& c : t.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0) {
        Log::Warning(
            Str(who, ": transition ", t.from, " -> ", t.to, " uses unknown parameter '", c.parameter, "'; dropped"));
        ok = false;
      }
    }
    // Testing ok first keeps a transition that was already rejected from being reported again for
    // this reason.
    if (ok && t.conditions.empty() && !t.hasExitTime) {
      Log::Warning(
          Str(who, ": transition ", t.from, " -> ", t.to, " has neither conditions nor an exit time; dropped"));
      ok = false;
    }
    if (ok) {
      // A negative fade time becomes 0, an immediate switch.
      t.duration = std::max(0.f, t.duration);
      kept.push_back(std::move(t));
    } else {
      ++problems;
    }
  }
  transitions = std::move(kept);
  return problems;
}

namespace {

// Reads the nested parts of a controller and substitutes a fallback after a warning instead of
// failing the whole document. Callers extend the `where` text at each level, so a warning can
// point at one value, such as "state 'Reload' clip.bones[0].position[1].v".
struct Reader {
  std::string who;
  void Warn(const std::string& what) const { Log::Warning(Str(who, ": ", what)); }

  Vec3 ReadVec3(const Json& j, const std::string& where) const {
    if (j.isArray() && j.size() == 3 && j[0].isNumber() && j[1].isNumber() && j[2].isNumber())
      return {j[0].asFloat(), j[1].asFloat(), j[2].asFloat()};
    Warn(where + ": expected [x, y, z]");
    return Vec3(0);
  }

  std::vector<Keyframe> ReadKeys(const Json& arr, const std::string& where) const {
    std::vector<Keyframe> keys;
    // A bone may animate only its position or only its rotation, so a null entry gives no keys and
    // no warning.
    if (arr.isNull()) return keys;
    if (!arr.isArray()) {
      Warn(where + ": expected an array of keys");
      return keys;
    }
    for (size_t i = 0; i < arr.size(); ++i) {
      const Json& k = arr[i];
      std::string at = Str(where, "[", i, "]");
      if (!k.isObject() || !k["t"].isNumber()) {
        Warn(at + ": a key needs \"t\" and \"v\"; skipped");
        continue;
      }
      Keyframe key;
      // Keys can't lie before the start of the clip: a time of -0.2 is stored as 0.
      key.time = std::max(0.f, k.GetFloat("t"));
      // A malformed value is warned about and read as zero, and the key stays in the curve. Only a
      // key without a numeric "t" is skipped.
      key.value = ReadVec3(k["v"], at + ".v");
      // An unknown ease name leaves the key with its default ease.
      if (const Json* e = k.Find("ease")) {
        if (auto ease = EaseFromName(e->asString()))
          key.ease = *ease;
        else
          Warn(Str(at, ": unknown ease '", e->asString(), "'"));
      }
      keys.push_back(key);
    }
    return keys;
  }

  // A null result leaves the state without a clip; the state itself is kept, and without a length
  // of its own EffectiveLength gives it 1 second.
  std::shared_ptr<AnimationClip> ReadClip(const Json& j, const std::string& where) const {
    if (!j.isObject()) {
      Warn(where + ": a clip is an object; the state has none");
      return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // A preset takes precedence: any "bones" in the same object are ignored.
    if (j.contains("preset")) {
      std::string preset = j.GetString("preset");
      std::string bone = j.GetString("bone");
      if (preset == "Recoil")
        *clip = ProceduralClips::Recoil(bone, j.GetFloat("length", 0.15f), j.GetFloat("kickBack", 0.06f),
                                        j.GetFloat("pitchUp", 6.f));
      else if (preset == "Dip")
        *clip = ProceduralClips::Dip(bone, j.GetFloat("length", 1.5f), j.GetFloat("depth", 0.12f),
                                     j.GetFloat("roll", 25.f));
      else if (preset == "LowerRaise")
        *clip = ProceduralClips::LowerRaise(bone, j.GetFloat("length", 0.5f), j.GetFloat("depth", 0.3f),
                                            j.GetFloat("pitch", 40.f));
      else if (preset == "Breathe")
        *clip = ProceduralClips::Breathe(bone, j.GetFloat("length", 2.f), j.GetFloat("height", 0.004f));
      else {
        Warn(Str(where, ": unknown clip preset '", preset, "'; the state has no clip"));
        return nullptr;
      }
      // Overrides the preset's own name only when the JSON gives one.
      if (j.contains("name")) clip->name = j.GetString("name");
      return clip;
    }
    clip->name = j.GetString("name");
    clip->length = j.GetFloat("length", 1.f);
    const Json& bones = j["bones"];
    for (size_t i = 0; i < bones.size(); ++i) {
      const Json& b = bones[i];
      std::string at = Str(where, ".bones[", i, "]");
      if (!b.isObject()) {
        Warn(at + ": expected an object; skipped");
        continue;
      }
      BoneCurve curve;
      curve.path = b.GetString("path");
      curve.position = ReadKeys(b["position"], at + ".position");
      curve.rotation = ReadKeys(b["rotation"], at + ".rotation");
      clip->bones.push_back(std::move(curve));
    }
    clip->Normalize();
    return clip;
  }
};

// The match is exact and case-sensitive, so "float" gives nullopt and the caller skips the
// parameter.
std::optional<AnimatorParameterType> ParamType(const std::string& s) {
  if (s == "Float") return AnimatorParameterType::Float;
  if (s == "Int") return AnimatorParameterType::Int;
  if (s == "Bool") return AnimatorParameterType::Bool;
  if (s == "Trigger") return AnimatorParameterType::Trigger;
  return std::nullopt;
}

std::optional<AnimatorConditionMode> CondMode(const std::string& s) {
  if (s == "If") return AnimatorConditionMode::If;
  if (s == "IfNot") return AnimatorConditionMode::IfNot;
  if (s == "Greater") return AnimatorConditionMode::Greater;
  if (s == "Less") return AnimatorConditionMode::Less;
  if (s == "Equals") return AnimatorConditionMode::Equals;
  if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
  return std::nullopt;
}

}  // namespace

// Only text that doesn't parse, or whose root isn't an object, gives nullptr. Everything below
// that level is repaired or skipped, so a non-null result may hold fewer entries than the
// document.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string_view sourceName) {
  std::string src = sourceName.empty() ? std::string("(text)") : std::string(sourceName);
  JsonError err;
  std::optional<Json> doc = Json::Parse(text, &err);
  if (!doc || !doc->isObject()) {
    Log::Error(
        Str("AnimatorController ", src, ": ", doc ? std::string("the document is not an object") : err.ToString()));
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = doc->GetString("name", src);
  Reader r{Str("AnimatorController '", c->name, "'")};

  const Json& params = (*doc)["parameters"];
  for (size_t i = 0; i < params.size(); ++i) {
    const Json& p = params[i];
    auto type = ParamType(p.GetString("type"));
    if (!p.isObject() || p.GetString("name").empty() || !type) {
      r.Warn(Str("parameter ", i, " needs a name and a type (Float, Int, Bool, Trigger); skipped"));
      continue;
    }
    AnimatorParameter ap;
    ap.name = p.GetString("name");
    ap.type = *type;
    // The single "default" key is read into all three fields whatever the type, so no branch on
    // the type is needed here.
    ap.defaultFloat = p.GetFloat("default", 0);
    ap.defaultInt = p.GetInt("default", 0);
    ap.defaultBool = p.GetBool("default", false);
    c->parameters.push_back(std::move(ap));
  }

  const Json& states = (*doc)["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    if (!s.isObject() || s.GetString("name").empty()) {
      r.Warn(Str("state ", i, " needs a name; skipped"));
      continue;
    }
    AnimatorState st;
    st.name = s.GetString("name");
    // Looks only at the states accepted so far, so the first definition wins.
    if (c->FindState(st.name) >= 0) {
      r.Warn(Str("state '", st.name, "' appears twice; the second is skipped"));
      continue;
    }
    st.tag = s.GetString("tag");
    // Zero, a missing length and a negative one all come out as 0, which makes EffectiveLength use
    // the clip: a state without a length whose clip lasts 1.2 seconds also lasts 1.2.
    st.length = std::max(0.f, s.GetFloat("length", 0));
    st.speed = s.GetFloat("speed", 1);
    st.speedParameter = s.GetString("speedParameter");
    st.loop = s.GetBool("loop", false);
    if (s.contains("clip")) st.clip = r.ReadClip(s["clip"], Str("state '", st.name, "' clip"));
    c->states.push_back(std::move(st));
  }
  c->defaultState = doc->GetString("defaultState");

  const Json& trans = (*doc)["transitions"];
  for (size_t i = 0; i < trans.size(); ++i) {
    const Json& t = trans[i];
    if (!t.isObject()) {
      r.Warn(Str("transition ", i, " is not an object; skipped"));
      continue;
    }
    AnimatorTransition at;
    // A transition without "from" applies from any state.
    at.from = t.GetString("from", AnimatorTransition::kAnyState);
    at.to = t.GetString("to");
    at.hasExitTime = t.GetBool("hasExitTime", false);
    at.exitTime = t.GetFloat("exitTime", 1);
    at.duration = t.GetFloat("duration", 0);
    at.offset = t.GetFloat("offset", 0);
    at.canTransitionToSelf = t.GetBool("canTransitionToSelf", true);
    const Json& conds = t["conditions"];
    bool bad = false;
    for (size_t k = 0; k < conds.size(); ++k) {
      const Json& cj = conds[k];
      auto mode = CondMode(cj.GetString("mode", "If"));
      if (!mode) {
        r.Warn(Str("transition ", i, ": unknown condition mode '", cj.GetString("mode"), "'; transition skipped"));
        // An unknown mode discards the whole transition. Dropping just that condition would let
        // the transition fire with fewer requirements than were written.
        bad = true;
        break;
      }
      at.conditions.push_back({cj.GetString("parameter"), *mode, cj.GetFloat("threshold", 0)});
    }
    if (!bad) c->transitions.push_back(std::move(at));
  }
  // Runs once everything is read, so the order of the sections in the document doesn't matter. The
  // count is ignored because each problem has been logged.
  c->Validate();
  return c;
}

namespace {
// Binary mode keeps the bytes unchanged, which matters to LoadShared's text comparison. The text
// is appended in blocks: 10000 bytes arrive as 4096, 4096 and 1808.
bool ReadText(const std::string& file, std::string& text) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    Log::Error(Str("AnimatorController: can't open ", file));
    return false;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return true;
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& file) {
  std::string text;
  if (!ReadText(file, text)) return nullptr;
  return FromJson(text, file);
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadShared(const std::string& file) {
  struct Parsed {
    std::string text;
    std::shared_ptr<const AnimatorController> controller;
  };
  static std::mutex m;
  // Holds the last controller parsed successfully for each path, keyed by the spelling given,
  // until the program ends. Animators still holding a replaced controller keep it alive through
  // their shared_ptr.
  static std::map<std::string, Parsed> parsed;
  std::string text;
  if (!ReadText(file, text)) return nullptr;
  {
    // The lock covers only the lookup and the copy of the pointer. Reading and parsing happen
    // outside it, so a large file doesn't hold up threads that ask for others.
    std::lock_guard lock(m);
    auto it = parsed.find(file);
    if (it != parsed.end() && it->second.text == text) return it->second.controller;
  }
  std::shared_ptr<const AnimatorController> c = FromJson(text, file);
  if (!c) return nullptr;  // logged; a file mended later is read again
  std::lock_guard lock(m);
  // The text can be moved only now, since FromJson needed it above.
  parsed[file] = {std::move(text), c};
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::HeldItem(const std::string& bonePath, float fireLength,
                                                                 float reloadLength, float switchLength) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "HeldItem";
  using T = AnimatorParameterType;
  // The speed parameters default to 1 because they multiply the state's speed; at 0, Reload and
  // Switch would stand still.
  c->parameters = {{"Fire", T::Trigger},
                   {"Reload", T::Trigger},
                   {"Switch", T::Trigger},
                   {"ReloadSpeed", T::Float, 1},
                   {"SwitchSpeed", T::Float, 1}};
  auto clip = [](AnimationClip a) { return std::make_shared<const AnimationClip>(std::move(a)); };
  // These initialisers are positional (name, tag, length, speed, speed parameter, loop, clip), so
  // reordering the fields of AnimatorState would break them. The length of 0 hands timing to the
  // clip.
  AnimatorState idle{"Idle", "", 0, 1, "", true, clip(ProceduralClips::Breathe(bonePath))};
  AnimatorState fire{"Fire", "", 0, 1, "", false, clip(ProceduralClips::Recoil(bonePath, fireLength))};
  AnimatorState reload{"Reload", "", 0, 1, "ReloadSpeed", false, clip(ProceduralClips::Dip(bonePath, reloadLength))};
  AnimatorState sw{"Switch", "", 0, 1, "SwitchSpeed", false, clip(ProceduralClips::LowerRaise(bonePath, switchLength))};
  c->states = {idle, fire, reload, sw};
  c->defaultState = "Idle";
  using M = AnimatorConditionMode;
  // One name serves as both target state and trigger, so each trigger must be spelled exactly like
  // its state.
  auto onTrigger = [](const char* to) {
    AnimatorTransition t;
    t.from = AnimatorTransition::kAnyState;
    t.to = to;
    t.conditions = {{to, M::If, 0}};
    return t;
  };
  // Has no conditions, so the exit time is what makes it fire and what keeps Validate from
  // dropping it. It leaves when the state has played through once, then fades for 0.05 seconds.
  auto back = [](const char* from) {
    AnimatorTransition t;
    t.from = from;
    t.to = "Idle";
    t.hasExitTime = true;
    t.exitTime = 1;
    t.duration = 0.05f;
    return t;
  };
  c->transitions = {onTrigger("Fire"), onTrigger("Reload"), onTrigger("Switch"),
                    back("Fire"),      back("Reload"),      back("Switch")};
  c->Validate();
  return c;
}

}  // namespace eng
