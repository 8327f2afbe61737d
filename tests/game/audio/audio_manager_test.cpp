/*
 * Tests the audio manager in a headless game world by looking at the voices and settings of its
 * two sources, one for music and one for effects. Each test creates the manager itself, because
 * some need archive switches or child objects in place beforehand. Time moves only through Steps,
 * so between two steps any number of calls fall at the same moment. The effect tests count voices,
 * the music tests compare voice ids and playback positions, and the volume tests change the
 * archive and then call the manager's setters.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/AudioManager.h"
#include "game/data/ArchiveData.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using outbreak::ArchiveData;
using outbreak::AudioManager;
using outbreak::MusicType;
using outbreak::SoundType;

namespace {

// Members are initialised in the order they are declared, so game must stay above w and audio,
// which are taken from it.
struct AudioManagerTest : ::testing::Test {
  // An eighth of a second is exact in binary, so four steps add up to 0.5 s without rounding
  // error.
  static constexpr float kDt = 0.125f;
  // The world's own fixed step, 0.02 s.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    return o;
  }()};
  World& w = game.world();
  AudioSystem* audio = game.services().audio;
  // Owned by the world through its object; not to be used after that object is destroyed.
  AudioManager* am = nullptr;

  // The sources exist as soon as the component is added, with no frame in between, so the pitch
  // can be set here before any effect plays.
  AudioManager* Make() {
    am = w.CreateObject("AudioManager")->AddComponent<AudioManager>();
    // Pitch 0 holds every effect voice where it started, so none ends and
    // every one started can be counted.
    am->soundSource()->pitch = 0;
    return am;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // One-shots started on the effect source, by clip name.
  int Started(const std::string& clip) const {
    int n = 0;
    // The comparison adds 1 for a matching voice and 0 for another.
    for (auto& v : am->soundSource()->voices()) n += v.clip == clip;
    return n;
  }
};

}  // namespace

TEST_F(AudioManagerTest, PublishesItselfBuildsItsSourcesAndLoadsTheMusicFolder) {
  // The game world brings no manager of its own; otherwise the pointer checked after Make would
  // prove nothing.
  EXPECT_EQ(AudioManager::instance, nullptr);
  Make();
  EXPECT_EQ(AudioManager::instance, am);
  ASSERT_TRUE(am->musicSource());
  ASSERT_TRUE(am->soundSource());
  EXPECT_EQ(am->musicSource()->gameObject()->name, "AudioSource_Music");
  EXPECT_EQ(am->soundSource()->gameObject()->name, "AudioSource_Sound");
  EXPECT_EQ(am->musicSource()->transform()->parent(), am->transform());
  EXPECT_FALSE(am->isLoad);
  // The number of clips in the music folder: adding or removing one there changes it.
  EXPECT_EQ(am->allAudioClip.size(), 9u);
  for (const char* n : {"Sound_Button", "Sound_HeadShoot", "Sound_GetCoin", "Music_MainInterface", "Map1", "Map5"})
    EXPECT_TRUE(am->clipList.count(n)) << n;
  EXPECT_FLOAT_EQ(am->targetMusicVolume(), 0.1f);
  w.Destroy(am->gameObject());
  Steps(1);
  EXPECT_EQ(AudioManager::instance, nullptr);
}

// The child has to be there before the component is added. The manager takes it for music and
// builds just the missing effect source, which makes two children and not three.
TEST_F(AudioManagerTest, ExistingChildSourcesAreUsed) {
  GameObject* g = w.CreateObject("AudioManager");
  auto* music = w.CreateObject("AudioSource_Music", g)->AddComponent<AudioSource>();
  am = g->AddComponent<AudioManager>();
  EXPECT_EQ(am->musicSource(), music);
  EXPECT_EQ(g->transform()->childCount(), 2);
}

TEST_F(AudioManagerTest, AnEffectIsNotRepeatedWithinTheHalfSecondWindow) {
  Make();
  // The first effect comes one frame into the window. The window is not restarted by an effect: it
  // closes at frame four, three frames (0.375 s) after the first coin.
  Steps(1);
  am->PlayEffect(SoundType::Sound_GetCoin);
  am->PlayEffect(SoundType::Sound_GetCoin);
  EXPECT_EQ(Started("Sound_GetCoin"), 1);
  am->PlayEffect("Sound_Button");  // a different effect plays
  EXPECT_EQ(Started("Sound_Button"), 1);
  am->PlayEffect(SoundType::Sound_GetCoin);  // the remembered one is now the button
  EXPECT_EQ(Started("Sound_GetCoin"), 2);
  // A clip given directly is checked but not remembered.
  am->PlayEffect(am->clipList["Sound_GetCoin"]);
  EXPECT_EQ(Started("Sound_GetCoin"), 2);
  // Both calls play: the clip differs from the remembered coin, and the first call leaves no
  // memory for the second to be checked against.
  am->PlayEffect(am->clipList["Sound_HeadShoot"]);
  am->PlayEffect(am->clipList["Sound_HeadShoot"]);
  EXPECT_EQ(Started("Sound_HeadShoot"), 2);
  EXPECT_EQ(am->currentEffect()->name(), "Sound_GetCoin");
  // The window ends 0.5 s after it began, here at the fourth frame.
  Steps(2);
  // Frame three, 0.375 s: the coin is still the remembered effect and is refused.
  am->PlayEffect(SoundType::Sound_GetCoin);
  EXPECT_EQ(Started("Sound_GetCoin"), 2);
  Steps(1);
  EXPECT_EQ(am->currentEffect(), nullptr);
  am->PlayEffect(SoundType::Sound_GetCoin);
  EXPECT_EQ(Started("Sound_GetCoin"), 3);
}

// With a time scale of 0 the scaled clock stands still, so the window has to be measured in
// unscaled time: four steps of 0.125 s close it.
TEST_F(AudioManagerTest, TheWindowRunsOutWhileTheGameIsPaused) {
  Make();
  w.clock().timeScale = 0;
  am->PlayEffect(SoundType::Sound_Button);
  Steps(4);
  am->PlayEffect(SoundType::Sound_Button);
  EXPECT_EQ(Started("Sound_Button"), 2);
}

TEST_F(AudioManagerTest, MusicAlreadyPlayingIsNotRestarted) {
  Make();
  am->PlayBackGroundMusic(MusicType::Map3, true);
  AudioSource* music = am->musicSource();
  EXPECT_EQ(music->clip->name(), "Map3");
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(music->mute);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  Steps(4);
  // The id tells whether the same voice goes on; a restart with the same clip could not be told
  // from the name.
  uint32_t voice = music->mainVoice()->id;
  am->PlayBackGroundMusic(MusicType::Map3, false);
  EXPECT_EQ(music->mainVoice()->id, voice);
  // Four steps of 0.125 s since the start, so the second request did not rewind it.
  EXPECT_FLOAT_EQ(music->time(), 0.5f);
  EXPECT_TRUE(music->loop);  // the call did nothing at all
  // Paused music is not playing: asking for it starts it again from the start.
  am->PauseBackgroundMusic();
  EXPECT_FALSE(music->isPlaying());
  am->PlayBackGroundMusic(MusicType::Map3, true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->time(), 0.f);
  am->PlayBackGroundMusic(MusicType::Music_MainInterface, false);
  EXPECT_EQ(music->clip->name(), "Music_MainInterface");
  EXPECT_FALSE(music->loop);
  // Changing tracks must not leave the old one sounding under the new.
  int playing = 0;
  for (auto& v : music->voices()) playing += v.state == VoiceState::Playing;
  EXPECT_EQ(playing, 1);
}

TEST_F(AudioManagerTest, VolumesFollowTheArchiveSwitches) {
  // Switched off before Make, so the new manager has to pick the state up from the archive by
  // itself.
  ArchiveData::GetInstance().SetMusicIsOn(false);
  ArchiveData::GetInstance().SetSoundIsOn(false);
  Make();
  EXPECT_FALSE(am->isMusicVolumeOn());
  EXPECT_FALSE(am->isSoundVolumeOn());
  EXPECT_EQ(am->soundSource()->volume, 0.f);
  EXPECT_EQ(am->GetSourcesVolume(), 0.f);
  am->PlayBackGroundMusic(MusicType::Map1, true);
  EXPECT_EQ(am->musicSource()->volume, 0.f);
  EXPECT_TRUE(am->musicSource()->isPlaying());  // plays silently, ready for the switch
  am->PlayEffect(SoundType::Sound_Button);      // a silent effect source plays nothing
  EXPECT_EQ(Started("Sound_Button"), 0);
  // The refused effect is not remembered either, so the same button can play at the end of this
  // test without waiting for the window.
  EXPECT_EQ(am->currentEffect(), nullptr);
  // The properties re-read the archive; the value given does not matter.
  am->SetIsMusicVolumeOn(true);
  EXPECT_EQ(am->musicSource()->volume, 0.f);
  ArchiveData::GetInstance().SetMusicIsOn(true);
  ArchiveData::GetInstance().SetSoundIsOn(true);
  // Given false while the archive says on: the volumes rise to 0.8 and 1, which shows that the
  // archive decides.
  am->SetIsMusicVolumeOn(false);
  am->SetIsSoundVolumeOn(false);
  EXPECT_FLOAT_EQ(am->musicSource()->volume, 0.8f);
  EXPECT_EQ(am->soundSource()->volume, 1.f);
  EXPECT_TRUE(am->isMusicVolumeOn());
  EXPECT_EQ(am->GetSourcesVolume(), 1.f);
  am->PlayEffect(SoundType::Sound_Button);
  EXPECT_EQ(Started("Sound_Button"), 1);
}

// Goes through the mute calls in order, each starting from the state the previous one left.
// JustMuteGamingMusic touches the music alone; ReduceVolume, RefusedVolume and ResumeVolume act on
// both sources.
TEST_F(AudioManagerTest, MuteStopAndResume) {
  Make();
  am->PlayBackGroundMusic(MusicType::Map2, true);
  am->JustMuteGamingMusic(true);
  EXPECT_TRUE(am->musicSource()->mute);
  EXPECT_FALSE(am->soundSource()->mute);
  // Muting silences the music but does not stop it.
  EXPECT_TRUE(am->musicSource()->isPlaying());
  am->JustMuteGamingMusic(false);
  am->ReduceVolume();
  EXPECT_TRUE(am->musicSource()->mute && am->soundSource()->mute);
  am->ResumeVolume();
  EXPECT_FALSE(am->musicSource()->mute || am->soundSource()->mute);
  am->RefusedVolume();
  EXPECT_TRUE(am->musicSource()->mute && am->soundSource()->mute);
  am->ResumeVolume();
  // Stopping also clears the loop flag and leaves the source muted, so whatever starts music next
  // has to undo both.
  am->StopPlayGameingMusic();
  EXPECT_FALSE(am->musicSource()->isPlaying());
  EXPECT_FALSE(am->musicSource()->loop);
  EXPECT_TRUE(am->musicSource()->mute);
  // Starting music again unmutes it.
  am->PlayBackGroundMusic(MusicType::Map2, true);
  EXPECT_FALSE(am->musicSource()->mute);
  EXPECT_TRUE(am->musicSource()->isPlaying());
}

TEST_F(AudioManagerTest, UnknownClipsPlayNothing) {
  Make();
  LogCapture log;
  am->PlayEffect("Sound_Trumpet");
  // The typed empty pointer selects the overload that takes a clip, not the one that takes a name.
  am->PlayEffect(std::shared_ptr<AudioClip>());
  // An empty list means nothing was ever started, since at pitch 0 a voice would not have ended by
  // itself.
  EXPECT_TRUE(am->soundSource()->voices().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound_Trumpet"));
}
