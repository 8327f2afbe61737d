/*
 * Implements the interactive controls: a shared base that turns pointer and selection events into
 * a visual state, and button, toggle, slider and text field on top of it. The event handlers only
 * record pointers and selection; LateUpdate derives the state from them and fades the target
 * graphic's tint. Subclasses that override a base handler call it as well, or they would lose the
 * tint or the clean-up. Values go through Set methods that return early when nothing changes and
 * store the new value before calling listeners. Toggles in a group switch each other off through
 * the ToggleGroup.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {
bool IsLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }

// Alpha is scaled too, so a multiplier below 1 also makes the graphic more transparent.
Color Scale(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }
}  // namespace

// ---- Selectable -------------------------------------------------------------

void Selectable::Awake() {
  RectTransform::Of(gameObject());
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable && ResolveGroups(gameObject()).interactable; }

// The order of the tests is the priority. Pressed also needs a pointer inside, so a press dragged
// off the control falls through to Selected or Normal.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed() && !pointersInside_.empty()) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (!pointersInside_.empty()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

// Forgets pointers and selection, as a control disabled in mid-press would otherwise still look
// pressed when enabled again. Clearing tintStarted_ makes the first tint after that jump to its
// target instead of fading from an old colour.
void Selectable::OnDisable() {
  pointersDown_.clear();
  pointersInside_.clear();
  hasSelection_ = false;
  if (Graphic* g = targetGraphic.get()) g->SetTint(Color::White());
  tintStarted_ = false;
}

void Selectable::LateUpdate() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color target = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: target = colors.normalColor; break;
    case SelectionState::Highlighted: target = colors.highlightedColor; break;
    case SelectionState::Pressed: target = colors.pressedColor; break;
    case SelectionState::Selected: target = colors.selectedColor; break;
    case SelectionState::Disabled: target = colors.disabledColor; break;
  }
  target = Scale(target, colors.colorMultiplier);
  if (!tintStarted_ || colors.fadeDuration <= 0) {
    currentTint_ = target;
    tintStarted_ = true;
  } else {
    // Covers a share of the remaining distance each frame, so the fade slows towards the end: with
    // a duration of 0.1 and frames of 0.02 s, t is 0.2 and about a third is left after five
    // frames. Unscaled time keeps it running while the game is paused.
    float t = Clamp01(Time::unscaledDeltaTime() / colors.fadeDuration);
    currentTint_ = {Lerp(currentTint_.r, target.r, t), Lerp(currentTint_.g, target.g, t),
                    Lerp(currentTint_.b, target.b, t), Lerp(currentTint_.a, target.a, t)};
  }
  g->SetTint(currentTint_);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsLeft(e)) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable; the state still reads Disabled, because that is tested
  // first.
  pointersDown_.insert(e.pointerId);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (IsLeft(e)) pointersDown_.erase(e.pointerId);
}

// Kept by pointer id, so one finger leaving does not end the highlight while another is still
// inside.
void Selectable::OnPointerEnter(PointerEventData& e) { pointersInside_.insert(e.pointerId); }
void Selectable::OnPointerExit(PointerEventData& e) { pointersInside_.erase(e.pointerId); }
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

// ---- Button -----------------------------------------------------------------

void Button::Press() {
  // Checked here and not in the click handler, because the menu focus calls Press directly.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (IsLeft(e)) Press();
}

// ---- Toggle -----------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* t) {
  // SetGroup and OnEnable may both register the same toggle; it is listed once.
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also sweeps out entries whose toggle no longer exists.
  toggles_.erase(
      std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
      toggles_.end());
}

// The caller must have marked `on` as on already: a group that keeps one on lets the others go off
// only because it finds this one. The list is copied since callbacks may register or unregister
// toggles during the loop.
void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.get(); t && t != on && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
  return out;
}

// Lifts the keep-one-on rule for the duration, as Toggle::Set would otherwise refuse to switch off
// the last one.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.get()) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  // An inactive toggle is only remembered as belonging to the group; OnEnable registers it later.
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    // A toggle that arrives switched on wins over the one that was on before.
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  // While disabled it neither counts as the group's active toggle nor gets switched off by it.
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  // The last toggle of a group that must keep one on stays on.
  if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff) {
    // When another toggle takes over, it has set its own isOn_ before notifying the group, so it
    // is found here and this one may go off.
    bool other = false;
    for (Toggle* t : g->ActiveToggles()) other = other || t != this;
    if (!other) return;
  }
  // Must come before NotifyToggleOn, which relies on it. The other toggles' callbacks then run
  // before this one's.
  isOn_ = on;
  if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn_);
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // Brings the mark in line when the graphic was assigned or switched elsewhere, without passing
  // through Set.
  if (Graphic* gr = graphic.get(); gr && gr->enabled() != isOn_) gr->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (!IsLeft(e) || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// ---- Slider -----------------------------------------------------------------

float Slider::ClampValue(float v) const {
  // The limits may be given in either order. NaN becomes the lower one, since it would never equal
  // value_ and would notify on each call.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range has no position to compute; 0 avoids dividing by zero.
  if (std::abs(maxValue - minValue) < 1e-9f) return 0.f;
  return InverseLerp(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  if (v == value_) return;
  value_ = v;
  // The visuals are moved first, so listeners already see the new position.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::Start() {
  // Clamps a value stored before the start, without notifying.
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // Repeated each frame because the limits, the direction and the rects can change without going
  // through Set.
  UpdateVisuals();
}

// Moves only the anchors. For a value of 3 in 0 to 10, the fill spans 0 to 0.3 left to right, or
// 0.7 to 1 when reversed; the handle's two anchors meet at 0.3 or 0.7 on that axis and stretch
// across the other.
void Slider::UpdateVisuals() {
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  float n = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    Vec2 mn(0), mx(1);
    if (reverse)
      mn[axis] = 1.f - n;
    else
      mx[axis] = n;
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    Vec2 mn(0), mx(1);
    mn[axis] = mx[axis] = reverse ? 1.f - n : n;
    h->anchorMin = mn;
    h->anchorMax = mx;
  }
}

// Measures in the parent of the handle, else of the fill, because their anchors are fractions of
// that rectangle. The slider's own rectangle is the last resort.
void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get(); h && h->transform()->parent())
    area = h->transform()->parent()->gameObject()->GetComponent<RectTransform>();
  if (!area) {
    if (RectTransform* f = fillRect.get(); f && f->transform()->parent())
      area = f->transform()->parent()->gameObject()->GetComponent<RectTransform>();
  }
  if (!area) area = GetComponent<RectTransform>();
  Vec2 local;
  if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
  Rect r = area->rect();
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (r.size()[axis] <= 0) return;
  // Local coordinates start at the pivot, so the lower edge is subtracted first: in a rectangle
  // from -100 to 100, a local 20 gives 120 / 200 = 0.6, or 0.4 when reversed.
  float n = Clamp01((local[axis] - r.min()[axis]) / r.size()[axis]);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1.f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsLeft(e) && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsLeft(e) && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

// ---- InputField -------------------------------------------------------------

size_t InputField::characterCount() const { return utf8::Count(text_); }

// The caret counts characters, not bytes; utf8::OffsetOf turns it into a byte offset where the
// string is touched.
void InputField::SetCaretPosition(int p) { caret_ = std::clamp(p, 0, static_cast<int>(characterCount())); }

void InputField::Set(const std::string& t, bool notify) {
  std::string s = utf8::IsValid(t) ? t : utf8::Sanitize(t);
  if (s.size() != t.size() || s != t)
    Log::Warning(Str("InputField ", gameObject()->path(), ": text is not valid UTF-8; bad bytes replaced"));
  if (characterLimit > 0 && utf8::Count(s) > static_cast<size_t>(characterLimit))
    s = std::string(utf8::Truncate(s, static_cast<size_t>(characterLimit)));
  if (s == text_) return;
  text_ = std::move(s);
  // Shorter text may leave the caret past the end, so it is pulled back before listeners run.
  caret_ = std::min(caret_, static_cast<int>(characterCount()));
  if (notify) onValueChanged.Invoke(text_);
}

// Adds one character at the caret and tells whether it did. It does not notify; the caller does so
// once for a whole event. Control characters, line breaks among them, are refused.
bool InputField::Insert(uint32_t cp) {
  if (readOnly || cp < 0x20 || cp == 0x7F) return false;
  if (contentType == ContentType::IntegerNumber) {
    bool digit = cp >= '0' && cp <= '9';
    bool sign = cp == '-' && caret_ == 0 && (text_.empty() || text_[0] != '-');
    if (!digit && !sign) return false;
  }
  // A limit of zero or less means no limit.
  if (characterLimit > 0 && characterCount() >= static_cast<size_t>(characterLimit)) return false;
  std::string add;
  utf8::Append(add, cp);
  text_.insert(utf8::OffsetOf(text_, static_cast<size_t>(caret_)), add);
  ++caret_;
  return true;
}

// Removes all bytes of one character. The caret is left to the caller, since Backspace moves it
// and Delete does not.
void InputField::Erase(size_t charIndex) {
  size_t from = utf8::OffsetOf(text_, charIndex);
  size_t to = utf8::OffsetOf(text_, charIndex + 1);
  if (from < to) text_.erase(from, to - from);
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  // Set before the selection below, which can come back here through OnSelect and must then find
  // the field already focused.
  focused_ = true;
  // Kept for Escape.
  original_ = text_;
  caret_ = static_cast<int>(characterCount());
  blinkStart_ = Time::unscaledTime();
  Input::SetTextInputRequested(true);
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() != gameObject()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a second call, as when deselecting already ended the edit, returns early and
  // onEndEdit fires once.
  focused_ = false;
  Input::SetTextInputRequested(false);
  if (GameObject* c = caretObject_.get()) c->SetActive(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  Selectable::OnDeselect(e);
  DeactivateInputField();
}

void InputField::OnDisable() {
  // Ends the edit before the base clears its state, so the text input request is withdrawn and
  // onEndEdit still fires.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (!IsLeft(e) || !IsInteractable()) return;
  ActivateInputField();
  if (focused_) {
    SetCaretPosition(CaretFromPoint(e.position));
    blinkStart_ = Time::unscaledTime();
  }
}

int InputField::CaretFromPoint(Vec2 screen) {
  Text* t = textComponent.get();
  // Behind a password the text component shows asterisks, which byte offsets of text_ do not fit,
  // so the caret goes to the end.
  if (!t || contentType == ContentType::Password) return static_cast<int>(characterCount());
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, local))
    return static_cast<int>(characterCount());
  int best = 0;
  float bestDist = 1e30f;
  size_t n = characterCount();
  // Runs to n inclusive: the place after the last character is a caret position too.
  for (size_t i = 0; i <= n; ++i) {
    Text::CaretSpot s = t->CaretPosition(utf8::OffsetOf(text_, i));
    float dy = local.y > s.top ? local.y - s.top : (local.y < s.bottom ? s.bottom - local.y : 0.f);
    float d = std::abs(local.x - s.x) + dy * 4.f;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void InputField::OnUpdateSelected(BaseEventData&) {
  if (!focused_) return;
  EventSystem* es = EventSystem::current();
  for (const TextInputEvent& ev : Input::textEvents()) {
    bool changed = false;
    if (ev.key == 0) {
      std::string s = utf8::Sanitize(ev.text);
      // Decode advances i. Insert stands to the left of ||, so it runs for each character even
      // after one was accepted.
      for (size_t i = 0; i < s.size();) changed = Insert(utf8::Decode(s, i)) || changed;
    } else if (ev.key == Key::Backspace) {
      if (!readOnly && caret_ > 0) {
        Erase(static_cast<size_t>(caret_ - 1));
        --caret_;
        changed = true;
      }
    } else if (ev.key == Key::Delete) {
      if (!readOnly && caret_ < static_cast<int>(characterCount())) {
        Erase(static_cast<size_t>(caret_));
        changed = true;
      }
    } else if (ev.key == Key::Left) {
      SetCaretPosition(caret_ - 1);
    } else if (ev.key == Key::Right) {
      SetCaretPosition(caret_ + 1);
    } else if (ev.key == Key::Home) {
      caret_ = 0;
    } else if (ev.key == Key::End) {
      caret_ = static_cast<int>(characterCount());
    } else if (ev.key == Key::Return || ev.key == Key::KeypadEnter) {
      // Deselecting normally ends the edit through OnDeselect; the direct call covers a missing
      // EventSystem. The remaining events of this frame are dropped.
      if (es) es->SetSelectedGameObject(nullptr);
      DeactivateInputField();
      return;
    } else if (ev.key == Key::Escape) {
      // Escape gives the text back as it was when editing began.
      bool differs = text_ != original_;
      text_ = original_;
      caret_ = std::min(caret_, static_cast<int>(characterCount()));
      // Listeners hear of the restored text first, then onEndEdit receives the same text.
      if (differs) onValueChanged.Invoke(text_);
      if (es) es->SetSelectedGameObject(nullptr);
      DeactivateInputField();
      return;
    }
    if (changed) {
      blinkStart_ = Time::unscaledTime();
      onValueChanged.Invoke(text_);
    }
  }
}

std::string InputField::DisplayText() const {
  if (contentType != ContentType::Password) return text_;
  std::string out;
  for (size_t i = 0, n = characterCount(); i < n; ++i) out += asteriskChar;
  return out;
}

void InputField::UpdateCaret() {
  Text* t = textComponent.get();
  if (!focused_ || !t) {
    if (GameObject* c = caretObject_.get()) c->SetActive(false);
    return;
  }
  GameObject* c = caretObject_.get();
  if (!c) {
    c = world()->CreateObject("Caret", t->gameObject());
    auto* img = c->AddComponent<Image>();
    img->raycastTarget = false;
    caretObject_ = c;
  }
  float period = caretBlinkRate > 0 ? 1.f / caretBlinkRate : 0.f;
  // With a rate of 2 the period is 0.5 s and the caret shows for the first 0.25 s of it. A rate of
  // zero or less keeps it steady. Resetting blinkStart_ makes it visible at once after typing.
  bool visible = period <= 0 || std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
  c->SetActive(visible);
  if (!visible) return;
  std::string shown = DisplayText();
  size_t charIndex = static_cast<size_t>(caret_);
  // A mask string may be longer than one byte, so the offset is the caret times its size: caret 3
  // with a two-byte mask gives 6.
  size_t byte =
      contentType == ContentType::Password ? charIndex * asteriskChar.size() : utf8::OffsetOf(shown, charIndex);
  Text::CaretSpot spot = t->CaretPosition(byte);
  auto* rt = RectTransform::Of(c);
  Rect tr = t->rectTransform()->rect();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {caretWidth, std::max(1.f, spot.top - spot.bottom)};
  // The spot is measured from the text's pivot but the caret is anchored to the centre, so the
  // centre is subtracted: in a rectangle from 0 to 200, a spot at x 30 becomes -70.
  rt->anchoredPosition = Vec2(spot.x, (spot.top + spot.bottom) * 0.5f) - tr.center();
  if (auto* img = c->GetComponent<Image>()) img->color = caretColor;
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (Text* t = textComponent.get()) {
    std::string shown = DisplayText();
    // text_ is the source: anything written straight into the text component is replaced here.
    // This comes before UpdateCaret so the caret is placed on the current text.
    if (t->text != shown) t->text = std::move(shown);
  }
  if (Graphic* p = placeholder.get()) {
    bool show = text_.empty();
    if (p->enabled() != show) p->SetEnabled(show);
  }
  UpdateCaret();
}

}  // namespace eng
