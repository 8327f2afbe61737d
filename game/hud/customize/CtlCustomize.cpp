/*
 * Loads, applies and saves the player's layout of the match controls. Awake merges the designer
 * records with the stored values into one list; editor handles keep pointers into that list, while
 * live controls look their record up by id each time. Dragging or scaling a handle changes just
 * the handle until SaveCustom copies it into the records and the archive. The event raised after
 * that makes the enabled handles and live controls read the records again. The store has to be
 * awake before a live control's Awake, or that control keeps its scene layout until the next save.
 */
#include "game/hud/customize/CtlCustomize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<CtlCustomize> CtlCustomize::Instance;

namespace {
// Needs at least two elements, otherwise the whole default is returned. A missing third keeps its
// default, so [120, -40] with a default of 0 becomes (120, -40, 0); elements past the third are
// ignored.
eng::Vec3 ReadVec3(const eng::Json& j, eng::Vec3 def) {
  if (!j.isArray() || j.size() < 2) return def;
  eng::Vec3 v = def;
  for (size_t i = 0; i < 3 && i < j.size(); ++i) v[static_cast<int>(i)] = j[i].asFloat(def[static_cast<int>(i)]);
  return v;
}

bool Finite(float v) { return std::isfinite(v); }
}  // namespace

// Each failure gives an empty list instead of an error; SetSizeAndPosition then finds no record
// and leaves the controls untouched.
std::vector<CtlCustomizeDataRecord> CtlCustomize::ReadRecords() {
  std::vector<CtlCustomizeDataRecord> out;
  std::string text, why;
  if (!eng::Content::ReadFile(eng::Content::ResolveFile(kRecordsFile), text, &why)) {
    eng::Log::Warning(std::string("CtlCustomize: no control layout records (") + kRecordsFile + "): " + why);
    return out;
  }
  eng::JsonError err;
  std::optional<eng::Json> doc = eng::Json::Parse(text, &err, eng::Resources::ContentJsonOptions());
  if (!doc || !(*doc)["records"].isArray()) {
    eng::Log::Warning(std::string("CtlCustomize: ") + kRecordsFile +
                      " is not a list of records; the controls keep their scene layout");
    return out;
  }
  const eng::Json& list = (*doc)["records"];
  for (size_t i = 0; i < list.size(); ++i) {
    const eng::Json& r = list[i];
    // The id is the key for both the lookup and the stored values, so an entry without a numeric
    // one is unusable and is skipped.
    if (!r["Id"].isNumber()) continue;
    CtlCustomizeDataRecord rec;
    rec.Id = static_cast<int>(r["Id"].asFloat(0));
    rec.name = r["name"].isString() ? r["name"].asString() : std::string();
    rec.DefaultPosition = ReadVec3(r["DefaultPosition"], eng::Vec3(0));
    rec.DefaultScale = ReadVec3(r["DefaultScale"], eng::Vec3(1));
    // SX, SY and SZ hold the base scale that LocalScale() returns; the player's factor is kept
    // apart in `Scale`.
    rec.SX = rec.DefaultScale.x;
    rec.SY = rec.DefaultScale.y;
    rec.SZ = rec.DefaultScale.z;
    out.push_back(rec);
  }
  return out;
}

void CtlCustomize::Awake() {
  // A live store in another world does not count: this one then replaces it as `Instance`.
  if (CtlCustomize* live = Instance.get(); live && live != this && live->world() == world()) {
    _passive = true;  // the world's layout store is already there
    return;
  }
  Instance = this;
  Load();
}

void CtlCustomize::OnDestroy() {
  // Destroying a passive or replaced store must not take `Instance` away from the active one.
  if (Instance.get() == this) Instance = {};
}

void CtlCustomize::Load() {
  CtlCustomizeDataList = ReadRecords();
  ArchiveData& archive = ArchiveData::GetInstance();
  const bool stored = eng::Prefs::GetInt(kFlagKey, 0) == 1;
  for (CtlCustomizeDataRecord& r : CtlCustomizeDataList) {
    if (stored) {
      r.PX = archive.GetCustomButtonSize(r.Id, "PX");
      r.PY = archive.GetCustomButtonSize(r.Id, "PY");
      r.PZ = archive.GetCustomButtonSize(r.Id, "PZ");
      r.Scale = archive.GetCustomButtonSize(r.Id, "Scale");
      // The three axes stand or fall together: if PX alone is not finite, a valid PY is dropped as
      // well, so the control lands on its designer position and not on a mix of the two.
      if (!Finite(r.PX) || !Finite(r.PY) || !Finite(r.PZ)) {
        eng::Log::Warning("CtlCustomize: a stored position of control " + std::to_string(r.Id) +
                          " is not a number; its default is used");
        r.PX = r.DefaultPosition.x;
        r.PY = r.DefaultPosition.y;
        r.PZ = r.DefaultPosition.z;
      }
      // A scale of 0 or less (a save cut short, a damaged value) would hide the control.
      if (!Finite(r.Scale) || r.Scale <= 0.f) r.Scale = r.DefaultScale.x > 0.f ? r.DefaultScale.x : 1.f;
    } else {
      r.PX = r.DefaultPosition.x;
      r.PY = r.DefaultPosition.y;
      r.PZ = r.DefaultPosition.z;
      r.Scale = r.DefaultScale.x > 0.f ? r.DefaultScale.x : 1.f;
    }
  }
  // Values repaired above are not written back. They are repaired again at each load until
  // SaveCustom stores that control.
  if (!stored) {
    // The values first, the flag last: a stop in between leaves the flag unset and the next
    // start writes the defaults again instead of reading zeros.
    ArchiveData::Transaction first;
    for (const CtlCustomizeDataRecord& r : CtlCustomizeDataList) {
      archive.SetCustomButtonSize(r.Id, "PX", r.PX);
      archive.SetCustomButtonSize(r.Id, "PY", r.PY);
      archive.SetCustomButtonSize(r.Id, "PZ", r.PZ);
      archive.SetCustomButtonSize(r.Id, "Scale", r.Scale);
    }
    eng::Prefs::SetInt(kFlagKey, 1);
  }
}

