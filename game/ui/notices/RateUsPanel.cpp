/*
 * Shows the rate-us pop-up and records the player's answer. RateUsPrompt is the way in: its
 * ordinary request is dropped once an answer is stored, while the forced one always goes on to
 * RateUsPanel::Show. Show reuses the panel in the world or builds one from the template. Rating
 * and feedback set the flags that stop later ordinary requests and raise an event for the page to
 * open; every button ends by hiding the panel.
 */
#include "game/ui/notices/RateUsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/startup/MatchSession.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/notices/NoticeArt.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace outbreak {

void RateUsPanel::Awake() {
  _rateNowBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_RateNow");
  _feedbackBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Feedback");
  _laterBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Later");
  EventTriggerListener::OnClickAddListener(_rateNowBtn.get(), [this] { OnClickRateNow(); });
  EventTriggerListener::OnClickAddListener(_feedbackBtn.get(), [this] { OnClickFeedback(); });
  EventTriggerListener::OnClickAddListener(_laterBtn.get(), [this] { OnClickLater(); });
}

void RateUsPanel::OnClickRateNow() {
  ArchiveData::GetInstance().SetIsRateUsFiveStars(1);
  Events().TriggerEvent(EventStringEnum::OnOpenStorePage);
  Close();
}

// Sets the same archive flag as rating does, so either answer ends the ordinary prompts; the
// session flag additionally marks the answer as a bad one.
void RateUsPanel::OnClickFeedback() {
  MatchSession::Instance().isRatedUsBad = true;
  ArchiveData::GetInstance().SetIsRateUsFiveStars(1);
  Events().TriggerEvent(EventStringEnum::OnOpenFeedback);
  Close();
}

// Stores nothing, so a later ordinary request can show the panel again.
void RateUsPanel::OnClickLater() { Close(); }

// Hides the object without destroying it, which is what lets Show find and reuse it.
void RateUsPanel::Close() { gameObject()->SetActive(false); }

RateUsPanel* RateUsPanel::Show(eng::World& world) {
  // The search has to include inactive objects, because a closed panel is inactive; otherwise each
  // showing would build another.
  RateUsPanel* panel = world.FindObjectOfType<RateUsPanel>(true);
  if (!panel) {
    eng::TemplatePtr tpl = eng::Resources::LoadTemplate(kTemplate);
    eng::GameObject* obj = tpl ? eng::Resources::Instantiate(world, tpl) : nullptr;
    panel = obj ? obj->GetComponent<RateUsPanel>() : nullptr;
    if (!panel) {
      eng::Log::Error(std::string("RateUsPanel: no usable template \"") + kTemplate + "\"; the prompt is not shown");
      // A template may load yet lack the component; the object made from it is removed so that it
      // does not linger in the world.
      if (obj) world.DestroyImmediate(obj);
      return nullptr;
    }
    // Only a new panel is placed. Without a parent it stays where Instantiate put it.
    if (eng::Transform* parent = OverlayParent(&world)) {
      eng::Transform* t = obj->transform();
      t->SetParent(parent, false);
      // Resets scale and rotation under the new parent, then stretches the panel to fill it.
      t->localScale = eng::Vec3(1);
      t->localRotation = eng::Quat(1, 0, 0, 0);
      if (auto* rt = obj->GetComponent<eng::RectTransform>()) rt->StretchToParent();
    }
  }
  panel->gameObject()->SetActive(true);
  // Above whatever opened meanwhile on the same layer.
  panel->transform()->SetAsLastSibling();
  eng::Log::Info("Rate us prompt shown.");
  return panel;
}

void RateUsPrompt::ShowRateUs() {
  // Either flag is enough to skip: the archive's answer or this session's bad rating.
  if (ArchiveData::GetInstance().GetIsRateUsFiveStars() || MatchSession::Instance().isRatedUsBad) {
    eng::Log::Info("Rate us prompt skipped: the player has answered it.");
    return;
  }
  ShowRateUsForced();
}

// Checks no stored answer, only that a world is running to hold the panel.
void RateUsPrompt::ShowRateUsForced() {
  eng::World* world = eng::World::current();
  if (!world) {
    eng::Log::Warning("Rate us prompt: no running world to show it in.");
    return;
  }
  RateUsPanel::Show(*world);
}

void RateUsPanel::Reflect(eng::ComponentRegistry& r) { r.Register<RateUsPanel>("RateUsPanel"); }

}  // namespace outbreak
