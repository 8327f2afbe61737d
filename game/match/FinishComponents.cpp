#include "game/match/FinishComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/match/FinishPanel.h"
#include "game/core/Localization.h"
#include "game/match/CardPrize.h"
#include "game/match/ScoreBoard.h"
#include "game/match/UIFinish.h"
#include "game/match/UIFinishNormal.h"

namespace outbreak {

void RegisterFinishComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  UIFinishNormal::Reflect(r);

  using F = UIFinish;
  auto f = r.Register<F>("UIFinish");
  FinishPanel::ReflectPanelFields(f);
  f.Field("gotFirstAddCash", &F::gotFirstAddCash)
      .Field("_nextBtn", &F::_nextBtn)
      .Field("_endGameBtn", &F::_endGameBtn)
      .Field("resultPanel", &F::resultPanel)
      .Field("cardsPanel", &F::cardsPanel)
      .Field("killInfoTeamList", &F::killInfoTeamList)
      .Field("killInfoSoloList", &F::killInfoSoloList)
      .Field("team1Text", &F::team1Text)
      .Field("team2Text", &F::team2Text)
      .Field("teamObj", &F::teamObj)
      .Field("soloObj", &F::soloObj)
      .Field("soloMaxText", &F::soloMaxText)
      .Field("soloWinText", &F::soloWinText)
      .Field("cardsList", &F::cardsList);
  using K = KillInfoPlaneItem;
  r.Register<K>("KillInfoPlaneItem")
      .Field("playerHead", &K::playerHead)
      .Field("playerRank", &K::playerRank)
      .Field("playerName", &K::playerName)
      .Field("playerKill", &K::playerKill)
      .Field("playerDeath", &K::playerDeath)
      .Field("zijiImg", &K::zijiImg)
      .Field("firstImg", &K::firstImg);
  using P = KillInfoPlane;
  r.Register<P>("KillInfoPlane")
      .Field("killInfoTeamList", &P::killInfoTeamList)
      .Field("killInfoSoloList", &P::killInfoSoloList)
      .Field("team1Text", &P::team1Text)
      .Field("team2Text", &P::team2Text)
      .Field("teamObj", &P::teamObj)
      .Field("soloObj", &P::soloObj)
      .Field("soloMaxText", &P::soloMaxText)
      .Field("soloWinText", &P::soloWinText);
  using D = CardPrize;
  r.Register<D>("CardPrize")
      .Field("cardType", &D::type)
      .Field("front", &D::front)
      .Field("backLock", &D::backLock)
      .Field("backOpen", &D::backOpen)
      .Field("back", &D::back)
      .Field("frontName", &D::frontName)
      .Field("frontNum", &D::frontNum)
      .Field("frontImg", &D::frontImg)
      .Field("coinImg", &D::coinImg)
      .Property<int>("cashPercent", [](D& d, int v) { d.table.cashPercent = v; })
      .Property<int>("grendaPercent", [](D& d, int v) { d.table.grendaPercent = v; })
      .Property<int>("healthPercent", [](D& d, int v) { d.table.healthPercent = v; })
      .Property<int>("gunPercent", [](D& d, int v) { d.table.gunPercent = v; })
      .Property<int>("minCash", [](D& d, int v) { d.table.minCash = v; })
      .Property<int>("maxCash", [](D& d, int v) { d.table.maxCash = v; })
      .Property<int>("minGrenda", [](D& d, int v) { d.table.minGrenda = v; })
      .Property<int>("maxGrenda", [](D& d, int v) { d.table.maxGrenda = v; })
      .Property<int>("minHealth", [](D& d, int v) { d.table.minHealth = v; })
      .Property<int>("maxHealth", [](D& d, int v) { d.table.maxHealth = v; })
      .Field("gunData", &D::gunData)
      .Field("grendaData", &D::grendaData)
      .Field("healthData", &D::healthData)
      .Field("mTime", &D::mTime)
      .Property<std::string>("clickAudio", [](D& d, std::string n) { d.clickAudio = FinishPanel::LoadClip(n); });
}

}  // namespace outbreak