// The first record wins if an id occurs twice. The pointer leads into `CtlCustomizeDataList`, so
// it is valid only until Load replaces the list; handles fetch it anew in Initialize.
CtlCustomizeDataRecord* CtlCustomize::GetCustomRecord(int id) {
  for (CtlCustomizeDataRecord& r : CtlCustomizeDataList)
    if (r.Id == id) return &r;
  return nullptr;
}

void CtlCustomize::SaveCustom(const std::vector<UICtlCustomizeItemBase*>& customizeItems) {
  ArchiveData& archive = ArchiveData::GetInstance();
  {
    // The inner block ends the transaction before the event is raised, so listeners run after the
    // whole layout has been written.
    ArchiveData::Transaction save;
    for (UICtlCustomizeItemBase* item : customizeItems) {
      // A null item, or one without a record or a RectTransform, is passed over and the others are
      // still saved.
      if (!item) continue;
      CtlCustomizeDataRecord* r = GetCustomRecord(item->id);
      eng::RectTransform* rt = item->rectTransform.get();
      if (!r || !rt) continue;
      r->PX = rt->anchoredPosition.x;
      r->PY = rt->anchoredPosition.y;
      // The player's factor, not the local scale: that is base × factor and would compound.
      r->Scale = item->Scale();
      archive.SetCustomButtonSize(r->Id, "PX", r->PX);
      archive.SetCustomButtonSize(r->Id, "PY", r->PY);
      // Handles move in x and y only, so PZ is the record's own value, written along to keep the
      // stored set complete.
      archive.SetCustomButtonSize(r->Id, "PZ", r->PZ);
      archive.SetCustomButtonSize(r->Id, "Scale", r->Scale);
    }
    // Without the flag the next Load would ignore these values and write the defaults over them.
    eng::Prefs::SetInt(kFlagKey, 1);
  }
  Events().TriggerEvent(EventStringEnum::OnCustomConfigSaved);
}

bool CtlCustomize::SetSizeAndPosition(int id, eng::RectTransform* rectTransform) {
  const CtlCustomizeDataRecord* r = GetCustomRecord(id);
  if (!r || !rectTransform) return false;
  rectTransform->anchoredPosition = eng::Vec2(r->PX, r->PY);
  // A base of 0.5 with a factor of 1.2 shows the control at 0.6. The scale is set outright, so
  // applying it repeatedly gives the same size.
  rectTransform->SetLocalScale(r->LocalScale() * r->Scale);
  return true;
}

// --- editor handles -------------------------------------------------------

void UICtlCustomizeItemBase::SetScale(float v) {
  // Besides saving work, this stops a listener that sets the same factor again from starting an
  // endless round of notifications.
  if (v == scale_) return;
  scale_ = v;
  // Scales from the base, not from the current size: with a base of 2, a factor of 1.5 gives 3 and
  // a following 0.5 gives 1, not 1.5.
  if (eng::RectTransform* rt = rectTransform.get()) rt->SetLocalScale(defaultLocalScale * v);
  InvokePosOrScaleUpdate();
}

void UICtlCustomizeItemBase::OnEnable() {
  rectTransform = GetComponent<eng::RectTransform>();
  // Serves as the base when Initialize finds no record; otherwise the record's base scale replaces
  // it.
  if (eng::RectTransform* rt = rectTransform.get()) defaultLocalScale = rt->localScale();
  Events().AddEventListener(EventStringEnum::OnCustomConfigSaved, this, &UICtlCustomizeItemBase::OnConfigSaved);
  Initialize();
}

void UICtlCustomizeItemBase::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnCustomConfigSaved, this, &UICtlCustomizeItemBase::OnConfigSaved);
}

