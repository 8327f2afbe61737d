/*
 * Draws a random prize for a card, shows it on the card's front and pays it out on request. Start
 * calls Init, which fixes rewardId and prize through DrawCardPrize before any click is accepted,
 * so turning the card only reveals a result already decided. OnClickCard checks the condition for
 * the card's type, sets isClick and starts the turn. GetReward is a separate, later call that pays
 * only a turned card; drawn_, isClick and paid_ each let their step happen once.
 */
#include "game/match/CardPrize.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/tween/Tween.h"
#include "engine/resources/Content.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/PlayerServices.h"
#include "game/match/GameController.h"
#include "game/match/FinishPanel.h"
#include "game/match/ScoreBoard.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
// The pointer leads into the manager's own weapons list, so callers look the record up again when
// needed and do not store it. Null means no manager or no such id.
WeaponItem* Record(int id) {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm) return nullptr;
  for (WeaponItem& w : wm->weapons)
    if (w.id == id) return &w;
  return nullptr;
}
}  // namespace

// The upper bound is excluded, so the default grenade range 1 to 3 yields 1 or 2. An empty or
// reversed range returns min.
int RangeOrMin(int min, int max) { return max > min ? eng::Random::Range(min, max) : min; }

std::string NoFillText(int gameLanguage) {
  switch (gameLanguage) {
    case 2: return "广告无填充";
    case 3: return "廣告無填充";
    case 4: return "記入なしの広告";
    case 5: return "Sem Preenchimento";
    // Also covers English and any code not listed.
    default: return "No Fill";
  }
}

// The percent fields are cumulative upper limits and must ascend; a limit below the one before it
// leaves its prize no rolls. With the defaults, rolls 1-500 give cash, 501-700 grenades, 701-900
// health kits and 901-950 the gun, while 0 and 951-999 give nothing.
CardDraw DrawCardPrize(const CardPrizeTable& t, bool gunExists, bool gunOwned) {
  for (int tries = 0; tries <= kGunRedraws; ++tries) {
    const int r = eng::Random::Range(0, 1000);
    if (r > 0 && r <= t.cashPercent) return {0, RangeOrMin(t.minCash, t.maxCash)};
    if (r > t.cashPercent && r <= t.grendaPercent) return {1, RangeOrMin(t.minGrenda, t.maxGrenda)};
    if (r > t.grendaPercent && r <= t.healthPercent) return {2, RangeOrMin(t.minHealth, t.maxHealth)};
    if (r > t.healthPercent && r <= t.gunPercent) {
      if (!gunExists) return {};
      // The next pass rolls against the whole table, so a redraw can end in any prize or none. The
      // loop allows six rolls in total: the first and five redraws.
      if (gunOwned) continue;  // draw again, a bounded number of times
      return {3, 1};
    }
    return {};
  }
  return {};
}

void CardPrize::Start() {
  // Runs before the click listener is added, so a click always finds a drawn prize.
  Init();
  if (back)
    if (auto* b = back->GetComponent<eng::Button>()) clickListener_ = b->onClick.AddListener([this] { OnClickCard(); });
}

void CardPrize::Init() {
  // Init is public, so this guard keeps a second call from replacing the prize.
  if (drawn_) return;
  drawn_ = true;
  WeaponItem* gun = Record(gunData);
  const CardDraw d = DrawCardPrize(table, gun != nullptr, gun && gun->owned);
  rewardId = d.rewardId;
  prize = d.prize;
  auto show = [](eng::Image* img, bool on) {
    if (img) img->gameObject()->SetActive(on);
  };
  // Shared by the three catalogue prizes. Without a record the name is blank; without a sprite
  // path or a found file the image keeps the sprite it had, but is still shown.
  auto picture = [&](const WeaponItem* w) {
    if (frontName) frontName->text = w ? w->displayName : "";
    if (frontImg && w && !w->shopGunSprite.empty()) {
      eng::ResourcePath found = eng::Content::Find(w->shopGunSprite, eng::AssetKind::Sprite);
      if (found.found()) frontImg->sprite = eng::Sprite::FromSvg(found.file, 160, 96);
    }
    show(frontImg.get(), true);
    show(coinImg.get(), false);
  };
  switch (rewardId) {
    case 0:
      if (frontName) frontName->text = "CASH";
      show(frontImg.get(), false);
      show(coinImg.get(), true);
      break;
    case 1: picture(Record(grendaData)); break;
    case 2: picture(Record(healthData)); break;
    case 3: picture(gun); break;
    default:
      if (frontName) frontName->text = "";
      show(frontImg.get(), false);
      show(coinImg.get(), false);
      break;
  }
  // A card that drew nothing shows no number instead of "0".
  if (frontNum) frontNum->text = rewardId < 0 ? "" : std::to_string(prize);
}

