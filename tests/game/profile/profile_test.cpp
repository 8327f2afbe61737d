// The player profile and its portrait picker.
#include "game/ui/profile/ChangeHeadPlane.h"
#include "game/ui/profile/HeadIconItem.h"
#include "game/ui/profile/SelfProfile.h"
#include "profile_fixture.h"

namespace profile_test {

TEST_F(WindowTest, ANameIsStoredOnLeavingOnlyWhenItIsLongEnoughAndTyped) {
  MakeWorld();
  archive().SetSelfName("Original");
  SelfProfile* p = Open<SelfProfile>("UIInterface/SelfProfile");
  ASSERT_TRUE(p);
  eng::InputField* field = p->nameField.get();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "Original");
  EXPECT_EQ(TextOf(p, "Text_LengthTips"), "8/16");
  // The cases run in order on one window, so a refused name leaves the previous one stored: the
  // third case still expects "Ace". "Al" is one character short, "Ace" is the shortest name
  // accepted and the last one fills all 16 places. The escaped text is two characters in six UTF-8
  // bytes; it is refused, so length is counted in characters, not bytes.
  struct Case {
    const char* typed;
    const char* stored;
    bool red;
  } cases[] = {{"Al", "Original", true},
               {"Ace", "Ace", false},
               {"\xE7\x8B\xBC\xE7\x8B\xBC", "Ace", true},
               {"Sixteen_Letters!", "Sixteen_Letters!", false}};
  for (const Case& c : cases) {
    field->SetText(c.typed);
    EXPECT_EQ(p->textLengthTips->color.r == 1.f && p->textLengthTips->color.g == 0.f, c.red) << c.typed;
    p->OnWindowExit();  // another window covers it
    EXPECT_EQ(archive().GetSelfName(), c.stored) << c.typed;
  }
  EXPECT_TRUE(p->IsWrongInput(std::string(17, 'x'))) << "past the field's limit";
  // Closing without typing stores nothing (the version stays).
  p->OnPlaneEnable();
  // Read after the plane is enabled again, so the names typed above do not count towards this
  // close.
  const int version = archive().GetLocalSavedVersion();
  p->OnWindwoDisable();
  EXPECT_EQ(archive().GetLocalSavedVersion(), version);
}

TEST_F(WindowTest, TheGeneratedNameIsNeverStoredByOpeningAndClosingTheProfile) {
  // Without the service no sign-in can supply a name, which leaves the generated one.
  MakeWorld(false);
  SelfProfile* p = Open<SelfProfile>("UIInterface/SelfProfile");
  const std::string shown = p->nameField->text();
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(shown.rfind("Player", 0), 0u);
  p->OnWindwoDisable();
  EXPECT_FALSE(Prefs::HasKey("SelfName"));
  EXPECT_EQ(archive().GetSelfName(), shown) << "the same name for the whole run";
}

TEST_F(WindowTest, TotalsBelowOneShowDashesAndTheHintBlinksUntilTheFieldIsTouched) {
  MakeWorld();
  // Both totals are set before the window opens: 0 is below one and turns into dashes, 12 is shown
  // as it is.
  archive().SetKillNum(0);
  archive().SetHeadshotNum(12);
  SelfProfile* p = Open<SelfProfile>("UIInterface/SelfProfile");
  EXPECT_EQ(TextOf(p, "Text_GlobalKillNum"), "---");
  EXPECT_EQ(TextOf(p, "Text_GlobalHeadShotNum"), "12");
  eng::GameObject* tip = Find(p, "Image_Tips");
  ASSERT_TRUE(tip);
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(tip->activeSelf());
    // Samples lie one blink period apart, so neighbours must differ while the hint blinks.
    g->RunFor(SelfProfile::kBlinkSeconds);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  p->nameField->ActivateInputField();
  g->Frame();
  EXPECT_TRUE(p->isForced);
  EXPECT_FALSE(p->blinking());
  EXPECT_FALSE(tip->activeSelf());
  // Two more seconds show that the blink does not start again after the touch.
  g->RunFor(2);
  EXPECT_FALSE(tip->activeSelf());
}

TEST_F(WindowTest, TheSignInButtonsFollowTheServiceAndTheSignInsNameReachesAnUntouchedField) {
  MakeWorld();
  SelfProfile* p = Open<SelfProfile>("UIInterface/SelfProfile");
  g->Frame();
  // The two object names tell the state, not the action: btn_signout is visible while signed out
  // and btn_signin while signed in.
  EXPECT_TRUE(Shown(p, "btn_signout"));
  EXPECT_FALSE(Shown(p, "btn_signin"));
  p->signInBtn->onClick.Invoke();
  // The sign-in runs over several frames. Waiting for the cloud read and for the commit to end
  // keeps the checks below from looking at a half-finished load.
  ASSERT_TRUE(g->RunUntil([&] { return g->manager->cloudReads() == 1 && !g->manager->committing(); }));
  g->Frame();
  EXPECT_TRUE(Shown(p, "btn_signin"));
  EXPECT_FALSE(Shown(p, "btn_signout"));
  EXPECT_EQ(p->nameField->text(), "CloudHawk");
  p->signOutBtn->onClick.Invoke();
  g->Frame();
  EXPECT_FALSE(g->manager->Authenticated());
  EXPECT_TRUE(Shown(p, "btn_signout"));
}

TEST_F(WindowTest, ThePickerShowsEveryPortraitMarksTheChoiceAndStoresOnlyAChange) {
  MakeWorld();
  archive().SetSelfHeadSpriteIndex(2);
  SelfProfile* p = Open<SelfProfile>("UIInterface/SelfProfile");
  // Created after the portrait was set and the window opened, so it records only what the picker
  // causes.
  EventLog events;
  const int version = archive().GetLocalSavedVersion();
  p->changeHeadBtn->onClick.Invoke();
  EXPECT_FALSE(Shown(p, "SelfInfoPlane"));
  ASSERT_TRUE(Shown(p, "ChangeHeadPlane"));
  ChangeHeadPlane* picker = p->changeHeadPlane.get();
  ASSERT_EQ(picker->cells.size(), 9u);
  // Collects every marked cell, so comparing with a single index also proves that no second cell
  // is marked.
  auto marked = [&] {
    std::vector<int> m;
    for (auto& c : picker->cells)
      if (c->chosen()) m.push_back(c->_imageIndex);
    return m;
  };
  EXPECT_EQ(marked(), std::vector<int>{2});
  // Back without a change: no call, no event.
  picker->OnClickClose();
  EXPECT_TRUE(events.seen.empty());
  EXPECT_TRUE(Shown(p, "SelfInfoPlane"));

  p->changeHeadBtn->onClick.Invoke();
  EXPECT_EQ(picker->cells.size(), 9u) << "cells are reused";
  // Cells count from zero and portraits from one, so cell 6 is portrait 7.
  picker->cells[6]->buttonChoose->onClick.Invoke();
  EXPECT_EQ(marked(), std::vector<int>{7});
  EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), 2) << "stored only when the picker closes";
  Find<eng::Button>(p, "Button_Back")->onClick.Invoke();
  EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), 7);
  EXPECT_EQ(events.seen, std::vector<std::string>{"self"});
  EXPECT_EQ(archive().GetLocalSavedVersion(), version) << "a portrait leaves the save version";
  EXPECT_FALSE(Shown(p, "ChangeHeadPlane"));
}

}  // namespace profile_test
