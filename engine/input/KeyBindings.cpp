/*
 * Keeps the table of rebindable actions and the key each one is on, and hands changes to Input.
 * Load puts the defaults in place and then the stored keys over them, while Rebind checks a
 * request before it changes anything and then stores it. Both go through Apply, which updates the
 * map in Current and Input's button together. KeyOf reads that map, and Holder uses KeyOf to find
 * clashes. Preferences must be ready before Load.
 */
#include "engine/input/KeyBindings.h"

#include <algorithm>
#include <map>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"

namespace eng {

namespace {

// Action name to its present key. KeyOf takes an action missing here, as before Load, to be on its
// default.
std::map<std::string, int>& Current() {
  static std::map<std::string, int> keys;
  return keys;
}

const BindingAction* FindAction(const std::string& name) {
  for (const BindingAction& a : KeyBindings::Actions())
    if (a.name == name) return &a;
  return nullptr;
}

// The action's own key goes first and a fixed key equal to it is left out: Forward on 'e' gives
// 'e' and Up, while Forward on Up gives Up alone.
void Apply(const BindingAction& a, int key) {
  Current()[a.name] = key;
  std::vector<int> keys{key};
  for (int k : a.fixedKeys)
    if (k != key) keys.push_back(k);
  Input::SetButtonKeys(a.name, keys);
}

// Keys the game can read as a binding: printable ASCII, the named keys, mouse buttons.
bool Bindable(int key) {
  if (key > 32 && key < 127) return true;
  // The ranges lean on the codes in Key being consecutive; KeypadEnter, 1024, lies just past
  // PageDown, 1023, and so stays out.
  return key == Key::Space || key == Key::Tab || key == Key::Backspace || key == Key::Delete ||
         (key >= Key::Up && key <= Key::Right) || (key >= Key::LeftShift && key <= Key::RightAlt) ||
         (key >= Key::F1 && key <= Key::F12) || (key >= Key::Home && key <= Key::PageDown) ||
         (key >= Key::MouseLeft && key <= Key::MouseMiddle);
}

// The other action that holds `key`, as its own or fixed key.
std::string Holder(int key, const std::string& except) {
  for (const BindingAction& a : KeyBindings::Actions()) {
    if (a.name == except) continue;
    // Compares present keys, not defaults: once Reload has moved from 'r' to 'f', 'r' is free for
    // another action.
    if (KeyBindings::KeyOf(a.name) == key) return a.name;
    if (std::find(a.fixedKeys.begin(), a.fixedKeys.end(), key) != a.fixedKeys.end()) return a.name;
  }
  return "";
}

}  // namespace

const std::vector<BindingAction>& KeyBindings::Actions() {
  static const std::vector<BindingAction> actions = {
      {"Forward", 'w', {Key::Up}},    {"Back", 's', {Key::Down}},   {"Left", 'a', {Key::Left}},
      {"Right", 'd', {Key::Right}},   {"Jump", Key::Space, {}},     {"Crouch", 'c', {}},
      {"Sprint", Key::LeftShift, {}}, {"Reload", 'r', {}},          {"Grenade", 'g', {}},
      {"MedicalKit", 'h', {}},        {"Fire", Key::MouseLeft, {}}, {"Aim", Key::MouseRight, {}},
      {"Fullscreen", Key::F11, {}},
  };
  return actions;
}

bool KeyBindings::IsReserved(int key) { return key == Key::Escape || key == Key::Return || key == Key::KeypadEnter; }

int KeyBindings::KeyOf(const std::string& action) {
  auto it = Current().find(action);
  if (it != Current().end()) return it->second;
  const BindingAction* a = FindAction(action);
  return a ? a->defaultKey : 0;
}

// No action has an empty name, so none is left out of the search; fixed keys count too, and Up
// gives Forward.
std::string KeyBindings::ActionOfKey(int key) { return Holder(key, ""); }

void KeyBindings::Load() {
  Current().clear();
  // Gives Input a key for every action, since the second pass skips those with nothing stored.
  for (const BindingAction& a : Actions()) Apply(a, a.defaultKey);
  for (const BindingAction& a : Actions()) {
    if (!Prefs::HasKey(StoreKey(a.name))) continue;
    int key = Prefs::GetInt(StoreKey(a.name), a.defaultKey);
    if (key == a.defaultKey) continue;
    std::string holder = Holder(key, a.name);
    if (!Bindable(key) || IsReserved(key) || !holder.empty()) {
      Log::Warning(Str("Key binding of ", a.name, " (", key, ") is unusable; it goes back to ", KeyName(a.defaultKey)));
      // With the entry gone, the next Load doesn't warn about it again.
      Prefs::DeleteKey(StoreKey(a.name));
      continue;
    }
    Apply(a, key);
  }
}

RebindResult KeyBindings::Rebind(const std::string& action, int key) {
  using O = RebindResult::Outcome;
  auto refuse = [](O o, std::string message, std::string holder = "") {
    Log::Info("Key binding refused: " + message);
    return RebindResult{o, std::move(holder), std::move(message)};
  };
  const BindingAction* a = FindAction(action);
  if (!a) return refuse(O::UnknownAction, Str("There is no action called ", action));
  // Comes before Bindable, which also turns these keys down but would give a vaguer reason.
  if (IsReserved(key)) return refuse(O::Reserved, Str(KeyName(key), " is kept for the menus"));
  if (!Bindable(key)) return refuse(O::NotBindable, Str("That key can't be used for ", action));
  // The action itself is left out, so asking for the key it already has succeeds.
  std::string holder = Holder(key, action);
  if (!holder.empty()) return refuse(O::Clash, Str(KeyName(key), " is already bound to ", holder), holder);
  Apply(*a, key);
  // A default is stored as no entry at all, which Load reads as the default key.
  if (key == a->defaultKey)
    Prefs::DeleteKey(StoreKey(action));
  else
    Prefs::SetInt(StoreKey(action), key);
  Log::Info(Str("Key binding: ", action, " on ", KeyName(key)));
  return {};
}

void KeyBindings::ResetToDefaults() {
  // No clash check is needed, because the default and fixed keys in the table all differ.
  for (const BindingAction& a : Actions()) {
    Apply(a, a.defaultKey);
    Prefs::DeleteKey(StoreKey(a.name));
  }
}

std::string KeyBindings::KeyName(int key) {
  switch (key) {
    case Key::Space: return "Space";
    case Key::Tab: return "Tab";
    case Key::Backspace: return "Backspace";
    case Key::Delete: return "Delete";
    case Key::Escape: return "Escape";
    case Key::Return: return "Enter";
    case Key::KeypadEnter: return "Keypad Enter";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::LeftShift: return "Left Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftCtrl: return "Left Ctrl";
    case Key::RightCtrl: return "Right Ctrl";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightAlt: return "Right Alt";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::PageUp: return "Page Up";
    case Key::PageDown: return "Page Down";
    case Key::MouseLeft: return "Mouse Left";
    case Key::MouseRight: return "Mouse Right";
    case Key::MouseMiddle: return "Mouse Middle";
    default: break;
  }
  // F5 is 1105, and 1105 - 1101 + 1 gives 5.
  if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(key - Key::F1 + 1);
  if (key > 32 && key < 127) {
    char c = static_cast<char>(key);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
  }
  return "Key " + std::to_string(key);
}

}  // namespace eng
