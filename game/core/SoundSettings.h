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
  // The desktop volumes, 0 to 1 ("MusicVolume", "SoundVolume"; 1 when unset). The switches
  // above still silence a source; the volume scales it while it is on. A stored value out of
  // range or not a number reads as the nearest valid one (1 for not a number).
  static float MusicVolume();
  static void SetMusicVolume(float v);
  static float SoundVolume();
  static void SetSoundVolume(float v);
};

}  // namespace outbreak
