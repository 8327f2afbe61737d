/*
 * Drives the match HUD: health, ammunition, scores, badges, pick-up messages, the kill feed and
 * two revival panels. Awake binds the buttons and joins the event bus, and Start collects the
 * kill-feed lines. Update then polls the player and the match controllers, while single effects
 * arrive as bus events and are ended by named timers. Both revival panels use the one
 * revivalCallBack, so opening either replaces the callback that is waiting. OnDestroy takes back
 * the button listeners, the bus listeners and the published interfaces.
 */
#include "game/hud/SimpleHUD.h"

#include "game/hud/KillFeed.h"
#include "game/match/GameController.h"
#include "game/data/GameConfig.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Content.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/PartnerItem.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/startup/GameManager.h"
#include "game/data/CharacterItem.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<SimpleHUD> SimpleHUD::Instance;

namespace {

constexpr eng::Color kRed{1, 0, 0, 1};
constexpr eng::Color kGreen{0, 1, 0, 1};
// Real seconds a pressed video may take to come on screen before the panel
// takes it as not shown and drains again.
constexpr float kVideoShowGrace = 0.5f;

// An unset or destroyed object is skipped, so callers need no check for a panel the template
// leaves out.
void Show(const eng::Ref<eng::GameObject>& g, bool on) {
  if (eng::GameObject* o = g.get()) o->SetActive(on);
}
// Looks at the object's own flag, so a panel under a hidden parent still counts as showing.
bool Showing(const eng::Ref<eng::GameObject>& g) { return g && g->activeSelf(); }

// Searches depth first and tests a child before that child's own children; the starting object
// itself is not tested. With duplicate names the first one met wins.
eng::GameObject* FindDeep(eng::Transform* t, const std::string& name) {
  for (eng::Transform* c : t->children()) {
    if (c->gameObject()->name == name) return c->gameObject();
    if (eng::GameObject* g = FindDeep(c, name)) return g;
  }
  return nullptr;
}

// Silhouettes of the weapon kinds, as boxes on a 100 x 40 grid.
struct Box {
  float x, y, w, h;
};
// The tests run from top to bottom and the first match decides, so the knife, grenade and health
// flags win over a gun's name. The name is looked for in the display name and the sprite path
// together; an item that matches nothing gets the rifle shape.
std::vector<Box> Silhouette(const WeaponItem& item) {
  std::string n = item.displayName + " " + item.shopGunSprite;
  auto has = [&](const char* s) { return n.find(s) != std::string::npos; };
  if (item.isKnife || has("Knife")) return {{10, 17, 22, 7}, {32, 15, 4, 11}, {36, 17, 54, 6}};
  if (item.isGrenade || has("Grenade")) return {{38, 10, 24, 26}, {44, 4, 12, 6}, {56, 2, 12, 4}};
  if (item.isHealth || has("Medical")) return {{28, 8, 44, 28}, {46, 12, 8, 20}, {40, 18, 20, 8}};
  if (has("USP") || has("Desert")) return {{26, 10, 48, 10}, {30, 20, 12, 16}, {44, 20, 6, 5}};
  if (has("M870")) return {{4, 14, 26, 12}, {30, 12, 66, 7}, {40, 19, 28, 6}, {30, 19, 8, 12}};
  if (has("AWP") || has("Scar")) return {{2, 14, 24, 12}, {26, 13, 72, 5}, {34, 6, 26, 6}, {36, 18, 8, 12}};
  if (has("M79")) return {{4, 14, 28, 12}, {32, 11, 44, 12}, {36, 23, 8, 10}};
  if (has("M249")) return {{4, 14, 22, 12}, {26, 12, 70, 8}, {40, 20, 18, 12}, {70, 20, 3, 10}, {78, 20, 3, 10}};
  // Rifles and submachine guns.
  return {{6, 14, 22, 11}, {28, 12, 62, 8}, {40, 20, 8, 14}, {52, 20, 6, 9}, {44, 8, 18, 4}};
}

}  // namespace

