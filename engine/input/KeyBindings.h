#pragma once
// The desktop actions a player can put on other keys, stored in the saved
// game so a rebinding outlives the run. Each action has one key of its own
// (the arrow keys stay on the movement actions as a second choice); a key
// already used by another action, or one the menus need, is refused with a
// message saying why.
//
//   KeyBindings::Load();                            // at start-up, after Prefs
//   RebindResult r = KeyBindings::Rebind("Jump", 'f');
//   if (!r.ok()) ShowTip(r.message);                // "F is already bound to Reload"
#include <string>
#include <vector>

namespace eng {

struct BindingAction {
  std::string name;  // the Input button it drives ("Forward", "Reload" ...)
  int defaultKey = 0;
  std::vector<int> fixedKeys;  // also held, not rebindable (arrows for movement)
};

struct RebindResult {
  enum class Outcome { Done, UnknownAction, NotBindable, Reserved, Clash };
  Outcome outcome = Outcome::Done;
  std::string holder;   // Clash: the action that has the key
  std::string message;  // "" when done; else why, in English (windows put their own text)
  bool ok() const { return outcome == Outcome::Done; }
};

class KeyBindings {
 public:
  static const std::vector<BindingAction>& Actions();
  // Reads the stored keys (a stored key that is unknown or clashes falls back
  // to the default, with a warning) and hands them to Input.
  static void Load();
  // Done (and stored at once), or refused with the reason.
  static RebindResult Rebind(const std::string& action, int key);
  // Every action back on its default key (the stored keys are removed).
  static void ResetToDefaults();
  static int KeyOf(const std::string& action);
  // The action a key drives, "" for none.
  static std::string ActionOfKey(int key);
  // "W", "Space", "Left Shift", "F11", "Mouse Left" ...
  static std::string KeyName(int key);
  // Keys the menus and the window keep for themselves.
  static bool IsReserved(int key);
  static std::string StoreKey(const std::string& action) { return "KeyBinding." + action; }
};

}  // namespace eng
