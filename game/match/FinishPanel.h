#pragma once
// What both results panels share: the coin lines, the win and lose titles,
// the outcome sounds, the coin count-up, the doubling by rewarded video and
// leaving for another scene. The zombie-level panel (UIFinishNormal) builds
// on it; so will the panel of team and solo matches.
//
// Doubling: the double button shows only once the match has been paid, while
// the coins are not doubled yet, no video is playing and a rewarded video is
// loaded. A completed video pays the coins once more and the counter runs on
// to the doubled total; an aborted one changes nothing. The service does not
// answer at all when the player closes a video early, so a video counts as
// over once the service reports a video loaded again after using one up. It
// is offered once per match: hiding and showing the panel again does not
// offer it a second time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/routine/Routine.h"

namespace eng {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace outbreak {

class FinishPanel : public eng::Component {
 public:
  // The fields every results panel shares, for the panel's own Reflect.
  template <class T>
  static void ReflectPanelFields(eng::ComponentTypeBuilder<T>& b);
  eng::Ref<eng::Text> txtReward;  // the coin counter, "x" + value
  eng::Ref<eng::Button> btnDoubleReward;
  eng::Ref<eng::Text> killNum;
  eng::Ref<eng::Text> killAddCash;
  eng::Ref<eng::Text> headShotsNum;
  eng::Ref<eng::Text> headShotsAddCash;
  eng::Ref<eng::Text> winAddCash;
  eng::Ref<eng::AudioSource> audioSource;
  std::shared_ptr<eng::AudioClip> successClip;
  std::shared_ptr<eng::AudioClip> failClip;
  std::shared_ptr<eng::AudioClip> coinAudio;
  eng::Ref<eng::GameObject> winTitle;
  eng::Ref<eng::GameObject> loseTitle;
  int reward = 0;  // coins of this match
  bool isDoubleReward = false;
  eng::RoutineHandle dynamicMoneyDisplay;  // the running count-up, or none
  int rewardCount = 0;                     // target of the count-up
  int currentReward = 0;                   // value shown
  bool isUploadNum = false;                // the match has been paid

  static constexpr int kCountUpSteps = 50;
  static constexpr float kCountUpDelay = 5.f;  // seconds from the outcome to the count-up

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Counts from the value shown to `reward`, restarting a running count-up.
  void SetReward();
  // The double button: plays a rewarded video when doubling is on offer.
  void OnDoubleClick();
  bool CanOfferDoubling() const;
  bool videoShowing() const { return videoShowing_; }
  // A scene change has been asked for; the buttons do nothing more.
  bool leaving() const { return leaving_; }

  // Sound effects are on (the audio manager's switch, else the archive's).
  static bool SoundOn();
  // A clip by name: "Finish_Win" and "Finish_Lose" are the panels' own
  // jingles, anything else comes from the sound library. Null for "".
  static std::shared_ptr<eng::AudioClip> LoadClip(const std::string& name);

 protected:
  // Wires a button (with the click sound) while the panel is enabled.
  void Bind(eng::Button* button, std::function<void()> onClick);
  void PlayOutcomeClip(bool success);
  void ShowTitles(bool success);
  // killNum "x"K, headShotsNum "x"H, killAddCash "+"..., headShotsAddCash, winAddCash.
  void ShowCoinLines(int kills, int headShots, int killCash, int headShotCash, int winCash);
  // SetReward after kCountUpDelay seconds.
  void SetRewardLater();
  // Runs `load` once; when it is refused the panel stays usable.
  bool Leave(const std::function<bool()>& load);
  static void SetText(eng::Text* t, const std::string& s);
  static void Show(eng::GameObject* g, bool on);

 private:
  eng::Routine DynamicDisplayMoeny(int from, int to);
  eng::Routine SetRewardAfterDelay();
  void OnDoubleVideoEnded(bool completed);
  void PlayCoinTick();

  struct Binding {
    eng::Ref<eng::Button> button;
    int id = 0;
  };
  std::vector<Binding> bindings_;
  bool videoShowing_ = false;
  bool videoUsedUp_ = false;  // the service has reported no video since the click
  // Shared with the video's callback, which may outlive the panel.
  std::shared_ptr<bool> doublePaid_ = std::make_shared<bool>(false);
  bool leaving_ = false;
  bool countUpBegun_ = false;
};

template <class T>
void FinishPanel::ReflectPanelFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("txtReward", &FinishPanel::txtReward)
      .Field("btnDoubleReward", &FinishPanel::btnDoubleReward)
      .Field("killNum", &FinishPanel::killNum)
      .Field("killAddCash", &FinishPanel::killAddCash)
      .Field("headShotsNum", &FinishPanel::headShotsNum)
      .Field("headShotsAddCash", &FinishPanel::headShotsAddCash)
      .Field("winAddCash", &FinishPanel::winAddCash)
      .Field("audioSource", &FinishPanel::audioSource)
      .template Property<std::string>("successClip",
                                      [](T& p, std::string n) { p.successClip = FinishPanel::LoadClip(n); })
      .template Property<std::string>("failClip", [](T& p, std::string n) { p.failClip = FinishPanel::LoadClip(n); })
      .template Property<std::string>("coinAudio", [](T& p, std::string n) { p.coinAudio = FinishPanel::LoadClip(n); })
      .Field("winTitle", &FinishPanel::winTitle)
      .Field("loseTitle", &FinishPanel::loseTitle);
}

}  // namespace outbreak
