/*
 * Runs the layout editor as an enable/disable session around one selected handle, crtItem. Awake
 * fills in references and hooks up the slider and buttons; OnEnable connects every live handle to
 * this object and reloads it, and OnDisable undoes that and drops the selection. A click on a
 * handle sets crtItem, and from then on slider changes go to that handle, while its position or
 * scale events come back through UpdateEditorPosition to move the frame and slider. Save hands the
 * handles to the CtlCustomize store; Save and Cancel both end the session by deactivating the
 * object.
 */
#include "game/hud/customize/UICtlCustomize.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
// Walks depth first and adds a parent before its descendants, so handles nested at any depth are
// found, including handles inside other handles.
void CollectItems(eng::Transform* t, std::vector<eng::Ref<UICtlCustomizeItem>>& out) {
  for (eng::Transform* c : t->children()) {
    if (auto* item = c->gameObject()->GetComponent<UICtlCustomizeItem>()) out.emplace_back(item);
    CollectItems(c, out);
  }
}
}  // namespace

// Rounds to the nearest whole percent instead of truncating: 0.999 becomes 99.9, then "100%".
std::string UICtlCustomize::FormatPercent(float v) {
  return std::to_string(static_cast<int>(std::lround(v * 100.f))) + "%";
}

void UICtlCustomize::Awake() {
  // References that are already set are kept; the search by child name only fills the gaps. One
  // that is still not found stays empty, which is why the other methods test each reference before
  // use.
  if (ctlItems.empty()) CollectItems(transform(), ctlItems);
  if (!sizeScaleSlider) sizeScaleSlider = GameUtility::FindDeepChild<eng::Slider>(transform(), "SizeSlider");
  if (!slizeScaleValue) slizeScaleValue = GameUtility::FindDeepChild<eng::Text>(transform(), "SizeValue");
  if (!selectedTrans) selectedTrans = GameUtility::FindDeepChild<eng::RectTransform>(transform(), "Selected");
  if (!_btnSave) _btnSave = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Save");
  if (!_btnCancel) _btnCancel = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Cancel");
  if (!_btnDefault) _btnDefault = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Default");
  if (eng::Slider* s = sizeScaleSlider.get())
    s->onValueChanged.AddListener([this](float v) { OnScaleSliderValueChanged(v); });
  if (eng::Button* b = _btnSave.get()) b->onClick.AddListener([this] { Save(); });
  if (eng::Button* b = _btnCancel.get()) b->onClick.AddListener([this] { Cancel(); });
  if (eng::Button* b = _btnDefault.get()) b->onClick.AddListener([this] { SetDefault(); });
}

void UICtlCustomize::OnEnable() {
  // The callbacks capture this, so they are attached per session and OnDisable takes them off
  // again.
  for (eng::Ref<UICtlCustomizeItem>& ref : ctlItems) {
    UICtlCustomizeItem* item = ref.get();
    if (!item) continue;
    item->OnPointClicked = [this](UICtlCustomizeItem* it) { OnItemClicked(it); };
    item->OnBeginDragE = [this] {
      if (eng::Slider* s = sizeScaleSlider.get()) s->gameObject()->SetActive(false);
    };
    item->OnDropE = [this] {
      // The slider hidden at the start of a drag comes back only while a handle is selected, since
      // without one it would have nothing to size.
      if (eng::Slider* s = sizeScaleSlider.get(); s && crtItem) s->gameObject()->SetActive(true);
    };
    // The listener is in place before Initialize runs. Any event raised by that reload is harmless
    // while crtItem is empty, because UpdateEditorPosition then returns early.
    _listeners.push_back(item->AddPosOrScaleListener([this](UICtlCustomizeItemBase*) { UpdateEditorPosition(); }));
    // Handles reload from the records each time the editor opens (a cancelled edit is gone).
    item->Initialize();
  }
  ShowSelection(false);
}

void UICtlCustomize::OnDisable() {
  size_t n = 0;
  for (eng::Ref<UICtlCustomizeItem>& ref : ctlItems) {
    UICtlCustomizeItem* item = ref.get();
    if (!item) continue;
    item->OnPointClicked = nullptr;
    item->OnBeginDragE = nullptr;
    item->OnDropE = nullptr;
    if (n < _listeners.size()) item->RemovePosOrScaleListener(_listeners[n]);
    ++n;
  }
  _listeners.clear();
  ShowSelection(false);
  crtItem = {};
}