std::shared_ptr<eng::Sprite> SimpleHUD::WeaponPicture(const WeaponItem& item) {
  static std::map<std::string, std::shared_ptr<eng::Sprite>> cache;
  // The key holds both strings because the loaded picture depends on the sprite path and the drawn
  // one on the display name as well. Entries stay for the life of the program.
  const std::string key = item.displayName + "|" + item.shopGunSprite;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<eng::Sprite> s;
  if (!item.shopGunSprite.empty()) {
    eng::ResourcePath found = eng::Content::Find(item.shopGunSprite, eng::AssetKind::Sprite);
    if (found.found()) s = eng::Sprite::FromSvg(found.file, 200, 80);
  }
  // Reached when the item names no sprite, when none is found and when loading gives null, so a
  // weapon without artwork still gets a drawn shape.
  if (!s) {
    const std::vector<Box> boxes = Silhouette(item);
    s = eng::Sprite::FromPixels(
        200, 80,
        [boxes](float x, float y) {
          // The picture is 200 x 80 and the boxes lie on a 100 x 40 grid, so pixel (60, 40) is
          // tested as grid point (30, 20).
          const float gx = x / 2.f, gy = y / 2.f;
          for (const Box& b : boxes)
            if (gx >= b.x && gx <= b.x + b.w && gy >= b.y && gy <= b.y + b.h) {
              // The distance to the nearest side of the box: less than 1 grid unit gives the grey
              // rim, more gives white. Where boxes overlap, the one listed first decides.
              const float edge = std::min({gx - b.x, b.x + b.w - gx, gy - b.y, b.y + b.h - gy});
              return edge < 1.f ? eng::Color(0.75f, 0.75f, 0.75f, 1) : eng::Color::White();
            }
          return eng::Color(1, 1, 1, 0);
        },
        "weapon:" + item.displayName);
  }
  cache[key] = s;
  return s;
}

SimpleHUD::~SimpleHUD() = default;

// Keeps the listener's id next to its button so that OnDestroy can remove it. The functions bound
// in Awake mostly capture this, so they must not stay on a button that outlives the HUD.
void SimpleHUD::Bind(eng::Button* b, std::function<void()> fn) {
  if (!b) return;
  bindings_.push_back({eng::Ref<eng::Button>(b), b->onClick.AddListener(std::move(fn))});
}

void SimpleHUD::Awake() {
  Instance = this;
  eng::Transform* root = transform();
  // These three are looked up by name under the HUD, since Reflect offers no template field for
  // them. A name that is not found leaves its reference as it was.
  if (eng::GameObject* g = FindDeep(root, "Setting")) settingObj = g;
  if (eng::GameObject* g = FindDeep(root, "Button_Set")) settingBtn = g->GetComponent<eng::Button>();
  if (eng::GameObject* g = FindDeep(root, "KillNum")) _killText = g->GetComponent<eng::Text>();
  Show(settingObj, false);
  Show(_headShoot, false);

  Bind(settingBtn.get(), [this] { Show(settingObj, true); });
  Bind(_showRevivalVideoBtn.get(), [this] { OnClickShowRevivalVideo(); });
  Bind(_showNormalRevivalVideoBtn.get(), [this] { OnClickShowNormalRevivalVideo(); });
  Bind(clipBtn.get(), [this] {
    if (GameManager* gm = GameManager::Instance.get()) gm->ShowWeaponChooseInGame(true);
    if (Showing(_noBulletFirstPlane)) Show(_noBulletFirstPlane, false);
  });
  // A first-time tip goes away when tapped.
  for (const eng::Ref<eng::GameObject>* tip : {&_noBulletFirstPlane, &_noTimeFirstPlane})
    if (eng::GameObject* g = tip->get())
      if (auto* b = g->GetComponent<eng::Button>()) Bind(b, [t = *tip] { Show(t, false); });
  Bind(CloseMap.get(), [this] { CloseMapFun(); });
  Bind(CloseEnemy.get(), [this] { CloseEnemyFun(); });
  Bind(GcAlloc.get(), [this] { GCFun(); });
  Bind(CloseRain.get(), [this] { CloseRainFunc(); });

  // The rest of the match reaches the HUD over the bus for the HUD's whole
  // life (its panels are shown and hidden while the HUD object stays).
  Listen(true);
  noAmmoPanel_.Publish(world(), this);
  killStreak_.Publish(world(), this);
  FindPlayer();
}

