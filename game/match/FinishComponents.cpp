/*
 * Makes the results panel buildable from scene and template data by telling the registry which key
 * sets which member. The keys that belong to FinishPanel sit in one function template, so that
 * another panel type can reuse them. Registering a concrete panel runs that template first and
 * then adds the panel's own keys to the same builder.
 */
#include "game/match/FinishComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Localization.h"
#include "game/match/UIFinishNormal.h"

namespace outbreak {

namespace {
// `T` must derive from FinishPanel, whose member pointers are used here. Clip keys carry a name
// that LoadClip resolves; an empty name gives null, which the panel's play methods skip.
template <class T>
void PanelFields(eng::ComponentTypeBuilder<T>& b) {
  b.Field("txtReward", &FinishPanel::txtReward)
      .Field("btnDoubleReward", &FinishPanel::btnDoubleReward)
      .Field("killNum", &FinishPanel::killNum)
      .Field("killAddCash", &FinishPanel::killAddCash)
      .Field("headShotsNum", &FinishPanel::headShotsNum)
      .Field("headShotsAddCash", &FinishPanel::headShotsAddCash)
      .Field("winAddCash", &FinishPanel::winAddCash)
      .Field("audioSource", &FinishPanel::audioSource)
      .template Property<std::string>("successClip",
                                      [](T& p, std::string n) { p.successClip = FinishPanel::LoadClip(n); })
      .template Property<std::string>("failClip", [](T& p, std::string n) { p.failClip = FinishPanel::LoadClip(n); })
      .template Property<std::string>("coinAudio", [](T& p, std::string n) { p.coinAudio = FinishPanel::LoadClip(n); })
      .Field("winTitle", &FinishPanel::winTitle)
      .Field("loseTitle", &FinishPanel::loseTitle);
}
}  // namespace

void RegisterFinishComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  using C = UIFinishNormal;
  auto b = r.Register<C>("UIFinishNormal");
  PanelFields(b);
  b.Field("ticketsObj", &C::ticketsObj)
      .Field("ticketsAddNum", &C::ticketsAddNum)
      .Field("_nextBtn", &C::_nextBtn)
      .Field("_endGameBtn", &C::_endGameBtn)
      .Field("_reloadBtn", &C::_reloadBtn);
}

}  // namespace outbreak
