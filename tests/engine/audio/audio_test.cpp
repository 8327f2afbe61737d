#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

// A clip holding one value, so mixed output reads back as gain x value.
std::shared_ptr<AudioClip> Constant(const std::string& name, float seconds, float value = 0.5f, int rate = 1000) {
  return std::make_shared<AudioClip>(name, rate, 1,
                                     std::vector<float>(static_cast<size_t>(std::lround(seconds * rate)), value));
}

// A headless world with the null audio backend and steps of 1/8 s, which add
// up exactly in binary.
struct AudioWorld : ::testing::Test {
  static constexpr float kDt = 0.125f;
  World w;
  AudioSystem* audio = w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
  GameObject* MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
    GameObject* g = w.CreateObject(name);
    auto* s = g->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    return g;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
};

}  // namespace

TEST(AudioSynth, EveryPresetSoundsAndStaysInRange) {
  for (const std::string& name : SynthPresets::Names()) {
    SCOPED_TRACE(name);
    auto clip = AudioClip::Synth(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_LT(clip->length(), 30.f);
    EXPECT_GT(clip->Rms(), 0.01f);  // clearly audible, not just a blip
    float lo = 0, hi = 0;
    for (float v : clip->data()) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.f);
    EXPECT_LE(hi, 1.f);
    EXPECT_GT(hi - lo, 0.2f);
  }
}

