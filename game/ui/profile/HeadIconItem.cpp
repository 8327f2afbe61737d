/*
 * Runs one selectable portrait cell: Init gives it an index, a picture and a mark state, and a
 * click passes that index to onChosen. The cell doesn't mark itself; its owner answers the click
 * by calling SetChosen on the cells.
 */
#include "game/ui/profile/HeadIconItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameUtility.h"
#include "game/ui/EventTriggerListener.h"

namespace outbreak {

void HeadIconItem::Awake() { FindParts(); }

// Init and SetChosen call this too, so a cell can be filled before its Awake has run.
void HeadIconItem::FindParts() {
  if (_found) return;
  _found = true;
  eng::Transform* t = transform();
  imageHead = eng::Ref<eng::Image>(GameUtility::FindDeepChild<eng::Image>(t, "Image_Head"));
  imageChoose = eng::Ref<eng::Image>(GameUtility::FindDeepChild<eng::Image>(t, "Image_Choose"));
  buttonChoose = eng::Ref<eng::Button>(GameUtility::FindDeepChild<eng::Button>(t, "Button_Choose"));
  // Falls back to a button on the cell's own object when no child has the name.
  if (!buttonChoose) buttonChoose = eng::Ref<eng::Button>(gameObject()->GetComponent<eng::Button>());
  EventTriggerListener::OnClickAddListener(buttonChoose.get(), [this] {
    if (onChosen) onChosen(_imageIndex);
  });
}

void HeadIconItem::Init(int index, std::shared_ptr<eng::Sprite> sprite, bool chosen) {
  FindParts();
  _imageIndex = index;
  if (eng::Image* head = imageHead.get()) {
    head->sprite = std::move(sprite);
    head->color = eng::Color::White();
  }
  SetChosen(chosen);
}

void HeadIconItem::SetChosen(bool chosen) {
  FindParts();
  if (eng::Image* mark = imageChoose.get()) mark->gameObject()->SetActive(chosen);
}

// The mark's active state is the only record of the choice, so a cell without a mark reports
// false.
bool HeadIconItem::chosen() const {
  const eng::Image* mark = imageChoose.get();
  return mark && mark->gameObject()->activeSelf();
}

}  // namespace outbreak
