#include "game/match/FinishPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/PlayerServices.h"
#include "game/match/FinishRewards.h"

namespace outbreak {

namespace {

// A short run of notes: rising for a win, falling for a loss.
eng::SynthParams Jingle(bool win) {
  eng::SynthParams p;
  const float winNotes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  const float loseNotes[] = {392.f, 311.13f, 261.63f, 196.f};
  const float* notes = win ? winNotes : loseNotes;
  for (int i = 0; i < 4; ++i) {
    eng::SynthLayer l;
    l.wave = win ? eng::SynthWave::Square : eng::SynthWave::Saw;
    l.start = i * (win ? 0.11f : 0.2f);
    l.attack = 0.005f;
    l.hold = i == 3 ? (win ? 0.25f : 0.35f) : 0.05f;
    l.decay = i == 3 ? 0.5f : 0.12f;
    l.volume = 0.35f;
    l.frequency = notes[i];
    l.duty = 0.3f;
    l.lowpass = win ? 5000.f : 1800.f;
    if (i == 3) {
      l.vibratoDepth = 0.3f;
      l.vibratoRate = 6.f;
    }
    p.layers.push_back(l);
    if (win && i == 3) {  // an octave under the last note fills it out
      l.frequency = notes[i] / 2;
      l.wave = eng::SynthWave::Triangle;
      l.volume = 0.3f;
      p.layers.push_back(l);
    }
  }
  return p;
}

}  // namespace

std::shared_ptr<eng::AudioClip> FinishPanel::LoadClip(const std::string& name) {
  if (name.empty()) return nullptr;
  if (name == "Finish_Win" || name == "Finish_Lose") {
    static std::mutex m;
    static std::map<std::string, std::shared_ptr<eng::AudioClip>> made;
    std::lock_guard lock(m);
    auto& c = made[name];
    if (!c) c = eng::AudioClip::SynthOnFirstUse(name, Jingle(name == "Finish_Win"));
    return c;
  }
  return eng::Audio::Load(name);
}

bool FinishPanel::SoundOn() {
  if (AudioManager::instance) return AudioManager::instance->isSoundVolumeOn();
  return ArchiveData::GetInstance().GetSoundIsOn();
}

void FinishPanel::SetText(eng::Text* t, const std::string& s) {
  if (t) t->text = s;
}

void FinishPanel::Show(eng::GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

void FinishPanel::Bind(eng::Button* button, std::function<void()> onClick) {
  if (!button) return;
  int id = button->onClick.AddListener([fn = std::move(onClick)] {
    if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Sound_Button);
    fn();
  });
  bindings_.push_back({eng::Ref<eng::Button>(button), id});
}

void FinishPanel::OnEnable() {
  Bind(btnDoubleReward.get(), [this] { OnDoubleClick(); });
  // Shown again after the payment: the counter picks up where it stopped, or
  // waits its delay again when it had not begun.
  if (isUploadNum && currentReward != reward) {
    if (countUpBegun_)
      SetReward();
    else
      SetRewardLater();
  }
}

void FinishPanel::OnDisable() {
  // Listeners bound here must not pile up when the panel is shown again.
  for (Binding& b : bindings_)
    if (eng::Button* btn = b.button.get()) btn->onClick.RemoveListener(b.id);
  bindings_.clear();
  dynamicMoneyDisplay = {};  // the engine stops the panel's routines with it
}

void FinishPanel::Update() {
  if (videoShowing_) {
    // A closed-early video never answers; a fresh video after the used one means it is over.
    const bool loaded = RewardedVideo().IsRewardLoaded();
    if (!loaded)
      videoUsedUp_ = true;
    else if (videoUsedUp_)
      videoShowing_ = false;
  }
  if (eng::Button* b = btnDoubleReward.get()) Show(b->gameObject(), CanOfferDoubling());
}

bool FinishPanel::CanOfferDoubling() const {
  // Doubling nothing would cost the player a video for no coins.
  if (!isUploadNum || isDoubleReward || videoShowing_ || leaving_ || reward <= 0) return false;
  return RewardedVideo().IsRewardLoaded();
}

void FinishPanel::OnDoubleClick() {
  if (!CanOfferDoubling()) return;
  videoShowing_ = true;
  videoUsedUp_ = false;
  if (eng::Button* b = btnDoubleReward.get()) Show(b->gameObject(), false);
  // The service may answer at once, later, never, or (wrongly) twice; the
  // panel may be gone by then if the scene changed while the video played.
  eng::Ref<FinishPanel> self(this);
  auto answered = std::make_shared<bool>(false);
  RewardedVideo().ShowRewardAd([self, answered, paid = doublePaid_, owed = reward](bool completed) {
    if (*answered) {
      eng::Log::Warning("Results: the rewarded video answered twice; the second answer is ignored.");
      return;
    }
    *answered = true;
    if (FinishPanel* p = self.get()) {
      p->OnDoubleVideoEnded(completed);
    } else if (completed && !*paid) {
      // The video was watched to the end: the player keeps the doubling.
      *paid = true;
      eng::Log::Info(eng::Str("Results: the video ended after the results panel closed; ", owed, " coins paid."));
      ArchiveData::GetInstance().UseMoney(-owed);
    }
  });
}

void FinishPanel::OnDoubleVideoEnded(bool completed) {
  videoShowing_ = false;
  if (!completed || isDoubleReward || *doublePaid_) return;
  *doublePaid_ = true;
  ArchiveData::GetInstance().UseMoney(-reward);
  reward = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(reward) * 2, INT32_MAX));
  isDoubleReward = true;
  if (gameObject()->activeInHierarchy()) SetReward();  // else OnEnable picks it up
}

