/*
 * Declares widgets that hold their own interaction state and are driven by event handlers and
 * per-frame LateUpdate overrides. Button, Toggle, Slider and InputField inherit pointer and
 * selection state from Selectable and add events of their own. Toggle, Slider and InputField route
 * both their notifying and their silent setters through one private Set, so a value has a single
 * way in. EventTrigger stands apart: it derives from Component directly and passes each pointer
 * event on to the callbacks bound to it.
 */
#pragma once
// Interactive widgets: the Selectable base (interactable, colour tint on
// hover and press), Button, Toggle with ToggleGroup, Slider, InputField, and
// EventTrigger for binding pointer events to callbacks.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  // By default highlighted equals selected, and disabled has the same grey as pressed, so only its
  // alpha of 0.5 tells a disabled widget from a pressed one.
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // seconds of unscaled time
  };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  // The widget's own switch only. IsInteractable also takes the canvas groups above into account,
  // so ask that one before acting on input.
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // default: the Graphic on the same object

  // interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  // Holds while at least one id is left in the set: with pointers 0 and 1 both down, removing 0
  // still leaves the widget pressed.
  bool IsPressed() const { return !pointersDown_.empty(); }
  SelectionState currentSelectionState() const;
  void Select();

  // Toggle, Slider and InputField override several of the methods below. An override replaces the
  // base version, which then runs only if it is called explicitly.
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 protected:
  // Sets of ids rather than flags or counters, so several pointers can be tracked at once and
  // adding the same id twice changes nothing.
  std::set<int> pointersDown_, pointersInside_;
  bool hasSelection_ = false;
  Color currentTint_{1, 1, 1, 1};
  bool tintStarted_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  // What a click does: raises onClick when active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

// Named ahead because the two classes refer to each other: the group stores toggles and each
// toggle stores its group.
class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // Returned by value, so toggles can be switched or unregistered while walking the result without
  // disturbing toggles_. The pointers carry no ownership.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark: shown while on
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Differs from SetIsOnWithoutNotify only in the notify flag; use the silent one to mirror
  // outside state without calling listeners back.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  // Gives the group access to the private Set, with its choice of notifying or not, and to isOn_.
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  // Clamps before scaling: with a range of 10 to 20, 0.25 gives 12.5 and 1.5 gives 20. The result
  // then goes through SetValue, so Set is called with notify on.
  void SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(n))); }

  void Start() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  // Cleared while the drag is still only a possibility, so that fine adjustments need not cover a
  // threshold distance first.
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateDrag(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0.f;
};

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, Password };

  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;    // characters (not bytes); 0 for no limit
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  // A string rather than a char, since a mask character outside ASCII takes several bytes in
  // UTF-8.
  std::string asteriskChar = "*";
  // At 0.85 blinks per second one full cycle lasts about 1.18 seconds.
  float caretBlinkRate = 0.85f;  // blinks per second
  float caretWidth = 2.f;
  Color caretColor{0.2f, 0.2f, 0.2f, 1.f};
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  // A reference to the live string, which later edits change; copy it to keep the old value.
  const std::string& text() const { return text_; }
  // Malformed UTF-8 is repaired and text past characterLimit dropped.
  void SetText(const std::string& t) { Set(t, true); }
  void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
  size_t characterCount() const;
  int caretPosition() const { return caret_; }  // in characters
  void SetCaretPosition(int p);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;

 private:
  void Set(const std::string& t, bool notify);
  bool Insert(uint32_t cp);
  // Takes a character index, like caret_, not a byte offset into text_.
  void Erase(size_t charIndex);
  // Builds a new string and, being const, leaves text_ alone, so what is shown can differ from
  // what text() returns.
  std::string DisplayText() const;
  void UpdateCaret();
  int CaretFromPoint(Vec2 screen);

  std::string text_;
  std::string original_;  // text when editing began (Escape restores it)
  // Counted in characters, while text_ is indexed in bytes, so it must be converted before use as
  // an offset: after a leading two-byte character, caret 1 means byte 2.
  int caret_ = 0;
  bool focused_ = false;
  float blinkStart_ = 0;
  Ref<GameObject> caretObject_;
};

// Pointer events bound to callbacks, for objects with no handler class of their own.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
 public:
  // The argument is a reference, so callbacks work on the sender's event data rather than a copy,
  // and can change it.
  UiEvent<PointerEventData&> onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onPointerClick, onBeginDrag,
      onDrag, onEndDrag, onDrop;

  void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Invoke(e); }
  void OnPointerExit(PointerEventData& e) override { onPointerExit.Invoke(e); }
  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
  void OnDrop(PointerEventData& e) override { onDrop.Invoke(e); }
};

}  // namespace eng
