/*
 * Puts a short text on the overlay layer and removes its whole object after a real-time wait.
 * OnEnable moves the object under the overlay parent and resets its pose; ShowTips then sets the
 * text and starts the DestroyAfter countdown.
 */
#include "game/ui/notices/Tips.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/ui/notices/NoticeArt.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace outbreak {

void Tips::Awake() {
  if (!stringContent) stringContent = GameUtility::FindDeepChild<eng::Text>(transform(), "Text_Content");
}

void Tips::OnEnable() {
  eng::Transform* parent = OverlayParent(world());
  if (!parent) return;
  eng::Transform* t = transform();
  t->SetParent(parent, false);
  t->localScale = eng::Vec3(1);
  t->localPosition = eng::Vec3(0);
  t->localRotation = eng::Quat(1, 0, 0, 0);
  if (auto* rt = gameObject()->GetComponent<eng::RectTransform>()) rt->anchoredPosition = eng::Vec2(0);
}

void Tips::ShowTips(const std::string& content, float waittingTime) {
  if (stringContent) stringContent->text = content;
  // NaN compares false with 0, so the finite test is what catches it; infinity would keep the tip
  // for good.
  if (!std::isfinite(waittingTime) || waittingTime < 0) {
    eng::Log::Warning(eng::Str("Tips: waiting time ", waittingTime, " is not a duration; the tip goes at once"));
    waittingTime = 0;
  }
  // A second call restarts the countdown: 2 s asked for at 0 s and again at 1.5 s ends at 3.5 s.
  StopRoutine(std::string("DestroyAfter"));
  StartRoutine(DestroyAfter(waittingTime), "DestroyAfter");
}

eng::Routine Tips::DestroyAfter(float seconds) {
  co_await eng::WaitRealtime(seconds);
  if (eng::World* w = world()) w->Destroy(gameObject());
}

void Tips::Reflect(eng::ComponentRegistry& r) { r.Register<Tips>("Tips").Field("stringContent", &Tips::stringContent); }

}  // namespace outbreak
