#pragma once
// The player's music and sound switches ("IsMusicOn", "IsSoundOn" in the
// store, on unless set to 0). The sound player reads them here; ArchiveData's
// getters and setters are the same values.
namespace outbreak {

struct SoundSettings {
  static bool MusicIsOn();
  static void SetMusicIsOn(bool on);
  static bool SoundIsOn();
  static void SetSoundIsOn(bool on);
};

}  // namespace outbreak
