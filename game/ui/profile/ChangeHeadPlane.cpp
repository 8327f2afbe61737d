/*
 * Lets the player pick a portrait from a grid of reusable cells and stores the pick only on
 * leaving. Show reads the archived index, adds missing cells and fills them all; a cell's click
 * comes back through onChosen to Choose, which only moves the mark. OnClickClose compares the
 * target index with the current one, stores a difference and hands control back to SelfProfile.
 */
#include "game/ui/profile/ChangeHeadPlane.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/ui/EventTriggerListener.h"
#include "game/services/games/GamesServiceView.h"
#include "game/ui/profile/SelfProfile.h"

namespace outbreak {

eng::Ref<ChangeHeadPlane> ChangeHeadPlane::instacne;

namespace {
constexpr int kCellPixels = 128;
}

void ChangeHeadPlane::Awake() {
  instacne = eng::Ref<ChangeHeadPlane>(this);
  FindParts();
}

void ChangeHeadPlane::OnDestroy() {
  if (instacne.get() == this) instacne.reset();
}

// Both Awake and Show call this, so it works in either order; the guard keeps the back button from
// getting a second listener.
void ChangeHeadPlane::FindParts() {
  if (_found) return;
  _found = true;
  eng::Transform* t = transform();
  backBtn = eng::Ref<eng::Button>(GameUtility::FindDeepChild<eng::Button>(t, "Button_Back"));
  if (eng::Transform* g = GameUtility::FindDeepChild(t, "GridLayoutGroup_HeadImageContainer"))
    grid = eng::Ref<eng::GameObject>(g->gameObject());
  EventTriggerListener::OnClickAddListener(backBtn.get(), [this] { OnClickClose(); });
}

void ChangeHeadPlane::Show() {
  FindParts();
  _currentHeadIndex = ArchiveData::GetInstance().GetSelfHeadSpriteIndex();
  // Starting with equal indices means that leaving without a choice stores nothing.
  _targetHeadIndex = _currentHeadIndex;
  ResourceManager* res = ResourceManager::GetInstance();
  const size_t count = res->GetHeadSprites().size();
  eng::GameObject* parent = grid.get();
  if (!parent) return;
  if (cells.size() < count) {
    auto tpl = eng::Resources::LoadTemplate(HeadIconItem::kTemplate);
    while (tpl && cells.size() < count) {
      eng::GameObject* cell = eng::Resources::Instantiate(*world(), tpl, parent);
      HeadIconItem* item = cell ? cell->GetComponent<HeadIconItem>() : nullptr;
      // Without this exit a template lacking HeadIconItem would loop forever, as `cells` would
      // never grow.
      if (!item) break;
      cell->transform()->localPosition = eng::Vec3(0);
      cell->transform()->localRotation = eng::Quat(1, 0, 0, 0);
      cell->transform()->localScale = eng::Vec3(1);
      item->onChosen = [this](int index) { Choose(index); };
      cells.emplace_back(item);
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    HeadIconItem* item = cells[i].get();
    if (!item) continue;
    // Cells count from 0 and portraits from 1, so cells[0] shows portrait 1.
    const int index = static_cast<int>(i) + 1;
    eng::ResourcePath p = res->GetHeadSprite(index);
    item->Init(index, p.found() ? eng::Sprite::FromSvg(p.file, kCellPixels, kCellPixels) : nullptr,
               index == _currentHeadIndex);
  }
}

void ChangeHeadPlane::Choose(int index) {
  _targetHeadIndex = index;
  for (auto& c : cells)
    if (HeadIconItem* item = c.get()) item->SetChosen(item->_imageIndex == index);
}

void ChangeHeadPlane::OnClickClose() {
  if (_targetHeadIndex != _currentHeadIndex) {
    if (IGamesServiceView* games = IGamesServiceView::Of(world())) {
      // With a games service the change is left to it; otherwise the archive is written here and
      // the event makes an open profile redraw its portrait.
      games->ChangeHeadIconIndex(_targetHeadIndex);
    } else {
      ArchiveData::GetInstance().SetSelfHeadSpriteIndex(_targetHeadIndex);
      Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
    }
    _currentHeadIndex = _targetHeadIndex;
  }
  if (SelfProfile* p = profile.get()) p->ShowInfoPlane();
}

}  // namespace outbreak