// One list serves both adding and removing, so an event hooked here is also unhooked in OnDestroy.
// A listener left behind would make the bus call a destroyed HUD.
void SimpleHUD::Listen(bool on) {
  EventManager& bus = Events();
  auto hook = [&](const char* name, auto method) {
    if (on)
      bus.AddEventListener(name, this, method);
    else
      bus.RemoveEventListener(name, this, method);
  };
  hook(EventStringEnum::OnHeadKill, &SimpleHUD::HeadShootEvent);
  hook(EventStringEnum::OnShowAddHpEffect, &SimpleHUD::ShowAddHpEffect);
  hook(EventStringEnum::OnHideNormalRevivalPlane, &SimpleHUD::HideNormalRevivalPlane);
  hook(EventStringEnum::OnHideTeamRevivalPlane, &SimpleHUD::HideRevivalPlane);
  hook(EventStringEnum::OnShowPartnerUI, &SimpleHUD::ShowPartNerUI);
  hook(EventStringEnum::OnShowGameEndEffect, &SimpleHUD::ShowGameEndEffect);
  hook(EventStringEnum::OnCloseGameEndEffect, &SimpleHUD::CloseEndGameEffect);
  hook(EventStringEnum::OnBotKilledByPlayer, &SimpleHUD::KillEvent);
  hook(EventStringEnum::OnShowKillerInfo, &SimpleHUD::ShowKillerInfo);
  hook(EventStringEnum::OnShowAddGodManEffect, &SimpleHUD::ShowAddGodManEffect);
  hook(EventStringEnum::OnBackKey, &SimpleHUD::OnBackKey);
  hook(EventStringEnum::OnShowPickUp, &SimpleHUD::ShowPickUpPanel);
}

void SimpleHUD::OnBackKey() {
  // The back key opens the settings panel (which pauses) and closes it again.
  if (settingObj) Show(settingObj, !Showing(settingObj));
}

void SimpleHUD::Start() {
  // The kill-feed lines live in the bot-match overlay; every one starts free.
  if (killInfoList.empty())
    for (KillInfoTips* t : world()->FindObjectsOfType<KillInfoTips>(true)) {
      t->gameObject()->SetActive(false);
      killInfoList.emplace_back(t);
      if (auto* rt = t->GetComponent<eng::RectTransform>()) killTipSlots_.push_back({t, rt->anchoredPosition});
    }
  // Slot 0 becomes the one with the highest y, the place ShowKillerInfo gives to the oldest line.
  // The slots keep the laid-out positions, because the lines themselves are moved about later.
  std::stable_sort(killTipSlots_.begin(), killTipSlots_.end(),
                   [](const KillTipSlot& a, const KillTipSlot& b) { return a.position.y > b.position.y; });
  Show(revivalPlane, false);
  Show(partnerUI, GameConst::GetInstance().isTeamMode);
}

void SimpleHUD::OnDestroy() {
  for (Binding& b : bindings_)
    if (eng::Button* btn = b.button.get()) btn->onClick.RemoveListener(b.id);
  bindings_.clear();
  Listen(false);
  noAmmoPanel_.Withdraw();
  killStreak_.Withdraw();
  // A newer HUD may have taken Instance in its own Awake, and that one must stay.
  if (Instance.get() == this || !Instance) Instance.reset();
}

// Tries the camera's own hierarchy first and searches the whole world only if that gives nothing.
// References that are already set are kept, so a repeated call fills only the gaps; the result
// tells whether there is a player.
bool SimpleHUD::FindPlayer() {
  eng::Camera* cam = eng::Camera::main();
  if (!player && cam)
    if (CameraControl* cc = cam->GetComponentInParent<CameraControl>())
      if (eng::GameObject* obj = cc->playerObj.get()) player = obj->GetComponent<FPSPlayer>();
  if (!player)
    if (eng::World* w = world()) player = w->FindObjectOfType<FPSPlayer>();
  if (!PlayerWeaponsComponent) {
    if (cam)
      if (eng::Transform* holder = cam->transform()->parent())
        PlayerWeaponsComponent = holder->gameObject()->GetComponentInChildren<PlayerWeapons>(true);
    if (!PlayerWeaponsComponent)
      if (eng::World* w = world()) PlayerWeaponsComponent = w->FindObjectOfType<PlayerWeapons>(true);
  }
  // Gives the player this HUD as its revival panel. Update calls FindPlayer again whenever that
  // link is empty, which covers a player that appears after Awake.
  if (FPSPlayer* p = player.get()) p->revivalPanel = ServiceRef<IRevivalPanel>(this, this);
  return static_cast<bool>(player);
}

