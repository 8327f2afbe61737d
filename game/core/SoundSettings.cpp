/*
 * Keeps the music and sound switches and volumes in the preference store; volumes pass through one
 * clamp on both write and read, so a bad value already stored can't reach the caller.
 */
#include "game/core/SoundSettings.h"

#include <cmath>

#include "engine/store/KeyValueStore.h"

namespace outbreak {

namespace {
constexpr const char* kMusicOn = "IsMusicOn";
constexpr const char* kSoundOn = "IsSoundOn";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSoundVolume = "SoundVolume";

float Clamped(float v) {
  // Tested first because NaN fails both comparisons below and would come back unchanged; the
  // infinities give 1 here too.
  if (!std::isfinite(v)) return 1.f;
  return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
}  // namespace

// An unset key reads as 1, so on; a stored number other than 1 reads as off.
bool SoundSettings::MusicIsOn() { return eng::Prefs::GetInt(kMusicOn, 1) == 1; }
void SoundSettings::SetMusicIsOn(bool on) { eng::Prefs::SetInt(kMusicOn, on ? 1 : 0); }
bool SoundSettings::SoundIsOn() { return eng::Prefs::GetInt(kSoundOn, 1) == 1; }
void SoundSettings::SetSoundIsOn(bool on) { eng::Prefs::SetInt(kSoundOn, on ? 1 : 0); }
float SoundSettings::MusicVolume() { return Clamped(eng::Prefs::GetFloat(kMusicVolume, 1.f)); }
void SoundSettings::SetMusicVolume(float v) { eng::Prefs::SetFloat(kMusicVolume, Clamped(v)); }
float SoundSettings::SoundVolume() { return Clamped(eng::Prefs::GetFloat(kSoundVolume, 1.f)); }
void SoundSettings::SetSoundVolume(float v) { eng::Prefs::SetFloat(kSoundVolume, Clamped(v)); }

}  // namespace outbreak
