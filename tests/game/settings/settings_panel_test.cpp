// The settings panel on its own: every switch reaches the store and its event, the look
// sensitivity's floor, the blood colour shown, and the pause of a match (bullet time kept,
// restart and menu never leaving the next scene frozen).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Selectable.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/SoundSettings.h"
#include "game/data/ArchiveData.h"
#include "game/ui/settings/Setting.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

class SettingPanel : public testsupport::GameWorldTest {
 protected:
  // The match's panel: no menu window controller in this world.
  Setting* Make(bool active = true) {
    GameObject* g = Resources::Instantiate(world(), Resources::LoadTemplate("UIInterface/Setting"));
    EXPECT_NE(g, nullptr);
    // EXPECT records the failure but does not leave the function, so null has to be handled here.
    if (!g) return nullptr;
    // Switched off before the first step, so a test can choose the time scale before it shows the
    // panel.
    if (!active) g->SetActive(false);
    Step();
    return g->GetComponent<Setting>();
  }
  template <class T>
  T* Child(Setting* s, const char* name) {
    return GameUtility::FindDeepChild<T>(s->transform(), name);
  }
  int Count(const char* event) {
    // A std::map keeps its elements in place when others are added, so the listener can hold this
    // pointer while more events are registered.
    int* n = &counts_[event];
    ids_.push_back({event, Events().AddEventListener(event, [n] { ++*n; })});
    return 0;
  }
  void TearDown() override {
    // The event bus is not owned by the fixture. A listener left on it would write into a map that
    // no longer exists.
    for (auto& [e, id] : ids_) Events().RemoveEventListener(e, id);
  }
  std::map<std::string, int> counts_;
  std::vector<std::pair<std::string, ListenerId>> ids_;
};

TEST_F(SettingPanel, EachSwitchStoresItsValueAndRaisesItsEvent) {
  Setting* s = Make();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->inGame);
  ArchiveData& a = ArchiveData::GetInstance();
  // The member pointer lets one loop read four different settings from the archive.
  struct Case {
    const char* toggle;
    bool (ArchiveData::*get)() const;
    const char* event;  // null: none
  };
  // The table fixes which switch stands for what: Toggle_Aim is auto shoot and raises no event
  // here, while Toggle_Aim2 is auto aim.
  const Case cases[] = {
      {"Toggle_Music", &ArchiveData::GetMusicIsOn, EventStringEnum::OnMusicChanged},
      {"Toggle_Sound", &ArchiveData::GetSoundIsOn, EventStringEnum::OnVolumeChanged},
      {"Toggle_Aim", &ArchiveData::GetAutoShootIsOn, nullptr},
      {"Toggle_Aim2", &ArchiveData::GetAutoAimIsOn, EventStringEnum::OnAimChanged},
  };
  for (const char* e :
       {EventStringEnum::OnMusicChanged, EventStringEnum::OnVolumeChanged, EventStringEnum::OnAimChanged})
    Count(e);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    Toggle* t = Child<Toggle>(s, c.toggle);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isOn()) << "shown from the store: on by default";
    // Taken just before the switch moves, so events raised earlier do not matter and exactly one
    // more is expected.
    const int before = c.event ? counts_[c.event] : 0;
    t->SetIsOn(false);
    EXPECT_FALSE((a.*c.get)());
    if (c.event) {
      EXPECT_EQ(counts_[c.event], before + 1);
    }
    t->SetIsOn(true);
    EXPECT_TRUE((a.*c.get)());
  }
  Count(EventStringEnum::OnOpenKeyBindings);
  Child<Button>(s, "Button_KeyBindings")->onClick.Invoke();
  EXPECT_EQ(counts_[EventStringEnum::OnOpenKeyBindings], 1);
}

TEST_F(SettingPanel, BloodColourShowsOnlyTheStoredToggleAndStoresAChoice) {
  // Stored colours count from 0 and toggles from 1, so 2 means Toggle_Blood3, and choosing
  // Toggle_Blood2 below stores 1. The value is set before Make because the panel reads it when it
  // appears.
  ArchiveData::GetInstance().SetBloodColor(2);
  Setting* s = Make();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(Child<Toggle>(s, "Toggle_Blood1")->isOn());
  EXPECT_FALSE(Child<Toggle>(s, "Toggle_Blood2")->isOn());
  EXPECT_TRUE(Child<Toggle>(s, "Toggle_Blood3")->isOn());
  Child<Toggle>(s, "Toggle_Blood2")->SetIsOn(true);
  EXPECT_EQ(ArchiveData::GetInstance().GetBloodColor(), 1);
  EXPECT_FALSE(Child<Toggle>(s, "Toggle_Blood3")->isOn()) << "one colour at a time";
}