void SimpleHUD::Update() {
  if (!player || (player && !player->revivalPanel)) FindPlayer();
  FPSPlayer* p = player.get();
  if (!p) return;

  // Once the player is dead, the ammunition and the weapon picture keep their last values.
  if (p->hitPoints > 0) {
    if (clipTextLeft && clipTextRight) {
      WeaponBehavior* wb = AsWeaponBehavior(p->WeaponBehaviorComponent);
      if (p->showAmmo && wb) {
        clipTextLeft->text = std::to_string(wb->bulletsLeft);
        clipTextRight->text = "/" + std::to_string(wb->ammo);
      } else {
        clipTextLeft->text = "0";
        clipTextRight->text = "0";
      }
    }
    WeaponManager* wm = WeaponManager::Instance;
    if (clipWeaponImg && wm && !wm->weapons.empty()) {
      const int number = PlayerWeaponsComponent ? PlayerWeaponsComponent->currentWeapon : 0;
      // Weapon number 1 is list entry 0. Number 0 is also raised to entry 0, and a number past the
      // end gives the last entry; the list is known not to be empty here.
      clipNum = std::clamp(number - 1, 0, static_cast<int>(wm->weapons.size()) - 1);
      itemShop = &wm->weapons[static_cast<size_t>(clipNum)];
      // Comparing addresses means the picture is set only when the weapon changes, not every
      // frame. itemShop points into the manager's list, so it is taken anew on each pass.
      if (itemShop != shownItem_) {
        clipWeaponImg->sprite = WeaponPicture(*itemShop);
        clipWeaponImg->preserveAspect = true;
        shownItem_ = itemShop;
      }
    }
  }

  if (eng::Image* bar = hpSlider.get()) {
    hp = static_cast<int>(p->hitPoints);
    // The width follows the whole hit points, with 100 as the full kHpBarWidth. At 50 the bar is
    // half as wide and red; at 51 it is green.
    if (eng::RectTransform* rt = bar->rectTransform())
      rt->sizeDelta = eng::Vec2(static_cast<float>(hp) * kHpBarWidth / 100.f, rt->sizeDelta.y);
    if (hp <= 0)
      _killContinueNum = 0;
    else
      bar->color = hp <= 50 ? kRed : kGreen;
  }

  UpdateBotMatch();
  // UpdateBotMatch may write the same two texts, so with both controllers present the numbers set
  // here are the ones that stay.
  if (GameControllerNormalMode* gc = GameControllerNormalMode::instance.get())
    if (soloMaxText && soloWinText) {
      soloWinText->text = "/" + std::to_string(gc->enemiesCount);
      soloMaxText->text = std::to_string(gc->GetLivePeople());
    }

  // A pressed video that never came on screen gives the drain back.
  if (videoPending_ && !videoPaused_ && eng::Time::realtimeSinceStartup() - videoPressedAt_ > kVideoShowGrace &&
      Showing(revivalNormalPlane)) {
    eng::Log::Warning("HUD: the revival video did not come on screen; the revival bar drains again.");
    // From here an answer to that video finds videoPending_ false and is dropped, unless the
    // button has been pressed again.
    videoPending_ = false;
    if (_showNormalRevivalVideoBtn) _showNormalRevivalVideoBtn->gameObject()->SetActive(true);
    CancelInvoke("ReduceNormalTime");
    // The drain goes on from the fill that was left at the press, since ReduceNormalTime reads the
    // time from the image.
    InvokeRepeating("ReduceNormalTime", kDrainStep, kDrainStep, [this] { ReduceNormalTime(); });
  }
  if (_showNormalRevivalVideoBtn && Showing(revivalNormalPlane) && !videoPending_) {
    // The button only offers what can be played now.
    const bool loaded = RewardedVideo().IsRewardLoaded();
    if (_showNormalRevivalVideoBtn->interactable != loaded) _showNormalRevivalVideoBtn->interactable = loaded;
  }
}