void FinishPanel::SetReward() {
  countUpBegun_ = true;
  rewardCount = reward;
  if (dynamicMoneyDisplay) StopRoutine(dynamicMoneyDisplay);
  dynamicMoneyDisplay = {};
  if (!gameObject()->activeInHierarchy()) return;
  eng::RoutineHandle h = StartRoutine(DynamicDisplayMoeny(currentReward, rewardCount), "DynamicDisplayMoeny");
  // A count-up with nothing to do has ended inside StartRoutine already.
  if (h && world()->scheduler().IsRunning(h)) dynamicMoneyDisplay = h;
}

eng::Routine FinishPanel::DynamicDisplayMoeny(int from, int to) {
  const int step = CountUpStep(from, to);
  int value = from;
  for (;;) {
    if (value == to) {
      dynamicMoneyDisplay = {};
      co_return;
    }
    const int64_t left = std::llabs(static_cast<int64_t>(to) - value);
    value = left < std::abs(step) ? to : value + step;
    SetText(txtReward.get(), "x" + std::to_string(value));
    PlayCoinTick();
    currentReward = value;
    co_await eng::NextFrame();
  }
}

void FinishPanel::PlayCoinTick() {
  eng::AudioSource* src = audioSource.get();
  // One tick at a time: fifty overlapping copies would only be noise.
  if (!src || !coinAudio || !SoundOn() || src->isPlaying()) return;
  src->PlayOneShot(coinAudio);
}

void FinishPanel::SetRewardLater() {
  if (!gameObject()->activeInHierarchy()) return;  // OnEnable starts the counter instead
  StopRoutine("SetRewardAfterDelay");
  StartRoutine(SetRewardAfterDelay(), "SetRewardAfterDelay");
}

eng::Routine FinishPanel::SetRewardAfterDelay() {
  co_await eng::Wait(kCountUpDelay);
  SetReward();
}

void FinishPanel::PlayOutcomeClip(bool success) {
  const std::shared_ptr<eng::AudioClip>& clip = success ? successClip : failClip;
  eng::AudioSource* src = audioSource.get();
  if (!clip || !src || !SoundOn()) return;
  src->PlayOneShot(clip);
}

void FinishPanel::ShowTitles(bool success) {
  Show(winTitle.get(), success);
  Show(loseTitle.get(), !success);
}

void FinishPanel::ShowCoinLines(int kills, int headShots, int killCash, int headShotCash, int winCash) {
  SetText(killNum.get(), "x" + std::to_string(kills));
  SetText(headShotsNum.get(), "x" + std::to_string(headShots));
  SetText(killAddCash.get(), "+" + std::to_string(killCash));
  SetText(headShotsAddCash.get(), "+" + std::to_string(headShotCash));
  SetText(winAddCash.get(), "+" + std::to_string(winCash));
}

bool FinishPanel::Leave(const std::function<bool()>& load) {
  if (leaving_) return false;
  leaving_ = true;
  if (load()) return true;
  leaving_ = false;
  return false;
}

}  // namespace outbreak
