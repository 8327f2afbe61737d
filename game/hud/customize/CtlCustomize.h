#pragma once
// The player's layout of the on-screen match controls.
//
// `CtlCustomize` (the layout store) reads one record per customisable control from
// content/data/CtlCustomize.json (its id, designer position and base scale), takes the
// player's values from the store ("Custom<id>PX", "PY", "PZ", "Scale"; "HasCustomButtonSize"
// is 1 once they were written) and saves them. After each save it raises OnCustomConfigSaved
// on the bus; the live controls (`UICtlCustomzeItemInGame`) and the editor's handles re-apply.
// One store per world: the first one awake is `Instance`, any later one stays passive.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace eng {
class ComponentRegistry;
class RectTransform;
}  // namespace eng

namespace outbreak {

struct CtlCustomizeDataRecord {
  int Id = 0;
  std::string name;  // the control's object name, for the log and the editor
  float PX = 0, PY = 0, PZ = 0;
  float SX = 1, SY = 1, SZ = 1;
  float Scale = 1;
  eng::Vec3 DefaultPosition{0};
  eng::Vec3 DefaultScale{1};

  eng::Vec3 Position() const { return {PX, PY, PZ}; }
  eng::Vec3 LocalScale() const { return {SX, SY, SZ}; }
};

class UICtlCustomizeItemBase;

class CtlCustomize : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static constexpr const char* kFlagKey = "HasCustomButtonSize";
  static constexpr const char* kRecordsFile = "data/CtlCustomize.json";

  static eng::Ref<CtlCustomize> Instance;
  std::vector<CtlCustomizeDataRecord> CtlCustomizeDataList;

  void Awake() override;
  void OnDestroy() override;

  // Reads the records and the stored layout (first start: the defaults, stored).
  void Load();
  CtlCustomizeDataRecord* GetCustomRecord(int id);
  // Stores each handle's anchored position and its own size factor, then raises
  // OnCustomConfigSaved once.
  void SaveCustom(const std::vector<UICtlCustomizeItemBase*>& customizeItems);
  // Anchored position (PX, PY) and local scale base × Scale; false without a record.
  bool SetSizeAndPosition(int id, eng::RectTransform* rectTransform);

  // The designer records as read from content; empty (logged) when the file is missing or damaged.
  static std::vector<CtlCustomizeDataRecord> ReadRecords();

 private:
  bool _passive = false;
};

// Common part of an editor handle: follows its record, scales by `scale`.
class UICtlCustomizeItemBase : public eng::Component {
 public:
  int id = 0;
  eng::Vec3 defaultLocalScale{1};
  eng::Ref<eng::RectTransform> rectTransform;
  CtlCustomizeDataRecord* customRecord = nullptr;  // owned by the layout store

  float Scale() const { return scale_; }
  void SetScale(float v);

  void OnEnable() override;
  void OnDisable() override;

  void Initialize();
  void SetPositionAndScale(const CtlCustomizeDataRecord* record, bool isDefault);
  void InvokePosOrScaleUpdate();
  // Raised with this item after a move or a new size (the editor places its frame and slider).
  std::vector<std::pair<int, std::function<void(UICtlCustomizeItemBase*)>>> OnPosOrScaleUpdated;
  int AddPosOrScaleListener(std::function<void(UICtlCustomizeItemBase*)> fn);
  void RemovePosOrScaleListener(int idValue);

 protected:
  float scale_ = 1.f;
  int nextListener_ = 0;
  void OnConfigSaved() { Initialize(); }
};

// An editor handle: click selects, drag moves (screen movement over the canvas scale).
class UICtlCustomizeItem : public UICtlCustomizeItemBase,
                           public eng::IPointerClickHandler,
                           public eng::IBeginDragHandler,
                           public eng::IDragHandler,
                           public eng::IEndDragHandler {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  std::function<void(UICtlCustomizeItem*)> OnPointClicked;  // set by the editor panel
  std::function<void()> OnBeginDragE;
  std::function<void()> OnDropE;

  void SetDefault() { SetPositionAndScale(customRecord, true); }

  void OnPointerClick(eng::PointerEventData& e) override;
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;
};

// On a live match control: applies its record when created and after every save while enabled.
class UICtlCustomzeItemInGame : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  int id = 0;
  eng::Ref<eng::RectTransform> RecT;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Apply();

 private:
  void OnConfigSaved() { Apply(); }
};

}  // namespace outbreak
