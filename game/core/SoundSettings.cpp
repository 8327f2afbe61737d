#include "game/core/SoundSettings.h"

#include "engine/store/KeyValueStore.h"

namespace outbreak {

namespace {
constexpr const char* kMusicOn = "IsMusicOn";
constexpr const char* kSoundOn = "IsSoundOn";
}  // namespace

bool SoundSettings::MusicIsOn() { return eng::Prefs::GetInt(kMusicOn, 1) == 1; }
void SoundSettings::SetMusicIsOn(bool on) { eng::Prefs::SetInt(kMusicOn, on ? 1 : 0); }
bool SoundSettings::SoundIsOn() { return eng::Prefs::GetInt(kSoundOn, 1) == 1; }
void SoundSettings::SetSoundIsOn(bool on) { eng::Prefs::SetInt(kSoundOn, on ? 1 : 0); }

}  // namespace outbreak