void SimpleHUD::UpdateBotMatch() {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  if (gc->IsTeamMode) {
    const int t = gc->GetTimeLeft();
    // Seconds below 10 get a leading zero: 125 seconds left reads "2:05".
    if (clockText) clockText->text = eng::Str(t / 60, ":", t % 60 < 10 ? "0" : "", t % 60);
  } else if (clockText) {
    // No clock in a solo match: the player's kills and the leader's either side of the goal.
    clockText->text = "/" + std::to_string(GameConfig::soloKillWins);
  }
  if (team1Text) team1Text->text = std::to_string(gc->team1Kills);
  if (team2Text) team2Text->text = std::to_string(gc->team2Kills);
  if (soloTimeContainer) Show(soloTimeContainer, !gc->IsTeamMode);
  if (!gc->IsTeamMode && soloMaxText && soloWinText) {
    soloWinText->text = "/" + std::to_string(GameConfig::soloKillWins);
    soloMaxText->text = std::to_string(gc->team1Kills);
  }
}

void SimpleHUD::ShowKillerInfo(int DierId, int KillerId, int killType) {
  // Destroyed lines are dropped first because the front entry is used below without a null check.
  std::erase_if(killInfoList, [](const eng::Ref<KillInfoTips>& t) { return !t; });
  // With every line in use the new kill is not shown; a line comes back to this list when its
  // CloseTip runs.
  if (killInfoList.empty()) return;
  KillInfoTips* tip = killInfoList.front().get();
  killInfoList.erase(killInfoList.begin());
  tip->InitInfo(DierId, KillerId, killType);
  // The lines showing stand in the order they came, oldest on top, in the slots the lines were laid out in.
  std::vector<KillInfoTips*> shown;
  for (auto& s : killTipSlots_)
    if (KillInfoTips* t = s.tip.get(); t && t->gameObject()->activeSelf()) shown.push_back(t);
  std::stable_sort(shown.begin(), shown.end(),
                   [](KillInfoTips* a, KillInfoTips* b) { return a->shownAt < b->shownAt; });
  // Places are dealt again at each kill: lines shown at 3, 1 and 2 seconds get slots 2, 0 and 1. A
  // line that closes does not move the others until the next kill.
  for (size_t i = 0; i < shown.size() && i < killTipSlots_.size(); ++i)
    if (auto* rt = shown[i]->GetComponent<eng::RectTransform>()) rt->anchoredPosition = killTipSlots_[i].position;
}

void SimpleHUD::AddKillTips(KillInfoTips* tip) {
  if (!tip) return;
  // A line listed twice could be handed out for a second kill while it still shows the first.
  for (auto& t : killInfoList)
    if (t.get() == tip) return;
  killInfoList.emplace_back(tip);
}

void SimpleHUD::KillEvent() {
  // With the old timer cancelled, the badge stays for kKillBadgeTime after the latest kill and not
  // after the first one.
  CancelInvoke("HideKillBadge");
  ++_killContinueNum;
  playerLifeKill = _killContinueNum;
  if (eng::Text* t = _killText.get()) t->text = "KILL x" + std::to_string(_killContinueNum);
  Show(_killShoot, true);
  Invoke("HideKillBadge", kKillBadgeTime, [this] { Show(_killShoot, false); });
  if (GameManager* gm = GameManager::Instance.get()) ++gm->killEnemyNum;
  Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskKillCount, 1);
}

void SimpleHUD::HeadShootEvent() {
  CancelInvoke("HideHeadBadge");
  ++_killContinueNum;
  Show(_headShoot, true);
  Invoke("HideHeadBadge", kHeadBadgeTime, [this] { Show(_headShoot, false); });
  // The match's head-kill count is GameManager's, which hears the same event.
  Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskHeadShotCount, 1);
}

