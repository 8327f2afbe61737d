/*
 * Shows one row per bindable action and lets the player give it a new key. Awake finds the
 * controls, builds the rows and fills in their texts. A click on a row calls StartRebinding, which
 * stores the action in waiting_; from the next frame Update looks for a key press and hands it to
 * OnKeyPressed, which ends the wait and reports the outcome. waiting_ is the whole state: empty
 * means no wait, and Refresh draws the rows from it and from the current bindings.
 */
#include "game/ui/bindings/KeyBindingsPlane.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/MenuFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

namespace {

// Keys a player may press for a new binding. A mouse button counts too: the
// click that started the wait went down before it, so only a new press is seen.
const std::vector<int>& PressableKeys() {
  static const std::vector<int> keys = [] {
    std::vector<int> k;
    // Codes 33 to 126 are the printable ASCII characters after the space. Capitals are skipped
    // because the lower-case codes already cover the letters, which leaves 94 - 26 = 68 keys.
    for (int c = 33; c < 127; ++c)
      if (c < 'A' || c > 'Z') k.push_back(c);
    for (int c :
         {eng::Key::Space,       eng::Key::Tab,       eng::Key::Backspace,  eng::Key::Delete,     eng::Key::Return,
          eng::Key::KeypadEnter, eng::Key::Escape,    eng::Key::Up,         eng::Key::Down,       eng::Key::Left,
          eng::Key::Right,       eng::Key::LeftShift, eng::Key::RightShift, eng::Key::LeftCtrl,   eng::Key::RightCtrl,
          eng::Key::LeftAlt,     eng::Key::RightAlt,  eng::Key::Home,       eng::Key::End,        eng::Key::PageUp,
          eng::Key::PageDown,    eng::Key::MouseLeft, eng::Key::MouseRight, eng::Key::MouseMiddle})
      k.push_back(c);
    // Relies on the function key codes being consecutive.
    for (int f = eng::Key::F1; f <= eng::Key::F12; ++f) k.push_back(f);
    return k;
  }();
  return keys;
}

std::string ActionTerm(const std::string& action) { return "Bindings/" + action; }

}  // namespace

void KeyBindingsPlane::Awake() {
  // Gives the animator the shared open and close motion; without this call an animator that has no
  // controller would stay without one.
  UIBaseWindow::Awake();
  message_ = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(transform(), "Text_BindingsMessage"));
  defaultsBtn_ = eng::Ref<eng::Button>(GameUtility::FindDeepChild<eng::Button>(transform(), "Button_BindingsDefaults"));
  closeBtn_ = eng::Ref<eng::Button>(GameUtility::FindDeepChild<eng::Button>(transform(), "Button_BindingsClose"));
  EventTriggerListener::OnClickAddListener(defaultsBtn_.get(), [this] { ResetToDefaults(); });
  EventTriggerListener::OnClickAddListener(closeBtn_.get(), [] {
    if (UIMainController::instance) UIMainController::instance->Pop();
  });
  // Rows must exist before Refresh, which walks rows_ to set their texts.
  BuildRows();
  Refresh();
}

void KeyBindingsPlane::BuildRows() {
  eng::Transform* holder = GameUtility::FindDeepChild(transform(), "Rows");
  if (!holder) {
    eng::Log::Warning("KeyBindingsPlane: the template has no \"Rows\"; no actions shown");
    return;
  }
  const auto& actions = eng::KeyBindings::Actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    eng::GameObject* row = eng::Resources::Instantiate(rowTemplate, holder->gameObject());
    // The same template serves the remaining rows, so there is no point in going on; rows already
    // built stay usable.
    if (!row) return;
    row->name = "Row_" + actions[i].name;
    if (auto* rt = eng::RectTransform::Of(row)) {
      int column = static_cast<int>(i) / kRowsPerColumn, line = static_cast<int>(i) % kRowsPerColumn;
      rt->anchoredPosition = {column * (rt->sizeDelta.x + 40.f), -line * (rt->sizeDelta.y + 4.f)};
    }
    Row r;
    r.action = actions[i].name;
    r.label = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(row->transform(), "Text_Action"));
    if (eng::Transform* b = GameUtility::FindDeepChild(row->transform(), "Button_Key")) {
      // Renamed after the action so that each row's button can be told apart by name.
      b->gameObject()->name = "Button_Key_" + r.action;
      r.button = eng::Ref<eng::Button>(b->gameObject()->GetComponent<eng::Button>());
      r.key = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(b, "Text"));
    }
    // The handler outlives this loop pass, so it keeps its own copy of the name instead of
    // referring to the local row.
    std::string action = r.action;
    EventTriggerListener::OnClickAddListener(r.button.get(), [this, action] { StartRebinding(action); });
    rows_.push_back(r);
  }
}

