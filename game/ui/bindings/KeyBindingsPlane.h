#pragma once
// The key bindings window: every desktop action with its key. Click (or
// focus and press Enter on) a key, then press the new one: it is stored at
// once; a key another action has, or one the menus keep, is refused with a
// message in the player's language. Escape while waiting keeps the old key;
// otherwise it closes the window.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
}  // namespace eng

namespace outbreak {

class KeyBindingsPlane : public UIBaseWindow {
 public:
  std::string rowTemplate = "UIInterface/KeyBindingsRow";
  // Rows of the two columns.
  static constexpr int kRowsPerColumn = 7;

  void Awake() override;
  void Update() override;

  // The action waiting for its new key, "" when none.
  const std::string& waitingFor() const { return waiting_; }
  void StartRebinding(const std::string& action);
  // The key pressed while waiting (Escape cancels); exposed for tests.
  void OnKeyPressed(int key);
  void ResetToDefaults();
  std::string message() const;
  // The text shown on an action's key button.
  std::string KeyText(const std::string& action) const;

 private:
  struct Row {
    std::string action;
    eng::Ref<eng::Text> label;
    eng::Ref<eng::Text> key;
    eng::Ref<eng::Button> button;
  };
  void BuildRows();
  void Refresh();
  void SetMessage(const std::string& text);
  Row* FindRow(const std::string& action);
  static int KeyPressedThisFrame();

  std::vector<Row> rows_;
  eng::Ref<eng::Text> message_;
  eng::Ref<eng::Button> defaultsBtn_, closeBtn_;
  std::string waiting_;
  long waitingSince_ = -1;
};

void RegisterBindingsComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
