#pragma once
// One prize card on the second page of a bot match's results: a win card
// (type 1, open after a win), a best-killer card (2, open for the player
// with the most kills) and a video card (3, open once a rewarded video has
// been watched). Its prize is drawn when it first runs: coins, grenades,
// health kits or a gun, by thresholds out of 1000; a turned card pays it when
// the player leaves the results.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class AudioClip;
class AudioSource;
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace outbreak {

struct CardPrizeTable {
  int cashPercent = 500, grendaPercent = 700, healthPercent = 900, gunPercent = 950;
  int minCash = 500, maxCash = 3000, minGrenda = 1, maxGrenda = 3, minHealth = 1, maxHealth = 3;
};

struct CardDraw {
  int rewardId = -1;  // 0 coins, 1 grenades, 2 health kits, 3 the gun; -1 nothing
  int prize = 0;
};

// Draws a card's prize. `gunOwned` is asked for every gun draw; a gun already
// owned draws again, at most kGunRedraws times, then the card holds nothing;
// `gunExists` false (no record) makes a gun draw nothing.
constexpr int kGunRedraws = 5;
CardDraw DrawCardPrize(const CardPrizeTable& t, bool gunExists, bool gunOwned);
// A whole number in [min, max), or min when the range is empty.
int RangeOrMin(int min, int max);
// "No Fill" in the player's language (1 English .. 5 Portuguese).
std::string NoFillText(int gameLanguage);

class CardPrize : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  int type = 1;
  eng::Ref<eng::GameObject> front, backLock, backOpen, back;
  eng::Ref<eng::Text> frontName, frontNum;
  eng::Ref<eng::Image> frontImg, coinImg;
  CardPrizeTable table;
  int gunData = 10, grendaData = 3, healthData = 15;  // catalogue ids
  float mTime = 0.3f;
  std::shared_ptr<eng::AudioClip> clickAudio;
  bool isClick = false;
  int rewardId = -1;
  bool isWatchAds = false;
  int prize = 0;

  void Start() override;
  void Update() override;
  void Init();
  void OnClickCard();
  // Pays a turned card's prize, once.
  void GetReward();
  bool unlocked() const;
  bool paid() const { return paid_; }

 private:
  void Turn();
  bool paid_ = false;
  bool drawn_ = false;
  int clickListener_ = -1;
};

}  // namespace outbreak
