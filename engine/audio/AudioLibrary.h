#pragma once
// The game's sound clips by resource path. Every clip is synthesised from its
// preset the first time it is asked for and shared after that, so the
// repository holds no sound files. Folders: "Music/" (what the audio manager
// plays: interface sounds and music loops) and "Sounds/" (weapons, zombies,
// explosions, footsteps). Safe to call from any thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioLibrary {
 public:
  static AudioLibrary& Global();

  // Every clip of a folder, sorted by name ("" for all of them). An unknown
  // folder gives an empty list and a warning.
  std::vector<std::shared_ptr<AudioClip>> LoadAll(std::string_view folder);
  // "Music/Map1", or a bare clip name; nullptr (logged) when there is none.
  std::shared_ptr<AudioClip> Load(std::string_view path);
  // Names in a folder, without making the clips.
  std::vector<std::string> Names(std::string_view folder) const;
  // Forgets the made clips (holders keep theirs).
  void Clear();
  // With no sound device nothing reads the samples: clips made from then on
  // are rendered only when something first reads them.
  void SetRenderOnFirstUse(bool on);

 private:
  std::shared_ptr<AudioClip> Make(const std::string& name);
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<AudioClip>> cache_;
  bool onFirstUse_ = false;
};

namespace Audio {
inline std::vector<std::shared_ptr<AudioClip>> LoadAll(std::string_view folder) {
  return AudioLibrary::Global().LoadAll(folder);
}
inline std::shared_ptr<AudioClip> Load(std::string_view path) { return AudioLibrary::Global().Load(path); }
}  // namespace Audio

}  // namespace eng