void UICtlCustomize::ShowSelection(bool on) {
  if (eng::RectTransform* f = selectedTrans.get()) f->gameObject()->SetActive(on);
  if (eng::Slider* s = sizeScaleSlider.get()) s->gameObject()->SetActive(on);
}

void UICtlCustomize::Show() { gameObject()->SetActive(true); }

void UICtlCustomize::OnItemClicked(UICtlCustomizeItem* item) {
  if (!item) return;
  // Must be set before UpdateEditorPosition, which reads the handle from crtItem and not from a
  // parameter.
  crtItem = item;
  ShowSelection(true);
  // Set without notification, otherwise loading the handle's scale into the slider would call
  // OnScaleSliderValueChanged and write it back to the handle.
  if (eng::Slider* s = sizeScaleSlider.get()) s->SetValueWithoutNotify(item->Scale());
  if (eng::Text* t = slizeScaleValue.get()) t->text = FormatPercent(item->Scale());
  UpdateEditorPosition();
}

void UICtlCustomize::UpdateEditorPosition() {
  UICtlCustomizeItem* item = crtItem.get();
  eng::RectTransform* h = item ? item->rectTransform.get() : nullptr;
  if (!h) return;
  const eng::Vec3 hs = h->localScale();
  // The frame copies the handle's whole layout, pivot and scale included, so it covers the handle
  // without any conversion of coordinates. This relies on both being laid out against equivalent
  // parent rectangles.
  if (eng::RectTransform* f = selectedTrans.get()) {
    f->anchorMin = h->anchorMin;
    f->anchorMax = h->anchorMax;
    f->pivot = h->pivot;
    f->anchoredPosition = h->anchoredPosition;
    f->sizeDelta = h->sizeDelta;
    f->SetLocalScale(hs);
  }
  if (eng::Slider* s = sizeScaleSlider.get()) {
    if (auto* srt = s->GetComponent<eng::RectTransform>()) {
      srt->anchorMin = h->anchorMin;
      srt->anchorMax = h->anchorMax;
      srt->pivot = h->pivot;
      const float hh = h->rect().height;
      // Puts the slider's lower edge on the handle's scaled top edge. With pivot 0.5, height 100
      // and scale 1.2 the top lies 60 above the handle's position; a slider 40 high with pivot 0.5
      // adds 20, giving an offset of 80.
      srt->anchoredPosition = eng::Vec2(h->anchoredPosition.x, h->anchoredPosition.y + (1.f - h->pivot.y) * hh * hs.y +
                                                                   srt->rect().height * srt->pivot.y);
    }
  }
}

// Without a selection only the percentage text changes.
void UICtlCustomize::OnScaleSliderValueChanged(float v) {
  if (UICtlCustomizeItem* item = crtItem.get()) item->SetScale(v);
  if (eng::Text* t = slizeScaleValue.get()) t->text = FormatPercent(v);
}

void UICtlCustomize::SetDefault() {
  for (eng::Ref<UICtlCustomizeItem>& ref : ctlItems)
    if (UICtlCustomizeItem* item = ref.get()) item->SetDefault();
  // Every handle was reset above, but the frame, slider and text show just the selected one, so
  // they are refreshed from it here.
  if (UICtlCustomizeItem* item = crtItem.get()) {
    UpdateEditorPosition();
    if (eng::Slider* s = sizeScaleSlider.get()) s->SetValueWithoutNotify(item->Scale());
    if (eng::Text* t = slizeScaleValue.get()) t->text = FormatPercent(item->Scale());
  }
}

void UICtlCustomize::Save() {
  // Destroyed handles are skipped, so the store receives no null pointers.
  std::vector<UICtlCustomizeItemBase*> items;
  for (eng::Ref<UICtlCustomizeItem>& ref : ctlItems)
    if (UICtlCustomizeItem* item = ref.get()) items.push_back(item);
  if (CtlCustomize* store = CtlCustomize::Instance.get()) store->SaveCustom(items);
  gameObject()->SetActive(false);
}

void UICtlCustomize::Cancel() { gameObject()->SetActive(false); }

void UICtlCustomize::Reflect(eng::ComponentRegistry& r) {
  // Only these three references can come from data under these exact strings; the handles and
  // buttons are not registered and are found in Awake.
  r.Register<UICtlCustomize>("UICtlCustomize")
      .Field("sizeScaleSlider", &UICtlCustomize::sizeScaleSlider)
      .Field("slizeScaleValue", &UICtlCustomize::slizeScaleValue)
      .Field("selectedTrans", &UICtlCustomize::selectedTrans);
}

}  // namespace outbreak