// Also runs after each save, and puts the handle back on its record, so a move or size that was
// not part of the save is lost. Without a store or record the handle stays as it is.
void UICtlCustomizeItemBase::Initialize() {
  CtlCustomize* store = CtlCustomize::Instance.get();
  customRecord = store ? store->GetCustomRecord(id) : nullptr;
  if (!customRecord) return;
  defaultLocalScale = customRecord->LocalScale();
  SetPositionAndScale(customRecord, false);
}

// Changes the handle alone, not the record, and does not notify the listeners;
// InvokePosOrScaleUpdate is a separate call.
void UICtlCustomizeItemBase::SetPositionAndScale(const CtlCustomizeDataRecord* record, bool isDefault) {
  eng::RectTransform* rt = rectTransform.get();
  if (!record || !rt) return;
  if (!isDefault) {
    rt->anchoredPosition = eng::Vec2(record->PX, record->PY);
    rt->SetLocalScale(record->LocalScale() * record->Scale);
    scale_ = record->Scale;
  } else {
    rt->anchoredPosition = eng::Vec2(record->DefaultPosition.x, record->DefaultPosition.y);
    rt->SetLocalScale(record->DefaultScale);
    // The default size is the base scale: the factor that goes with it is 1, so that the
    // slider, the label and a save after "default" agree with what is shown.
    scale_ = 1.f;
  }
}

int UICtlCustomizeItemBase::AddPosOrScaleListener(std::function<void(UICtlCustomizeItemBase*)> fn) {
  // Counts up before use, so the first id is 1 and 0 is never handed out. Ids of removed listeners
  // are not used again.
  OnPosOrScaleUpdated.push_back({++nextListener_, std::move(fn)});
  return nextListener_;
}

void UICtlCustomizeItemBase::RemovePosOrScaleListener(int idValue) {
  std::erase_if(OnPosOrScaleUpdated, [idValue](const auto& p) { return p.first == idValue; });
}

void UICtlCustomizeItemBase::InvokePosOrScaleUpdate() {
  // Iterating over a copy lets a listener add or remove listeners during the call. One removed in
  // this round may still be called once more.
  auto copy = OnPosOrScaleUpdated;
  for (auto& [n, fn] : copy)
    if (fn) fn(this);
}

void UICtlCustomizeItem::OnPointerClick(eng::PointerEventData&) {
  if (OnPointClicked) OnPointClicked(this);
}

void UICtlCustomizeItem::OnBeginDrag(eng::PointerEventData&) {
  // Selects first: OnBeginDragE carries no item, so the panel must already know which handle is
  // being dragged.
  if (OnPointClicked) OnPointClicked(this);
  if (OnBeginDragE) OnBeginDragE();
}

void UICtlCustomizeItem::OnDrag(eng::PointerEventData& e) {
  eng::RectTransform* rt = rectTransform.get();
  if (!rt) return;
  // Deltas are screen pixels; the handle lives in canvas units.
  float factor = 1.f;
  // At a root canvas scale of 2, a drag of 30 pixels moves the handle 15 units. Without a canvas
  // or with a scale of 0 the factor stays 1, which avoids a division by zero.
  if (eng::Canvas* c = GetComponentInParent<eng::Canvas>())
    if (eng::Canvas* root = c->rootCanvas(); root && root->scaleFactor() > 0.f) factor = root->scaleFactor();
  rt->anchoredPosition += e.delta / factor;
  InvokePosOrScaleUpdate();
}

void UICtlCustomizeItem::OnEndDrag(eng::PointerEventData&) {
  // The drop callback comes first, so listeners see the position as it stands after it.
  if (OnDropE) OnDropE();
  InvokePosOrScaleUpdate();
}

// --- live controls ----------------------------------------------------------

void UICtlCustomzeItemInGame::Awake() {
  if (!RecT) RecT = GetComponent<eng::RectTransform>();
  Apply();
}

void UICtlCustomzeItemInGame::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnCustomConfigSaved, this, &UICtlCustomzeItemInGame::OnConfigSaved);
}

void UICtlCustomzeItemInGame::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnCustomConfigSaved, this, &UICtlCustomzeItemInGame::OnConfigSaved);
}

void UICtlCustomzeItemInGame::Apply() {
  // The result is ignored on purpose of the lookup failing quietly: with no store, record or
  // RectTransform the control keeps its current layout.
  if (CtlCustomize* store = CtlCustomize::Instance.get()) store->SetSizeAndPosition(id, RecT.get());
}

void CtlCustomize::Reflect(eng::ComponentRegistry& r) { r.Register<CtlCustomize>("CtlCustomize"); }

// `id` ties a handle to its record and is the one field templates set; the transform, record and
// scale are filled in at run time.
void UICtlCustomizeItem::Reflect(eng::ComponentRegistry& r) {
  r.Register<UICtlCustomizeItem>("UICtlCustomizeItem").Field("id", &UICtlCustomizeItem::id);
}

void UICtlCustomzeItemInGame::Reflect(eng::ComponentRegistry& r) {
  r.Register<UICtlCustomzeItemInGame>("UICtlCustomzeItemInGame").Field("id", &UICtlCustomzeItemInGame::id);
}

}  // namespace outbreak