void SimpleHUD::ShowPickUpPanel(int count, int type) {
  eng::CanvasGroup* group = showPickUpMessagePanel.get();
  if (!group) return;
  if (eng::Text* t = pickUpMessageCount.get()) t->text = "+" + std::to_string(count);
  if (eng::Image* img = pickUpMessageImg.get()) {
    // The type is an index into pickUpMessageList. One outside the list is logged and leaves the
    // earlier picture, while the count and the panel still show.
    if (type >= 0 && type < static_cast<int>(pickUpMessageList.size()))
      img->sprite = pickUpMessageList[static_cast<size_t>(type)];
    else
      eng::Log::Warning(eng::Str("HUD: no pick-up picture for item type ", type, "."));
  }
  // A fade still running from the last pick-up would go on lowering alpha, so it is stopped before
  // the panel is made opaque again.
  eng::Tween::KillAll(group);
  group->alpha = 1;
  // The panel can be destroyed during the hold or the fade, so the tween's functions capture a Ref
  // and check it at each step.
  eng::Ref<eng::CanvasGroup> g(group);
  eng::Tween::To([g] { return g ? g->alpha : 0.f; },
                 [g](float a) {
                   if (g) g->alpha = a;
                 },
                 0.f, kPickUpFade)
      .SetDelay(kPickUpHold)
      .SetEase(eng::Ease::Linear)
      .SetTarget(group);
}

void SimpleHUD::ShowAddHpEffect() {
  // A second pick-up during the effect starts its time afresh instead of letting the first timer
  // cut it off.
  CancelInvoke("CloseHpEffect");
  Show(_hpEffectList, true);
  if (eng::AudioSource* a = _hpRecoverAudio.get()) a->Play();
  Invoke("CloseHpEffect", kHpEffectTime, [this] { Show(_hpEffectList, false); });
}

void SimpleHUD::ShowAddGodManEffect() {
  // This timer has its own name, so the health effect and this one can run together and end
  // separately.
  CancelInvoke("CloseGodManEffect");
  Show(_godManEffectList, true);
  if (eng::AudioSource* a = _godManRecoverAudio.get()) a->Play();
  Invoke("CloseGodManEffect", kGodManEffectTime, [this] { Show(_godManEffectList, false); });
}

void SimpleHUD::ShowNoBulletPlane() {
  Show(_noBulletFirstPlane, true);
  // The tip is recorded as shown when it opens, not when the player taps it away. ShowNoTimePlane
  // does the same with its own flag.
  ArchiveData::GetInstance().SetIsShowNoBullet(1);
}

void SimpleHUD::ShowNoTimePlane() {
  Show(_noTimeFirstPlane, true);
  ArchiveData::GetInstance().SetIsShowNoTime(1);
}

// Opens the panel with a countdown and keeps the callback until OnClickShowRevivalVideo answers
// it. The killer's details are filled in only if something in this world answers IKillerInfo for
// targetId; otherwise the texts keep what they had.
void SimpleHUD::ShowRevivalPlane(int targetId, std::function<void(bool)> callback) {
  _canRespawn = false;
  revivalCallBack = std::move(callback);
  if (IKillerInfo* killers = Query<IKillerInfo>(world()))
    if (std::optional<KillerInfo> k = killers->Killer(targetId)) {
      if (_killerName) _killerName->text = k->name;
      if (_killerKillNum) _killerKillNum->text = std::to_string(k->kills);
      if (_killerDeathNum) _killerDeathNum->text = std::to_string(k->deaths);
      if (k->weaponName) {
        if (_killerWeapon) _killerWeapon->text = *k->weaponName;
        if (_killerWeaponImg) {
          // Only the two fields that make up WeaponPicture's cache key are filled in for this
          // lookup.
          WeaponItem item;
          item.displayName = *k->weaponName;
          item.shopGunSprite = k->weaponSprite;
          _killerWeaponImg->sprite = WeaponPicture(item);
          _killerWeaponImg->preserveAspect = true;
        }
      }
    }
  Show(revivalPlane, true);
  if (fillAmountText) fillAmountText->gameObject()->SetActive(true);
  Show(respawnTip, false);
  CancelInvoke("ReduceTime");
  waitForRevivalTime = kTeamRevivalSeconds;
  if (fillAmountText) fillAmountText->text = std::to_string(waitForRevivalTime);
  // The first tick comes after 0.01 seconds and already takes one off. A start value of 5 would
  // show 4 almost at once and reach 0 after about four seconds.
  InvokeRepeating("ReduceTime", 0.01f, 1.f, [this] { ReduceTime(); });
}