TEST(AudioSynth, SameParametersGiveTheSameSamplesAndLoopsHaveNoFadeOut) {
  auto a = AudioClip::Synth("Shot_Rifle");
  auto b = AudioClip::Synth("Shot_Rifle");
  EXPECT_EQ(a->data(), b->data());
  // A music loop is a whole number of bars and does not fade to silence at its end.
  auto loop = AudioClip::Synth("Map1");
  float beat = 60.f / 100.f;
  EXPECT_NEAR(loop->length(), 16 * beat, 1e-3f);
  // Its end runs straight on into its start: the seam is no bigger a step
  // than the music takes anyway; sounds that don't loop fade to silence.
  const auto& d = loop->data();
  float largestStep = 0;
  for (size_t i = 1; i < d.size(); ++i) largestStep = std::max(largestStep, std::fabs(d[i] - d[i - 1]));
  EXPECT_GT(std::fabs(d.back()) + std::fabs(d.front()), 0.f);
  EXPECT_LE(std::fabs(d.front() - d.back()), largestStep);
  EXPECT_EQ(a->data().back(), 0.f);
  // A sound with nothing in it is reported and comes back silent, not broken.
  LogCapture log;
  auto empty = AudioClip::Synth("Nothing", SynthParams{});
  EXPECT_GT(empty->samples(), 0);
  EXPECT_EQ(empty->Peak(), 0.f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nothing"));
  EXPECT_EQ(AudioClip::Synth("NoSuchPreset"), nullptr);
}

// With no sound device the library leaves the samples until something reads
// them; what is read then is the clip it would have made at once.
TEST(AudioSynth, AClipRenderedOnFirstUseIsTheClipMadeAtOnce) {
  AudioLibrary lib;
  lib.SetRenderOnFirstUse(true);
  for (const char* name : {"Shot_Rifle", "Map1", "Zombie_Groan2"}) {
    SCOPED_TRACE(name);
    auto now = AudioClip::Synth(name);
    auto later = lib.Load(name);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->samples(), now->samples());
    EXPECT_EQ(later->frequency(), now->frequency());
    EXPECT_EQ(later->channels(), now->channels());
    std::vector<float> seen[2];  // two threads read it first at the same moment
    std::thread other([&] { seen[1] = later->data(); });
    seen[0] = later->data();
    other.join();
    EXPECT_EQ(seen[0], now->data());
    EXPECT_EQ(seen[1], now->data());
    EXPECT_EQ(later->Peak(), now->Peak());
  }
  // A world with no device still plays such a clip for as long as it lasts.
  World w;
  w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
  auto* s = w.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = lib.Load("Sound_Button");
  s->Play();
  w.Step(s->clip->length() / 2);
  EXPECT_TRUE(s->isPlaying());
  w.Step(s->clip->length());
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioLibrary, MusicFolderHoldsTheManagersClipsShared) {
  auto music = Audio::LoadAll("Music/");
  std::vector<std::string> names;
  for (auto& c : music) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Map1", "Map2", "Map3", "Map4", "Map5", "Music_MainInterface",
                                             "Sound_Button", "Sound_GetCoin", "Sound_HeadShoot"}));
  EXPECT_EQ(Audio::LoadAll("Music")[0], music[0]);  // made once, then shared
  EXPECT_EQ(Audio::Load("Music/Map1"), music[0]);
  EXPECT_TRUE(Audio::Load("Sounds/Shot_Shotgun"));
  EXPECT_TRUE(Audio::Load("Zombie_Groan2"));
  LogCapture log;
  EXPECT_EQ(Audio::Load("Music/Shot_Shotgun"), nullptr);  // lives under Sounds/
  EXPECT_TRUE(Audio::LoadAll("Nope/").empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(AudioGain, AttenuationAndPanFollowDistanceAndSide) {
  const Quat facingZ(1, 0, 0, 0);  // right is +X
  struct Case {
    Vec3 source;
    float blend, minD, maxD;
    AudioRolloffMode mode;
    float left, right;
  } cases[] = {
      {{0, 0, 0.5f}, 1, 1, 50, AudioRolloffMode::Logarithmic, 1, 1},         // inside minDistance
      {{0, 0, 4}, 1, 1, 50, AudioRolloffMode::Logarithmic, 0.25f, 0.25f},    // min / d, straight ahead
      {{0, 0, 400}, 1, 1, 50, AudioRolloffMode::Logarithmic, 0.02f, 0.02f},  // stops falling at max
      {{0, 0, 30}, 1, 10, 50, AudioRolloffMode::Linear, 0.5f, 0.5f},
      {{0, 0, 80}, 1, 10, 50, AudioRolloffMode::Linear, 0, 0},
      {{2, 0, 0}, 1, 1, 50, AudioRolloffMode::Logarithmic, 0, 0.5f},   // hard right
      {{-2, 0, 0}, 1, 1, 50, AudioRolloffMode::Logarithmic, 0.5f, 0},  // hard left
      {{2, 0, 0}, 0, 1, 50, AudioRolloffMode::Logarithmic, 1, 1},      // 2D ignores place
      {{2, 0, 0}, 0.5f, 1, 50, AudioRolloffMode::Logarithmic, 0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.z << " blend " << c.blend);
    StereoGain g = SpatialGain(c.source, Vec3(0), facingZ, c.blend, c.minD, c.maxD, c.mode);
    EXPECT_NEAR(g.left, c.left, 1e-4f);
    EXPECT_NEAR(g.right, c.right, 1e-4f);
  }
  // Turning the listener round swaps the ears.
  StereoGain turned = SpatialGain({2, 0, 0}, Vec3(0), AngleAxis(180, VecUp()), 1, 1, 50, AudioRolloffMode::Logarithmic);
  EXPECT_NEAR(turned.left, 0.5f, 1e-4f);
  EXPECT_NEAR(turned.right, 0.f, 1e-4f);
}

TEST(AudioMixer, MixesGainsStartsOnTheSampleAndLoops) {
  Mixer m(1000);
  VoiceParams p;
  p.volume = 0.8f;
  p.gain = {0.25f, 1.f};
  m.Start(Constant("dc", 1.f), 1, p, false, 1, /*scheduledStart=*/0.05);
  std::vector<float> out(200);
  m.Mix(out.data(), 100);
  EXPECT_EQ(out[2 * 49], 0.f);  // nothing before frame 50
  EXPECT_NEAR(out[2 * 50], 0.5f * 0.8f * 0.25f, 1e-6f);
  EXPECT_NEAR(out[2 * 50 + 1], 0.5f * 0.8f, 1e-6f);
  EXPECT_DOUBLE_EQ(m.dspTime(), 0.1);

  // Two voices add up; the sum is limited to [-1, 1].
  Mixer loud(1000);
  VoiceParams full;
  loud.Start(Constant("a", 1, 0.7f), 1, full, false);
  loud.Start(Constant("b", 1, 0.7f), 2, full, false);
  loud.Mix(out.data(), 10);
  EXPECT_EQ(out[0], 1.f);

  // A looping voice wraps; a one-shot on the same settings ends.
  Mixer lm(1000);
  VoiceParams looping;
  looping.loop = true;
  uint32_t l = lm.Start(Constant("short", 0.03f), 1, looping, false);
  uint32_t o = lm.Start(Constant("short", 0.03f), 1, looping, true);
  lm.Mix(out.data(), 100);
  EXPECT_EQ(lm.Get(l)->state, VoiceState::Playing);
  EXPECT_NEAR(lm.Get(l)->position, 0.01, 1e-9);  // 100 frames into a 30-frame clip
  EXPECT_EQ(lm.Get(o)->state, VoiceState::Finished);
  lm.Sweep();
  EXPECT_FALSE(lm.Get(o));
}

TEST(AudioMixer, PitchSpeedsPlaybackAndFullMixerStealsTheOldestOneShot) {
  Mixer m(1000, 3);
  VoiceParams fast;
  fast.pitch = 2;
  uint32_t v = m.Start(Constant("c", 1), 1, fast, false);
  m.Advance(0.1);
  EXPECT_NEAR(m.Get(v)->position, 0.2, 1e-9);
  uint32_t s1 = m.Start(Constant("s1", 1), 2, {}, true);
  uint32_t s2 = m.Start(Constant("s2", 1), 2, {}, true);
  uint32_t s3 = m.Start(Constant("s3", 1), 2, {}, true);
  EXPECT_NE(s3, 0u);
  EXPECT_EQ(m.Get(s1)->state, VoiceState::Finished);
  EXPECT_EQ(m.Get(s2)->state, VoiceState::Playing);
  EXPECT_EQ(m.Get(v)->state, VoiceState::Playing);  // the main voice is never taken
}

TEST_F(AudioWorld, ScheduledPlayStartsExactlyOnTheAudioClock) {
  auto* src = MakeSource("Drum", Constant("beat", 1))->GetComponent<AudioSource>();
  Steps(2);
  EXPECT_EQ(AudioSettings::dspTime(), w.clock().unscaledTime);
  double start = AudioSettings::dspTime() + 0.5;
  src->PlayScheduled(start);
  src->SetScheduledEndTime(start + 0.25);
  Steps(3);
  ASSERT_TRUE(src->mainVoice());
  EXPECT_EQ(src->mainVoice()->state, VoiceState::Scheduled);
  EXPECT_TRUE(src->isPlaying());  // waiting counts as playing
  EXPECT_EQ(src->time(), 0.f);
  Steps(1);  // the clock reaches the start
  EXPECT_EQ(src->mainVoice()->state, VoiceState::Playing);
  EXPECT_EQ(src->mainVoice()->startedAt, start);
  EXPECT_EQ(src->time(), 0.f);
  Steps(1);
  EXPECT_EQ(src->time(), kDt);
  Steps(1);  // the scheduled end
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(AudioSettings::dspTime(), w.clock().unscaledTime);

  // Scheduling in the past starts at once; time scale does not touch the clock.
  w.clock().timeScale = 0;
  src->PlayScheduled(0.0);
  EXPECT_EQ(src->mainVoice()->state, VoiceState::Playing);
  Steps(2);
  EXPECT_EQ(src->time(), 2 * kDt);
}

TEST_F(AudioWorld, SourceFollowsListenerAndFieldsEveryFrame) {
  GameObject* ear = w.CreateObject("Camera");
  ear->AddComponent<AudioListener>();
  auto* src = MakeSource("Zombie", Constant("groan", 2))->GetComponent<AudioSource>();
  src->spatialBlend = 1;
  src->transform()->SetPosition({10, 0, 0});
  src->Play();
  Steps(1);
  VoiceInfo v = *src->mainVoice();
  EXPECT_NEAR(v.gain.left, 0, 1e-5f);
  EXPECT_NEAR(v.gain.right, 0.1f, 1e-5f);
  // The listener turns to face the source; the source gets quieter and muted.
  ear->transform()->SetRotation(AngleAxis(90, VecUp()));
  src->volume = 0.5f;
  Steps(1);
  v = *src->mainVoice();
  EXPECT_NEAR(v.gain.left, 0.1f, 1e-5f);
  EXPECT_NEAR(v.gain.right, 0.1f, 1e-5f);
  EXPECT_NEAR(v.volume, 0.5f, 1e-6f);
  src->mute = true;
  Steps(1);
  EXPECT_EQ(src->mainVoice()->volume, 0.f);
  EXPECT_TRUE(src->isPlaying());  // muted sources keep going
}

TEST_F(AudioWorld, OneShotsLayerNeverLoopAndStopWithTheSource) {
  auto* src = MakeSource("Gun")->GetComponent<AudioSource>();
  src->loop = true;
  src->volume = 0.5f;
  auto shot = Constant("shot", 0.3f);
  src->PlayOneShot(shot, 0.5f);
  Steps(1);
  src->PlayOneShot(shot);
  auto voices = src->voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].oneShot && !voices[0].loop);
  EXPECT_NEAR(voices[0].volume, 0.25f, 1e-6f);
  EXPECT_NEAR(voices[1].volume, 0.5f, 1e-6f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(src->mainVoice());  // one-shots are not the main clip
  Steps(2);                        // the first ends at 0.3 s
  int playing = 0;
  for (auto& v : src->voices()) playing += v.state == VoiceState::Playing;
  EXPECT_EQ(playing, 1);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  LogCapture log;
  src->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot"));
}