TEST_F(SettingPanel, SensitivityFloorGoesToTheLookAndTheStoreKeepsZero) {
  Setting* s = Make();
  ASSERT_NE(s, nullptr);
  std::vector<float> sent;
  ListenerId id =
      Events().AddEventListener(EventStringEnum::OnSensitivityValueChanged, [&](float v) { sent.push_back(v); });
  // The row is found first because sliders in different rows share the name "Slider".
  GameObject* row = GameUtility::FindDeepChild(s->transform(), "Sensivity")->gameObject();
  Slider* slider = GameUtility::FindDeepChild<Slider>(row->transform(), "Slider");
  ASSERT_NE(slider, nullptr);
  // 0 and 0.03 are raised to the floor of 0.05, 0.05 is the floor itself, and 0.8 passes
  // unchanged. Each change must send one value.
  for (float v : {0.f, 0.03f, 0.05f, 0.8f}) slider->SetValue(v);
  // The listener writes to a local vector, so it is removed before the slider moves again.
  Events().RemoveEventListener(EventStringEnum::OnSensitivityValueChanged, id);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_FLOAT_EQ(sent[0], 0.05f);
  EXPECT_FLOAT_EQ(sent[1], 0.05f);
  EXPECT_FLOAT_EQ(sent[2], 0.05f);
  EXPECT_FLOAT_EQ(sent[3], 0.8f);
  // The floor applies to the value sent, not to the one stored: the player's 0 stays 0 in the
  // archive.
  slider->SetValue(0.f);
  EXPECT_FLOAT_EQ(ArchiveData::GetInstance().GetSensivityValue(), 0.f);
  // Shown again: the slider takes the stored value.
  s->gameObject()->SetActive(false);
  // Moves the slider without writing to the store, so the 0 seen after showing the panel again can
  // only have been read from the store.
  slider->SetValueWithoutNotify(0.5f);
  s->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
}

TEST_F(SettingPanel, VolumesAreStoredAsFractionsAndReadBackSafely) {
  Setting* s = Make();
  ASSERT_NE(s, nullptr);
  Slider* music =
      GameUtility::FindDeepChild<Slider>(GameUtility::FindDeepChild(s->transform(), "MusicVolume"), "Slider");
  Slider* sound =
      GameUtility::FindDeepChild<Slider>(GameUtility::FindDeepChild(s->transform(), "SoundVolume"), "Slider");
  ASSERT_TRUE(music && sound);
  EXPECT_FLOAT_EQ(music->value(), 1.f) << "unset: full volume";
  music->SetValue(0.35f);
  // Volume 0 and the sound switch are separate: the switch must still read as on.
  sound->SetValue(0.f);
  EXPECT_FLOAT_EQ(SoundSettings::MusicVolume(), 0.35f);
  EXPECT_FLOAT_EQ(SoundSettings::SoundVolume(), 0.f);
  EXPECT_TRUE(ArchiveData::GetInstance().GetSoundIsOn()) << "the switch is its own setting";
  // A damaged stored volume reads as the nearest sound value.
  for (auto [stored, read] : std::vector<std::pair<float, float>>{{-3.f, 0.f}, {7.f, 1.f}, {std::nanf(""), 1.f}}) {
    // Written straight to the store, past the slider. -3 reads as 0 and 7 as 1; NaN has no nearest
    // value and reads as full volume.
    Prefs::SetFloat("MusicVolume", stored);
    EXPECT_FLOAT_EQ(SoundSettings::MusicVolume(), read) << stored;
  }
}

TEST_F(SettingPanel, ShownInAMatchItPausesAndGivesBackTheTimeScaleItFound) {
  Setting* s = Make(false);
  ASSERT_NE(s, nullptr);
  // The second round uses another scale on the same panel, so it must remember the scale anew each
  // time it is shown.
  for (float found : {1.f, 0.3f}) {
    SCOPED_TRACE(found);
    // Set while the panel is hidden, since showing it replaces the scale with 0.
    world().clock().timeScale = found;  // 0.3: a bullet time running
    s->gameObject()->SetActive(true);
    EXPECT_EQ(world().clock().timeScale, 0.f);
    // World steps still run at time scale 0, so this shows that nothing in 30 frames ends the
    // pause.
    Step(30);
    EXPECT_EQ(world().clock().timeScale, 0.f) << "still paused while shown";
    Child<Button>(s, "Button_Close")->onClick.Invoke();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(world().clock().timeScale, found);
  }
}

TEST_F(SettingPanel, RestartAndMenuLeaveTheTimeScaleAtOne) {
  for (const char* button : {"Button_Reload", "Button_BackMainIn"}) {
    SCOPED_TRACE(button);
    // Differs from 1 on purpose: handing back the scale found, as closing does, would give 0.3 and
    // fail the checks below.
    world().clock().timeScale = 0.3f;
    Setting* s = Make();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(world().clock().timeScale, 0.f);
    // Unlike the close button, these two lead to another scene, which must start at normal speed.
    Child<Button>(s, button)->onClick.Invoke();
    EXPECT_EQ(world().clock().timeScale, 1.f);
    // The scene change destroys the panel; it must not put the pause's old time scale back.
    world().DestroyImmediate(s->gameObject());
    EXPECT_EQ(world().clock().timeScale, 1.f);
  }
}

}  // namespace