void SimpleHUD::ReduceTime() {
  --waitForRevivalTime;
  if (fillAmountText) fillAmountText->text = std::to_string(waitForRevivalTime);
  if (waitForRevivalTime <= 0) {
    if (fillAmountText) fillAmountText->gameObject()->SetActive(false);
    Show(respawnTip, true);
    // Until this is set, OnClickShowRevivalVideo ignores the button; the repeat is then stopped so
    // that the count does not go below 0.
    _canRespawn = true;
    CancelInvoke("ReduceTime");
  }
}

// No video is played here in spite of the name: after the countdown, a click closes the panel and
// answers true.
void SimpleHUD::OnClickShowRevivalVideo() {
  if (!_canRespawn) return;
  Show(revivalPlane, false);
  _canRespawn = false;
  if (auto cb = std::move(revivalCallBack)) {
    // Cleared before the call, because the callback may open a revival panel and store a new
    // callback, which clearing afterwards would wipe out. The explicit null is needed since a
    // moved-from std::function has no specified value.
    revivalCallBack = nullptr;
    cb(true);
  }
}

void SimpleHUD::ShowNormalRevivalPlane(std::function<void(bool)> callback) {
  revivalCallBack = std::move(callback);
  // Each offer gets a new token, so an answer to a video started under an earlier offer no longer
  // matches and is ignored.
  ++revivalToken_;
  videoPending_ = videoPaused_ = false;
  Show(revivalNormalPlane, true);
  if (_showNormalRevivalVideoBtn) _showNormalRevivalVideoBtn->gameObject()->SetActive(true);
  if (fillAmountNormalImg) fillAmountNormalImg->fillAmount = 1;
  CancelInvoke("ReduceNormalTime");
  // A zero or negative time would never drain: treat it as no time at all.
  if (waitForRevivalTime <= 0) eng::Log::Warning("HUD: waitForRevivalTime is not positive; the revival ends at once.");
  // The first step runs at once and may already end the offer, for instance when the time is 0 or
  // there is no fill image. The repeat therefore starts only if the panel is still showing.
  ReduceNormalTime();
  if (Showing(revivalNormalPlane))
    InvokeRepeating("ReduceNormalTime", kDrainStep, kDrainStep, [this] { ReduceNormalTime(); });
}

void SimpleHUD::ReduceNormalTime() {
  const float total = static_cast<float>(std::max(0, waitForRevivalTime));
  const float fill = fillAmountNormalImg ? fillAmountNormalImg->fillAmount : 0.f;
  // The time left is kept in the image's fill. With a total of 5 seconds, a fill of 0.5 and a step
  // of 0.1, x is 2.4 and the new fill is 0.48.
  const float x = fill * total - kDrainStep;
  if (fillAmountNormalImg) fillAmountNormalImg->fillAmount = total > 0 ? std::max(0.f, x / total) : 0.f;
  if (x <= 0 || total <= 0 || !fillAmountNormalImg) {
    CancelInvoke("ReduceNormalTime");
    ReviveAnswer(false);
  }
}

// The single way an offer is answered, whether by the drain, the video or its early end. Flags,
// timer and panel are put away before the callback runs, so the callback can open a new offer
// without having it closed again.
void SimpleHUD::ReviveAnswer(bool ok) {
  videoPending_ = videoPaused_ = false;
  CancelInvoke("ReduceNormalTime");
  Show(revivalNormalPlane, false);
  if (auto cb = std::move(revivalCallBack)) {
    revivalCallBack = nullptr;
    cb(ok);
  }
}

void SimpleHUD::OnClickShowNormalRevivalVideo() {
  // A press without an open offer, or a second press while a video is pending, does nothing.
  if (!revivalCallBack || videoPending_) return;
  CancelInvoke("ReduceNormalTime");
  videoPending_ = true;
  videoPaused_ = false;
  // Real time is used because Update compares it with kVideoShowGrace, and a slowed or stopped
  // game clock would stretch that wait.
  videoPressedAt_ = eng::Time::realtimeSinceStartup();
  if (_showNormalRevivalVideoBtn) _showNormalRevivalVideoBtn->gameObject()->SetActive(false);
  // The answer can arrive after the HUD has been destroyed, so the function holds a Ref and the
  // token instead of this.
  eng::Ref<SimpleHUD> self(this);
  const unsigned token = revivalToken_;
  RewardedVideo().ShowRewardAd([self, token](bool ok) {
    SimpleHUD* h = self.get();
    // An answer for an offer that has since ended (or a second answer) changes nothing.
    if (!h || h->revivalToken_ != token || !h->videoPending_) return;
    if (h->revivalCallBack) h->ReviveAnswer(ok);
  });
}

