#include "game/bots/BotComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotTarget.h"
#include "game/bots/BotWeapon.h"

namespace outbreak {

namespace {
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
eng::TemplatePtr Template(const std::string& path) {
  if (path.empty()) return nullptr;
  eng::TemplatePtr t = eng::Resources::LoadTemplate(path);
  if (!t) eng::Log::Error(eng::Str("Bot drop template ", path, " could not be loaded; no drop."));
  return t;
}
}  // namespace

void RegisterBotComponents(eng::ComponentRegistry& r) {
  r.Enum<KillType>("KillType", {{"Melee", KillType::Melee},
                                {"ShotGun", KillType::ShotGun},
                                {"Grenda", KillType::Grenda},
                                {"Sniper", KillType::Sniper},
                                {"M4Super", KillType::M4Super}});
  r.Register<BotTarget>("BotTarget")
      .Field("myTeamID", &BotTarget::myTeamID)
      .Field("participantId", &BotTarget::participantId)
      .Field("eyeHeight", &BotTarget::eyeHeight)
      .Field("aimHeight", &BotTarget::aimHeight);
  using H = BotHealth;
  r.Register<H>("BotHealth")
      .Field("health", &H::health)
      .Field("godModeTime", &H::godModeTime)
      .Field("godEffect", &H::godEffect)
      .Property<std::string>("headShot", [](H& h, std::string p) { h.headShot = Clip(p); })
      .Property<std::string>("killShot", [](H& h, std::string p) { h.killShot = Clip(p); })
      .Property<std::string>("firstBlood", [](H& h, std::string p) { h.firstBlood = Clip(p); })
      .Property<std::string>("doubleKill", [](H& h, std::string p) { h.doubleKill = Clip(p); })
      .Property<std::string>("tribleKill", [](H& h, std::string p) { h.tribleKill = Clip(p); })
      .Property<std::string>("gunItem", [](H& h, std::string p) { h.gunItem = Template(p); })
      .Property<std::string>("giftItem", [](H& h, std::string p) { h.giftItem = Template(p); })
      .Field("gunItemRotation", &H::gunItemRotation)
      .Field("gunStayTime", &H::gunStayTime)
      .Field("removeDelay", &H::removeDelay);
  r.Register<BotHitBox>("BotHitBox")
      .Field("damageMultiplyer", &BotHitBox::damageMultiplyer)
      .Field("health", &BotHitBox::health);
  using W = BotWeapon;
  r.Register<W>("BotWeapon")
      .Field("targetId", &W::targetId)
      .Field("killType", &W::killType)
      .Field("weaponId", &W::weaponId)
      .Field("damage", &W::damage)
      .Field("fireRate", &W::fireRate)
      .Field("clipSize", &W::clipSize)
      .Field("reloadTime", &W::reloadTime)
      .Field("range", &W::range)
      .Field("muzzle", &W::muzzle)
      .Field("flashTime", &W::flashTime)
      .Property<std::string>("shotSound", [](W& w, std::string p) { w.shotSound = Clip(p); });
  using B = BotBrain;
  r.Register<B>("BotBrain")
      .Field("walkSpeed", &B::walkSpeed)
      .Field("runSpeed", &B::runSpeed)
      .Field("sightRange", &B::sightRange)
      .Field("fieldOfView", &B::fieldOfView)
      .Field("reactionTime", &B::reactionTime)
      .Field("aimError", &B::aimError)
      .Field("skillPerLevel", &B::skillPerLevel)
      .Field("maxSkill", &B::maxSkill)
      .Field("burstLength", &B::burstLength)
      .Field("burstPause", &B::burstPause)
      .Field("preferredRange", &B::preferredRange)
      .Field("thinkInterval", &B::thinkInterval)
      .Field("turnSpeed", &B::turnSpeed)
      .Field("coverHealth", &B::coverHealth)
      .Field("loseTargetTime", &B::loseTargetTime)
      .Field("headAimChance", &B::headAimChance)
      .Field("teamMarker", &B::teamMarker)
      .Field("healthBar", &B::healthBar)
      .Field("healthFill", &B::healthFill)
      .Field("healthCanvas", &B::healthCanvas)
      .Field("nameText", &B::nameText);
}

}  // namespace outbreak
