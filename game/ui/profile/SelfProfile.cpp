/*
 * Drives the profile window: it shows archived data, lets the player edit the name and switches
 * between the info panel and the portrait picker. Awake finds the parts and wires the buttons, and
 * each opening runs OnPlaneEnable, which reloads the name, the portrait and the totals. While the
 * object is enabled, OnSelfInfoChanged calls RefreshInfo, so changes made elsewhere appear.
 * _shownName holds the name last put in the field by code and isForced records that the player has
 * focused it; together they keep typed text apart from loaded text when SureNameInput runs on
 * leaving.
 */
#include "game/ui/profile/SelfProfile.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/data/CloudRecord.h"
#include "game/data/GamePlayData.h"
#include "game/ui/EventTriggerListener.h"
#include "game/services/games/GamesServiceView.h"
#include "game/ui/UIMainController.h"
#include "game/ui/profile/ChangeHeadPlane.h"

namespace outbreak {

eng::Ref<SelfProfile> SelfProfile::instance;

namespace {
template <class T>
eng::Ref<T> Part(eng::Transform* root, const char* name) {
  return eng::Ref<T>(GameUtility::FindDeepChild<T>(root, name));
}
eng::Ref<eng::GameObject> Child(eng::Transform* root, const char* name) {
  eng::Transform* t = GameUtility::FindDeepChild(root, name);
  return eng::Ref<eng::GameObject>(t ? t->gameObject() : nullptr);
}
// Acts only on a real change, which matters because Update calls it every frame.
void SetShown(const eng::Ref<eng::GameObject>& g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}
constexpr int kHeadPixels = 192;
}  // namespace

std::string SelfProfile::SetTxtContent(int total) { return total < 1 ? "---" : std::to_string(total); }

void SelfProfile::ShowHead(eng::Image* image, int index) {
  if (!image) return;
  eng::ResourcePath p = ResourceManager::GetInstance()->GetHeadSprite(index);
  if (!p.found()) return;
  image->sprite = eng::Sprite::FromSvg(p.file, kHeadPixels, kHeadPixels);
  image->color = eng::Color::White();
}

void SelfProfile::Awake() {
  UIBaseWindow::Awake();
  instance = eng::Ref<SelfProfile>(this);
  eng::Transform* root = transform();
  imageSelfHead = Part<eng::Image>(root, "Image_SelfHead");
  changeHeadBtn = Part<eng::Button>(root, "Button_ChangeSelfHead");
  nameField = Part<eng::InputField>(root, "InputField_SelfNameInputField");
  closeBtn = Part<eng::Button>(root, "Button_Close");
  textKillNum = Part<eng::Text>(root, "Text_GlobalKillNum");
  textHeadShotNum = Part<eng::Text>(root, "Text_GlobalHeadShotNum");
  textInputTips = Part<eng::Text>(root, "Text_InputTips");
  imageTips = Part<eng::Image>(root, "Image_Tips");
  textLengthTips = Part<eng::Text>(root, "Text_LengthTips");
  selfInfoPlane = Child(root, "SelfInfoPlane");
  changeHeadPlaneObj = Child(root, "ChangeHeadPlane");
  btnSignin = Child(root, "btn_signin");
  btnSignout = Child(root, "btn_signout");
  if (btnSignin) signOutBtn = eng::Ref<eng::Button>(btnSignin->GetComponent<eng::Button>());
  if (btnSignout) signInBtn = eng::Ref<eng::Button>(btnSignout->GetComponent<eng::Button>());
  if (eng::GameObject* g = changeHeadPlaneObj.get()) {
    ChangeHeadPlane* plane = g->GetComponent<ChangeHeadPlane>();
    // The template may carry the panel without its component, so one is added; the back-reference
    // is what lets the picker return to the info panel.
    if (!plane) plane = g->AddComponent<ChangeHeadPlane>();
    plane->profile = eng::Ref<SelfProfile>(this);
    changeHeadPlane = eng::Ref<ChangeHeadPlane>(plane);
  }

  using L = EventTriggerListener;
  L::OnClickAddListener(changeHeadBtn.get(), [this] { OnClickChangeHead(); });
  L::OnClickAddListener(closeBtn.get(), [this] { OnClickClose(); });
  // "btn_signout" is shown while signed out and signs in; "btn_signin" the other way round.
  L::OnClickAddListener(signInBtn.get(), [this] {
    if (IGamesServiceView* games = IGamesServiceView::Of(world())) games->SignInAndLoad(false);
  });
  L::OnClickAddListener(signOutBtn.get(), [this] {
    if (IGamesServiceView* games = IGamesServiceView::Of(world())) games->SignOut();
  });
  if (eng::InputField* f = nameField.get())
    f->onValueChanged.AddListener([this](const std::string& t) { OnValueChanged(t); });
}

void SelfProfile::OnEnable() {
  // The flag keeps adding and removing the listener in pairs, so one event never refreshes the
  // window twice.
  if (_listening) return;
  Events().AddEventListener(EventStringEnum::OnSelfInfoChanged, this, &SelfProfile::RefreshInfo);
  _listening = true;
}

void SelfProfile::OnDisable() {
  if (!_listening) return;
  Events().RemoveEventListener(EventStringEnum::OnSelfInfoChanged, this, &SelfProfile::RefreshInfo);
  _listening = false;
}

void SelfProfile::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void SelfProfile::OnWindowEnable() {
  UIBaseWindow::OnWindowEnable();
  OnPlaneEnable();
}

void SelfProfile::OnWindwoDisable() {
  // The typed name is stored before the base class handles the disabling.
  SureNameInput();
  StopBlink();
  UIBaseWindow::OnWindwoDisable();
}

void SelfProfile::OnWindowExit() { SureNameInput(); }

void SelfProfile::OnPlaneEnable() {
  RefreshInfo();
  isForced = false;
  if (eng::InputField* f = nameField.get()) {
    // Set even if the player typed last time: an opening starts again from the archived name.
    // Setting the text without notifying skips the listener, so OnValueChanged is called by hand
    // to update the counter.
    _shownName = ArchiveData::GetInstance().GetSelfName();
    f->SetTextWithoutNotify(_shownName);
    OnValueChanged(f->text());
  }
  StartRoutine(DeferredFieldSetup(), "DeferredFieldSetup");
  // Stops a blink left from an earlier opening, or two loops would toggle the same image against
  // each other.
  StopBlink();
  _blink = StartRoutine(Blink(), "ShingTipsImg");
  ShowInfoPlane();
}

// Runs on opening and on each OnSelfInfoChanged, for example after the picker has stored a new
// portrait.
void SelfProfile::RefreshInfo() {
  ArchiveData& archive = ArchiveData::GetInstance();
  // A name that changed meanwhile (the sign-in's) shows unless the player is typing.
  if (eng::InputField* f = nameField.get(); f && !isForced && f->text() != archive.GetSelfName()) {
    _shownName = archive.GetSelfName();
    f->SetTextWithoutNotify(_shownName);
    OnValueChanged(_shownName);
  }
  ShowHead(imageSelfHead.get(), archive.GetSelfHeadSpriteIndex());
  if (eng::Text* t = textKillNum.get()) t->text = SetTxtContent(archive.GetKillNum());
  if (eng::Text* t = textHeadShotNum.get()) t->text = SetTxtContent(archive.GetHeadshotNum());
}

eng::Routine SelfProfile::DeferredFieldSetup() {
  co_await eng::Wait(0.1f);
  // The caret goes after the name, where a player starts typing.
  if (eng::InputField* f = nameField.get()) f->SetCaretPosition(static_cast<int>(f->characterCount()));
}

// Never ends by itself: it flips the hint every 0.8 s, a full cycle of 1.6 s, until StopBlink
// stops it.
eng::Routine SelfProfile::Blink() {
  for (;;) {
    if (eng::Image* tip = imageTips.get()) tip->gameObject()->SetActive(!tip->gameObject()->activeSelf());
    co_await eng::Wait(kBlinkSeconds);
  }
}

void SelfProfile::StopBlink() {
  if (_blink) StopRoutine(_blink);
  // Clearing the handle makes blinking() report false and a repeated stop harmless.
  _blink = {};
}

void SelfProfile::Update() {
  // The first focus ends the hint until the next opening. isForced stays true after the focus is
  // lost, so RefreshInfo can't overwrite what was typed.
  if (!isForced) {
    eng::InputField* f = nameField.get();
    if (f && f->isFocused()) {
      isForced = true;
      StopBlink();
      if (eng::Image* tip = imageTips.get()) tip->gameObject()->SetActive(false);
    }
  }
  IGamesServiceView* games = IGamesServiceView::Of(world());
  // No games service counts as signed out, so the sign-in button shows then.
  const bool signedIn = games && games->Authenticated();
  SetShown(btnSignin, signedIn);
  SetShown(btnSignout, !signedIn);
}

bool SelfProfile::IsWrongInput(const std::string& text) const {
  const eng::InputField* f = nameField.get();
  const size_t limit = f && f->characterLimit > 0 ? static_cast<size_t>(f->characterLimit) : kMaxDisplayNameUnits;
  // Characters as the field counts them.
  size_t n = 0;
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Zoë" is 4 bytes but counts
  // as 3 and so just meets the minimum.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n < static_cast<size_t>(kMinNameLength) || n > limit;
}

void SelfProfile::OnValueChanged(const std::string& text) {
  eng::Text* t = textLengthTips.get();
  if (!t) return;
  const eng::InputField* f = nameField.get();
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  // Reads as count/limit: 5 characters in a field limited to 12 give "5/12". The text turns red
  // under the same test that keeps a name from being stored.
  t->text = std::to_string(n) + "/" + std::to_string(f ? f->characterLimit : 0);
  t->color = IsWrongInput(text) ? eng::Color(1, 0, 0, 1) : eng::Color::White();
}

void SelfProfile::SureNameInput() {
  eng::InputField* f = nameField.get();
  // Only what the player typed is stored: the name shown on opening may be
  // the run's generated one, which stays unstored.
  if (!f || f->text() == _shownName || IsWrongInput(f->text())) return;
  if (IGamesServiceView* games = IGamesServiceView::Of(world())) {
    // The service gets the text as typed; only the path below normalizes it here.
    games->UpdateDisplayName(f->text(), false);
    return;
  }
  // No games service in this run: the same rules, straight into the archive.
  const std::string name = NormalizeDisplayName(f->text());
  ArchiveData& archive = ArchiveData::GetInstance();
  // Leaving can call this twice, from OnWindwoDisable and OnWindowExit, and the equal name ends
  // the second call. The key test still lets a typed name through when none has been stored yet,
  // even if it equals the one the archive returns.
  if (eng::Prefs::HasKey("SelfName") && archive.GetSelfName() == name) return;
  archive.SetSelfName(name);
  // The version goes up only after a real change, and before the event, so listeners see both the
  // new name and the new version.
  GamePlayData::AddLocalDataVersion();
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
}

void SelfProfile::OnClickChangeHead() {
  SetShown(selfInfoPlane, false);
  // The picker's object is activated before Show fills its grid.
  SetShown(changeHeadPlaneObj, true);
  if (ChangeHeadPlane* p = changeHeadPlane.get()) p->Show();
}

void SelfProfile::ShowInfoPlane() {
  SetShown(selfInfoPlane, true);
  SetShown(changeHeadPlaneObj, false);
}

// Stores nothing itself; the name is saved by the window's disable and exit hooks.
void SelfProfile::OnClickClose() {
  if (UIMainController* mc = UIMainController::instance) mc->Pop();
}

}  // namespace outbreak