TEST_F(AudioWorld, PauseFreezesVoicesAndListenerPauseSparesTheInterface) {
  auto* music = MakeSource("Music", Constant("song", 4))->GetComponent<AudioSource>();
  auto* ui = MakeSource("Ui", Constant("click", 4))->GetComponent<AudioSource>();
  ui->ignoreListenerPause = true;
  music->Play();
  ui->Play();
  Steps(2);
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  Steps(2);
  EXPECT_EQ(music->time(), 2 * kDt);
  music->UnPause();
  Steps(1);
  EXPECT_EQ(music->time(), 3 * kDt);

  AudioListener::SetPause(true);
  Steps(2);
  EXPECT_EQ(music->time(), 3 * kDt);
  EXPECT_EQ(ui->time(), 7 * kDt);
  // The device output holds only what ignores the pause.
  std::vector<float> out(20);
  audio->mixer().Mix(out.data(), 10);
  EXPECT_NEAR(out[0], 0.5f, 1e-6f);
  ui->Stop();
  audio->mixer().Mix(out.data(), 10);
  EXPECT_EQ(out[0], 0.f);
  AudioListener::SetPause(false);
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AudioWorld, PlayOnAwakeAndDisableStopAndSeek) {
  GameObject* g = w.CreateObject("Ambience");
  g->SetActive(false);
  auto* s = g->AddComponent<AudioSource>();
  s->clip = Constant("wind", 2);
  s->loop = true;
  g->SetActive(true);  // enabled: plays on its own
  EXPECT_TRUE(s->isPlaying());
  s->SetTime(1.5f);
  Steps(5);
  EXPECT_NEAR(s->time(), 1.5f + 5 * kDt - 2.f, 1e-6f);  // wrapped round
  g->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioWorld, ClipAtPointPlaysIn3DAndCleansUp) {
  Steps(1);
  AudioSource::PlayClipAtPoint(Constant("boom", 0.3f), {5, 0, 0}, 0.7f);
  GameObject* tmp = w.Find("One shot audio");
  ASSERT_TRUE(tmp);
  Ref<GameObject> ref(tmp);
  auto* s = tmp->GetComponent<AudioSource>();
  EXPECT_EQ(s->spatialBlend, 1.f);
  EXPECT_EQ(tmp->transform()->position(), Vec3(5, 0, 0));
  EXPECT_NEAR(s->mainVoice()->volume, 0.7f, 1e-6f);
  Steps(2);
  EXPECT_TRUE(ref);
  Steps(2);  // finished at 0.3 s; removed at the end of that frame
  EXPECT_FALSE(ref);
}

TEST(AudioWorldless, SourcesWithoutASystemStaySilentAndSafe) {
  World w;
  auto* s = w.CreateObject("S")->AddComponent<AudioSource>();
  s->clip = Constant("c", 1);
  s->Play();
  s->PlayOneShot(s->clip);
  s->Pause();
  w.Step(0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSettings::dspTime(), 0.0);
}

TEST(AudioDevice, MixerRunsOnTheDeviceThread) {
  // SDL's dummy driver runs a real audio thread with no sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  World w;
  auto* audio = w.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Device));
  if (audio->backend() != AudioBackendKind::Device) GTEST_SKIP() << "no audio device could be opened";
  auto* s = w.CreateObject("S")->AddComponent<AudioSource>();
  s->clip = Constant("long", 30, 0.5f, 48000);
  s->Play();
  // The game thread keeps stepping and reading while the device thread mixes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s->time() <= 0 && std::chrono::steady_clock::now() < deadline) {
    w.Step(1 / 60.f);
    s->volume = s->volume > 0.5f ? 0.4f : 0.9f;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(s->time(), 0.f);
  EXPECT_GT(AudioSettings::dspTime(), 0.0);
  unsetenv("SDL_AUDIODRIVER");
}
