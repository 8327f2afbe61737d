#include "game/hud/HudComponents.h"

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/Localization.h"
#include "game/hud/KillFeed.h"
#include "game/hud/NameTips.h"
#include "game/hud/PartnerItem.h"
#include "game/hud/SimpleHUD.h"

namespace outbreak {

namespace {
// "Folder/Name@WxH" or "Folder/Name"; a missing picture gives none and a log line.
std::shared_ptr<eng::Sprite> LoadSprite(const std::string& source) {
  if (source.empty()) return nullptr;
  std::string path = source;
  int w = 0, h = 0;
  if (size_t at = source.rfind('@'); at != std::string::npos) {
    if (std::sscanf(source.c_str() + at + 1, "%dx%d", &w, &h) != 2) {
      eng::Log::Error("HUD: sprite \"" + source + "\": size after '@' must be WxH");
      w = h = 0;
    }
    path = source.substr(0, at);
  }
  eng::ResourcePath found = eng::Content::Find(path, eng::AssetKind::Sprite);
  if (!found.found()) {
    eng::Log::Error("HUD: no sprite \"" + path + "\"");
    return nullptr;
  }
  return eng::Sprite::FromSvg(found.file, w, h);
}
}  // namespace

void RegisterHudComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  using H = SimpleHUD;
  r.Register<H>("SimpleHUD")
      .Field("team2Text", &H::team2Text)
      .Field("team1Text", &H::team1Text)
      .Field("hpSlider", &H::hpSlider)
      .Field("clipBtn", &H::clipBtn)
      .Field("clipWeaponImg", &H::clipWeaponImg)
      .Field("clipTextLeft", &H::clipTextLeft)
      .Field("clipTextRight", &H::clipTextRight)
      .Field("clockText", &H::clockText)
      .Field("endClockText", &H::endClockText)
      .Field("soloTimeContainer", &H::soloTimeContainer)
      .Field("soloMaxText", &H::soloMaxText)
      .Field("soloWinText", &H::soloWinText)
      .Field("timeWarnColor", &H::timeWarnColor)
      .Field("timeWarnDuration", &H::timeWarnDuration)
      .Field("timeWarnThreshold", &H::timeWarnThreshold)
      .Field("timeWarningTips", &H::timeWarningTips)
      .Field("_headShoot", &H::_headShoot)
      .Field("_killShoot", &H::_killShoot)
      .Field("revivalPlane", &H::revivalPlane)
      .Field("revivalNormalPlane", &H::revivalNormalPlane)
      .Field("fillAmountText", &H::fillAmountText)
      .Field("fillAmountNormalImg", &H::fillAmountNormalImg)
      .Field("respawnTip", &H::respawnTip)
      .Field("_showRevivalVideoBtn", &H::_showRevivalVideoBtn)
      .Field("_showNormalRevivalVideoBtn", &H::_showNormalRevivalVideoBtn)
      .Field("_killerName", &H::_killerName)
      .Field("_killerKillNum", &H::_killerKillNum)
      .Field("_killerDeathNum", &H::_killerDeathNum)
      .Field("_killerWeapon", &H::_killerWeapon)
      .Field("_killerWeaponImg", &H::_killerWeaponImg)
      .Field("_hpEffectList", &H::_hpEffectList)
      .Field("_hpRecoverAudio", &H::_hpRecoverAudio)
      .Field("_godManEffectList", &H::_godManEffectList)
      .Field("_godManRecoverAudio", &H::_godManRecoverAudio)
      .Field("winEffect", &H::winEffect)
      .Field("loseEffect", &H::loseEffect)
      .Field("showPickUpMessagePanel", &H::showPickUpMessagePanel)
      .Field("pickUpMessageCount", &H::pickUpMessageCount)
      .Field("pickUpMessageImg", &H::pickUpMessageImg)
      .Property<std::vector<std::string>>("pickUpMessageList",
                                          [](H& h, std::vector<std::string> paths) {
                                            h.pickUpMessageList.clear();
                                            for (const std::string& p : paths)
                                              h.pickUpMessageList.push_back(LoadSprite(p));
                                          })
      .Field("_noBulletFirstPlane", &H::_noBulletFirstPlane)
      .Field("_noTimeFirstPlane", &H::_noTimeFirstPlane)
      .Field("partnerUIList", &H::partnerUIList)
      .Field("partnerUI", &H::partnerUI)
      .Field("CloseMap", &H::CloseMap)
      .Field("CloseEnemy", &H::CloseEnemy)
      .Field("GcAlloc", &H::GcAlloc)
      .Field("CloseRain", &H::CloseRain)
      .Field("nostatic", &H::nostatic)
      .Field("miniMap", &H::miniMap)
      .Field("waitForRevivalTime", &H::waitForRevivalTime);

  using P = PartnerItem;
  r.Register<P>("PartnerItem")
      .Field("partIcon", &P::partIcon)
      .Field("sliderHp", &P::sliderHp)
      .Field("dieEffect", &P::dieEffect)
      .Field("getHurtEffect", &P::getHurtEffect);

  using N = NameTips;
  r.Register<N>("NameTips")
      .Field("nameLable", &N::nameLable)
      .Field("enemyMask", &N::enemyMask)
      .Field("IgnoreMask", &N::IgnoreMask)
      .Field("AssistedTargetingRadius", &N::AssistedTargetingRadius);

  using K = KillInfoTips;
  r.Register<K>("KillInfoTips")
      .Field("blueColor", &K::blueColor)
      .Field("redColor", &K::redColor)
      .Field("dieName", &K::dieName)
      .Field("killerName", &K::killerName)
      .Field("killTypeImg", &K::killTypeImg)
      .Property<std::vector<std::string>>("typeImgList", [](K& k, std::vector<std::string> v) {
        k.typeImgList.clear();
        for (const std::string& p : v) k.typeImgList.push_back(LoadSprite(p));
      });
  r.Register<PointDown>("PointDown").Field("killinfoPlane", &PointDown::killinfoPlane);
  r.Register<RespawnPanel>("RespawnPanel");
}

}  // namespace outbreak
