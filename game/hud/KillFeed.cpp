/*
 * Runs the kill-feed lines, the held score board and the banner of the respawn panel. A line
 * filled by InitInfo shows itself, hides after kShowTime and goes back to SimpleHUD through
 * AddKillTips for the next kill. PointDown polls its button and the Tab key, opens or closes the
 * board when the combined state changes, and refreshes it while it is open.
 */
#include "game/hud/KillFeed.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/hud/SimpleHUD.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/GameController.h"
#include "game/match/ScoreBoard.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"

namespace outbreak {

int KillInfoTips::GotTypeNum(int n) { return n >= 0 && n < 5 ? n : 1; }

std::string KillInfoTips::TranslateStr() { return YouSuffix(CurrentGameLanguage()); }

// An unknown type first becomes 1, then the index is cut to the last entry: with three pictures,
// type 4 gives entry 2 and type 9 gives entry 1.
std::shared_ptr<eng::Sprite> KillInfoTips::TypeImage(int killType) const {
  if (typeImgList.empty()) return nullptr;
  const size_t i = static_cast<size_t>(GotTypeNum(killType));
  // A short list (the three empty entries of a new line) stays in range.
  return typeImgList[i < typeImgList.size() ? i : typeImgList.size() - 1];
}

void KillInfoTips::InitInfo(int dieId, int killId, int killType) {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  // In a team match team 1 is blue; otherwise participant 0 is blue and the rest are red.
  auto colour = [&](int id) {
    if (gc->IsTeamMode) return gc->TeamOf(id) == 1 ? blueColor : redColor;
    return id == 0 ? blueColor : redColor;
  };
  auto name = [&](int id) {
    std::string n = gc->ParticipantName(id);
    return id == 0 ? n + TranslateStr() : n;
  };
  if (killerName) {
    killerName->text = name(killId);
    killerName->color = colour(killId);
  }
  if (dieName) {
    dieName->text = name(dieId);
    dieName->color = colour(dieId);
  }
  if (killTypeImg) {
    killTypeImg->sprite = TypeImage(killType);
    // The state is set both ways because a reused line may have had its picture switched off by an
    // earlier kill.
    killTypeImg->gameObject()->SetActive(killTypeImg->sprite != nullptr);
  }
  gameObject()->SetActive(true);
  shownAt = eng::Time::time();
  // The timer of an earlier showing would otherwise close the line too soon.
  CancelInvoke("CloseTip");
  Invoke("CloseTip", kShowTime, [this] { CloseTip(); });
}

void KillInfoTips::CloseTip() {
  gameObject()->SetActive(false);
  if (SimpleHUD* hud = SimpleHUD::Instance.get()) hud->AddKillTips(this);
}

void PointDown::Awake() {
  if (killinfoPlane) killinfoPlane->SetActive(false);
}

void PointDown::Update() {
  auto* button = GetComponent<eng::Selectable>();
  const bool pressed = button && button->IsPressed();
  const bool tab = eng::Input::GetKey(eng::Key::Tab);
  // Both inputs are merged before the comparison with held_, so letting go of one while the other
  // is down keeps the board open.
  const bool want = pressed || tab;
  if (want && !held_) OnPointerDown();
  if (!want && held_) OnPlayerInfoExit();
  // A board still open from a press refreshes as the scores move.
  if (held_ && killinfoPlane && killinfoPlane->activeInHierarchy())
    if (auto* p = killinfoPlane->GetComponent<KillInfoPlane>()) p->RefreshUI();
}

// With no controller or no participants held_ stays false, so Update tries again each frame for as
// long as the input is down.
void PointDown::OnPointerDown() {
  GameController* gc = GameController::instance.get();
  if (!gc || gc->all_players.empty()) return;
  held_ = true;
  if (SimpleHUD* hud = SimpleHUD::Instance.get())
    if (eng::GameObject* tip = hud->_noTimeFirstPlane.get(); tip && tip->activeSelf()) tip->SetActive(false);
  if (killinfoPlane) killinfoPlane->SetActive(true);
}

void PointDown::OnPlayerInfoExit() {
  held_ = false;
  GameController* gc = GameController::instance.get();
  if (!gc || gc->all_players.empty()) return;
  if (killinfoPlane) killinfoPlane->SetActive(false);
}

void RespawnPanel::OnEnable() {
  if (auto* ads = GoogleMobileAdsDemoScript::Instance.get()) ads->ShowBannerAd();
}

void RespawnPanel::OnDisable() {
  if (auto* ads = GoogleMobileAdsDemoScript::Instance.get()) ads->HideBannerAd();
}

void RegisterKillFeedComponents(eng::ComponentRegistry& r) {
  using K = KillInfoTips;
  r.Register<K>("KillInfoTips")
      .Field("blueColor", &K::blueColor)
      .Field("redColor", &K::redColor)
      .Field("dieName", &K::dieName)
      .Field("killerName", &K::killerName)
      .Field("killTypeImg", &K::killTypeImg)
      .Property<std::vector<std::string>>("typeImgList", [](K& k, std::vector<std::string> v) {
        k.typeImgList.clear();
        // A picture that fails to load stays in the list as null, so the later kill types keep
        // their index.
        for (const std::string& p : v) k.typeImgList.push_back(LoadHudSprite(p));
      });
  r.Register<PointDown>("PointDown").Field("killinfoPlane", &PointDown::killinfoPlane);
  r.Register<RespawnPanel>("RespawnPanel");
}

}  // namespace outbreak