// Types 1 and 2 stay locked while there is no GameController; other types depend only on
// isWatchAds.
bool CardPrize::unlocked() const {
  GameController* gc = GameController::instance.get();
  switch (type) {
    case 1: return gc && gc->curStatu == GameStatu::SUCCESS;
    case 2: return gc && gc->IsMaxKiller();
    default: return isWatchAds;
  }
}

// The lock state is polled because the match status, the kill ranking and the watched flag can
// change after Start. Comparing first means SetActive is called only on a change.
void CardPrize::Update() {
  const bool open = unlocked();
  if (backOpen && backOpen->activeSelf() != open) backOpen->SetActive(open);
  if (backLock && backLock->activeSelf() == open) backLock->SetActive(!open);
}

void CardPrize::OnClickCard() {
  GameController* gc = GameController::instance.get();
  if (type == 2 && !(gc && gc->IsMaxKiller())) return;
  if (type == 1 && gc && gc->curStatu == GameStatu::FAILD) return;
  if (type == 3 && !isWatchAds) {
    if (RewardedVideo().IsRewardLoaded()) {
      // The video may outlast the card, so the callback holds a Ref and writes the flag only if
      // the card still exists.
      eng::Ref<CardPrize> self(this);
      RewardedVideo().ShowRewardAd([self](bool done) {
        if (done && self) self->isWatchAds = true;
      });
    } else {
      GameUtility::CreateDoMoveTips(NoFillText(CurrentGameLanguage()), 2.f);
    }
    // The click that starts the video never turns the card; once the video is completed, another
    // click does.
    return;
  }
  if (isClick) return;
  isClick = true;
  Turn();
}

// The back turns edge-on at 90 degrees, and the front waits that long before turning to face the
// viewer. With mTime 0.3 the whole turn takes 0.6 s.
void CardPrize::Turn() {
  if (back) eng::Tween::LocalRotate(back->transform(), eng::Vec3(0, 90, 0), mTime);
  if (front) eng::Tween::LocalRotate(front->transform(), eng::Vec3(0, 0, 0), mTime).SetDelay(mTime);
  if (clickAudio && FinishPanel::SoundOn())
    if (auto* src = GetComponent<eng::AudioSource>()) src->PlayOneShot(clickAudio);
}

void CardPrize::GetReward() {
  // An unturned card returns without setting paid_, so it can still be paid if it is turned later.
  if (!isClick || paid_) return;
  paid_ = true;
  ArchiveData& a = ArchiveData::GetInstance();
  switch (rewardId) {
    // Coins are added as a negative spend.
    case 0: a.UseMoney(-prize); break;
    case 1: a.SetGrenadeNum(a.GetGrenadeNum() + prize); break;
    case 2: a.SetHealthNum(a.GetHealthNum() + prize); break;
    case 3:
      // Ownership is checked again because the gun may have been acquired since the draw, for
      // example through another card. In that case nothing is changed or saved.
      if (WeaponItem* w = Record(gunData); w && !w->owned) {
        w->owned = true;
        w->stars = 1;
        if (WeaponManager::Instance) WeaponManager::Instance->Save2File(true);
      }
      break;
    default: break;
  }
}

void CardPrize::Reflect(eng::ComponentRegistry& r) {
  using D = CardPrize;
  // The thresholds and ranges sit inside the nested table, so they go through setters instead of
  // Field, and clickAudio arrives as a name that is resolved to a clip. Table values must be set
  // before Init, which reads them for the draw.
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