KeyBindingsPlane::Row* KeyBindingsPlane::FindRow(const std::string& action) {
  for (Row& r : rows_)
    if (r.action == action) return &r;
  return nullptr;
}

// Reads the label on screen, not the binding itself, so it gives "…" while that action waits for a
// key.
std::string KeyBindingsPlane::KeyText(const std::string& action) const {
  for (const Row& r : rows_)
    if (r.action == action && r.key) return r.key->text;
  return "";
}

std::string KeyBindingsPlane::message() const { return message_ ? message_->text : std::string(); }

void KeyBindingsPlane::SetMessage(const std::string& text) {
  if (eng::Text* t = message_.get()) t->text = text;
}

// Redraws all rows, since a reset can change several keys at once and ending a wait must replace
// the "…" with a key label.
void KeyBindingsPlane::Refresh() {
  for (Row& r : rows_) {
    if (eng::Text* l = r.label.get()) l->text = Localization::Get(ActionTerm(r.action));
    if (eng::Text* k = r.key.get())
      k->text = r.action == waiting_ ? "…" : eng::Window::KeyLabel(eng::KeyBindings::KeyOf(r.action));
  }
}

void KeyBindingsPlane::StartRebinding(const std::string& action) {
  // An unknown action is ignored before anything changes, so a wait already under way goes on.
  if (!FindRow(action)) return;
  waiting_ = action;
  waitingSince_ = eng::Time::frameCount();
  SetMessage(eng::Format(Localization::Get("Bindings/PressKey"), Localization::Get(ActionTerm(action))));
  Refresh();
}

void KeyBindingsPlane::OnKeyPressed(int key) {
  if (waiting_.empty()) return;
  std::string action = waiting_;
  // Cleared before the outcome is known: Done, Clash and the rest all end the wait, and the
  // Refresh below then shows the key in force. The name was copied first because it is still
  // needed.
  waiting_.clear();
  // Escape cancels the wait and never reaches Rebind, although it is among the pressable keys.
  if (key == eng::Key::Escape) {
    SetMessage("");
    Refresh();
    return;
  }
  eng::RebindResult r = eng::KeyBindings::Rebind(action, key);
  using O = eng::RebindResult::Outcome;
  std::string keyName = eng::Window::KeyLabel(key);
  switch (r.outcome) {
    case O::Done:
      SetMessage(eng::Format(Localization::Get("Bindings/Saved"), Localization::Get(ActionTerm(action)), keyName));
      break;
    // The message names the key and the action that holds it, taken from r.holder, not the action
    // being changed.
    case O::Clash:
      SetMessage(
          eng::Format(Localization::Get("Bindings/AlreadyBound"), keyName, Localization::Get(ActionTerm(r.holder))));
      break;
    case O::Reserved: SetMessage(eng::Format(Localization::Get("Bindings/Reserved"), keyName)); break;
    case O::NotBindable:
    case O::UnknownAction: SetMessage(Localization::Get("Bindings/NotBindable")); break;
  }
  Refresh();
}

void KeyBindingsPlane::ResetToDefaults() {
  // Drops any wait, so the next key press isn't taken as a new binding after the reset.
  waiting_.clear();
  eng::KeyBindings::ResetToDefaults();
  SetMessage(Localization::Get("Bindings/DefaultsDone"));
  Refresh();
}

int KeyBindingsPlane::KeyPressedThisFrame() {
  // If several keys go down in one frame, the first in the list wins. Zero means none, which is
  // why Update can test the result directly.
  for (int k : PressableKeys())
    if (eng::Input::GetKeyDown(k)) return k;
  return 0;
}

void KeyBindingsPlane::Update() {
  if (!waiting_.empty()) {
    // The press that started the wait (Enter on the focused key) is not the new key.
    if (eng::Time::frameCount() <= waitingSince_) return;
    if (int k = KeyPressedThisFrame()) OnKeyPressed(k);
    // Returning here keeps the back key from being read twice: the Escape that cancels a wait must
    // not also close the window in the same frame.
    return;
  }
  // A press counts only while this is the top main window and not already closing; otherwise it
  // could pop another window.
  if (eng::MenuFocus::BackPressed() && !isClosing() && UIMainController::instance &&
      UIMainController::instance->GetCurrentUIType() == UIType::KeyBindingsPlane)
    UIMainController::instance->Pop();
}

void RegisterBindingsComponents(eng::ComponentRegistry& r) {
  auto plane = r.Register<KeyBindingsPlane>("KeyBindingsPlane").Field("rowTemplate", &KeyBindingsPlane::rowTemplate);
  // Adds the inherited "animator" field, which registering the derived type's own field does not
  // cover.
  RegisterWindowFields(plane);
}

}  // namespace outbreak