void SimpleHUD::OnApplicationPause(bool paused) {
  // Pauses that have nothing to do with a video are ignored. A resume counts only if a pause
  // followed the press, since the press clears videoPaused_.
  if (!videoPending_) return;
  if (paused) {
    videoPaused_ = true;
    return;
  }
  // The video has left the screen; a completed one has answered before this.
  if (videoPaused_) {
    eng::Log::Info("HUD: the revival video was closed before its end; the player dies.");
    ReviveAnswer(false);
  }
}

// Closes the offer without answering it: revivalCallBack is not called, and a video answer that
// comes later is dropped because videoPending_ is false.
void SimpleHUD::HideNormalRevivalPlane() {
  CancelInvoke("ReduceNormalTime");
  videoPending_ = false;
  Show(revivalNormalPlane, false);
}

void SimpleHUD::HideRevivalPlane() {
  // The countdown must stop with the panel, or it would still set _canRespawn and show the tip
  // after the panel has closed.
  CancelInvoke("ReduceTime");
  Show(revivalPlane, false);
}

void SimpleHUD::ShowGameEndEffect(bool isWin) {
  Show(isWin ? winEffect : loseEffect, true);
  // The match is over, so the team revival countdown ends as well and its panel does not stay up
  // with the result.
  HideRevivalPlane();
}

void SimpleHUD::CloseEndGameEffect() {
  Show(winEffect, false);
  Show(loseEffect, false);
}

void SimpleHUD::ShowPartNerUI(const std::vector<CharacterItem>& items) {
  for (size_t id = 0; id < items.size(); ++id) {
    if (id >= partnerUIList.size()) {
      eng::Log::Warning(eng::Str("HUD: the partner panel has ", partnerUIList.size(), " entries for ", items.size(),
                                 " characters; the rest are not shown."));
      break;
    }
    // The position in the list is the id that InitInfo expects: 0 for the player and n for partner
    // n - 1, so the order of items matters.
    if (PartnerItem* p = partnerUIList[id].get()) p->InitInfo(items[id], static_cast<int>(id));
  }
}

void SimpleHUD::CloseMapFun() {
  if (eng::GameObject* g = miniMap.get()) g->SetActive(!g->activeSelf());
}

void SimpleHUD::CloseEnemyFun() {
  // The bot soldiers are not part of this build yet; nothing to toggle.
  eng::Log::Info("HUD: no bots in this scene to toggle.");
}

void SimpleHUD::GCFun() {
  // The pictures that WeaponPicture holds in its own map are not dropped by this function.
  eng::Sprite::ClearCache();
  if (eng::World* w = world()) w->clock().timeScale = 1.f;
}

void SimpleHUD::CloseRainFunc() {
  if (eng::GameObject* g = nostatic.get()) g->SetActive(!g->activeSelf());
}

// "Folder/Name@WxH" or "Folder/Name"; a missing picture gives none and a log line.
std::shared_ptr<eng::Sprite> LoadHudSprite(const std::string& source) {
  if (source.empty()) return nullptr;
  std::string path = source;
  int w = 0, h = 0;
  // Searching from the end leaves an earlier '@' in the path. "Icons/Gun@96x48" gives "Icons/Gun"
  // at 96 by 48; "Icons/Gun@96" is logged and loaded with a size of 0 by 0, still without the part
  // after the '@'.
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

// The strings are the names that templates use, so renaming one here cuts off the templates that
// set it.
void SimpleHUD::Reflect(eng::ComponentRegistry& r) {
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
                                            // Setting the property replaces the whole list. A
                                            // picture that cannot be loaded stays as a null entry,
                                            // because ShowPickUpPanel uses the item type as the
                                            // index and a skipped entry would shift the later
                                            // ones.
                                            h.pickUpMessageList.clear();
                                            for (const std::string& p : paths)
                                              h.pickUpMessageList.push_back(LoadHudSprite(p));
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
}

}  // namespace outbreak
