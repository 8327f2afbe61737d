/*
 * Turns resource paths into shared clips by looking up the last path part among the synthesis
 * presets. Load and LoadAll both settle which names exist and then go through Make, which keeps
 * one cached clip per name. The mutex guards the cache and the render setting; it is not held
 * while a clip is made, so two threads can briefly work on the same name.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/log/Log.h"

namespace eng {

namespace {
// "Music", "Music/" and "/Music/" all name the folder "Music/".
std::string FolderKey(std::string_view f) {
  while (!f.empty() && f.front() == '/') f.remove_prefix(1);
  while (!f.empty() && f.back() == '/') f.remove_suffix(1);
  // The empty key stands for no folder filter at all.
  return f.empty() ? std::string() : std::string(f) + "/";
}
}  // namespace

AudioLibrary& AudioLibrary::Global() {
  static AudioLibrary lib;
  return lib;
}

std::vector<std::string> AudioLibrary::Names(std::string_view folder) const {
  std::string key = FolderKey(folder);
  std::vector<std::string> out;
  for (const std::string& n : SynthPresets::Names())
    if (key.empty() || SynthPresets::Folder(n) == key) out.push_back(n);
  return out;
}

std::shared_ptr<AudioClip> AudioLibrary::Make(const std::string& name) {
  bool onFirstUse = false;
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    onFirstUse = onFirstUse_;
  }
  // Rendered outside the lock: music takes a moment and other threads may want other clips.
  const SynthParams params = SynthPresets::Get(name);
  auto clip = onFirstUse ? AudioClip::SynthOnFirstUse(name, params) : AudioClip::Synth(name, params);
  std::lock_guard lock(mutex_);
  // If another thread stored the name meanwhile, emplace keeps its clip and this one is dropped,
  // so both callers share one object.
  auto [it, inserted] = cache_.emplace(name, clip);
  return it->second;
}

std::vector<std::shared_ptr<AudioClip>> AudioLibrary::LoadAll(std::string_view folder) {
  std::vector<std::string> names = Names(folder);
  if (names.empty()) {
    Log::Warning(Str("Audio: no clips under \"", folder, "\""));
    return {};
  }
  std::vector<std::shared_ptr<AudioClip>> out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(Make(n));
  return out;
}

std::shared_ptr<AudioClip> AudioLibrary::Load(std::string_view path) {
  std::string p(path);
  size_t slash = p.rfind('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  std::string folder = slash == std::string::npos ? std::string() : FolderKey(p.substr(0, slash));
  // A given folder must match: a preset asked for under the wrong folder is refused, while a bare
  // name or one with just a leading slash is accepted whatever its folder.
  if (!SynthPresets::Has(name) || (!folder.empty() && SynthPresets::Folder(name) != folder)) {
    Log::Warning(Str("Audio: no clip \"", path, "\""));
    return nullptr;
  }
  return Make(name);
}

void AudioLibrary::SetRenderOnFirstUse(bool on) {
  std::lock_guard lock(mutex_);
  onFirstUse_ = on;
}

void AudioLibrary::Clear() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace eng
