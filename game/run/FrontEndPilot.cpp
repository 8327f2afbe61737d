#include "game/run/FrontEndPilot.h"

#include <cstdlib>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/data/WeaponManager.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/startup/LoadingScenesManager.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"

namespace outbreak {

namespace {

// Seconds a person takes to look at a screen before touching it; also long
// enough for a window's opening animation and the hub's own sequence.
constexpr double kLook = 1.0;
// Seconds to look at the results (the coin count starts after 5).
constexpr double kResultsLook = 6.5;
// Seconds between tries when a press does not take.
constexpr double kRetry = 1.5;
// Seconds after the play button within which the match scene has come.
constexpr double kPlayTakes = 8.0;
// A phase that takes longer than this has gone wrong.
constexpr double kGiveUpMenu = 60.0;

}  // namespace

const char* FrontEndPilot::PhaseName(Phase p) {
  switch (p) {
    case Phase::WaitHub: return "hub";
    case Phase::WaitLevels: return "level selection";
    case Phase::WaitResults: return "match";
    case Phase::WaitReturn: return "return to the hub";
    case Phase::Shopping: return "shop";
    case Phase::Done: return "done";
    case Phase::Failed: return "failed";
  }
  return "?";
}

void FrontEndPilot::Enter(Phase p, const eng::World& world) {
  phase_ = p;
  phaseStart_ = world.clock().unscaledTime;
  eng::Log::Info(eng::Str("Automatic player: ", PhaseName(p)));
}

bool FrontEndPilot::PressOnce(eng::World& world, const char* name) {
  const double now = world.clock().unscaledTime;
  if (presser_.busy() || now - lastPress_ < kRetry) return false;
  if (!presser_.Press(world, name)) return false;
  lastPress_ = now;
  pressed_.emplace_back(name);
  return true;
}

bool FrontEndPilot::PressIn(eng::World& world, UIType type, const char* name) {
  const double now = world.clock().unscaledTime;
  if (presser_.busy() || now - lastPress_ < kRetry) return false;
  const auto& windows = UIWindowManager::GetInstance()->allWindowDic;
  auto it = windows.find(type);
  if (it == windows.end() || !it->second) return false;
  eng::Button* b = FindShownButtonIn(it->second->transform(), name);
  if (!b || !presser_.Press(*b)) return false;
  lastPress_ = now;
  pressed_.emplace_back(name);
  return true;
}

bool FrontEndPilot::HandleOwnWindows(eng::World& world) {
  UIMainController* mc = UIMainController::instance;
  if (!mc || world.activeSceneName() != LoadingScenesManager::s_StartScene) return false;
  const UIType popUp = mc->GetCurrentHTTPUIType();
  const UIType front = mc->GetCurrentUIType();
  // The hub opens the shop by itself for a rich player on the third level; outside
  // its own shopping errand this player closes it.
  const bool shopByItself = front == UIType::ShopPlane && phase_ != Phase::Shopping;
  const bool own = popUp == UIType::RecieveRewardPlane || popUp == UIType::FreeRewardPlane ||
                   front == UIType::SignPlane || front == UIType::LuckDrawPlane || shopByItself;
  const double now = world.clock().unscaledTime;
  if (!own) {
    ownWindowSince_ = -1;
    ownWindowShown_ = -1;
    return false;
  }
  // A look at each window before touching it, as on any other screen.
  const int shown = static_cast<int>(popUp) * 100 + static_cast<int>(front);
  if (shown != ownWindowShown_) {
    ownWindowShown_ = shown;
    ownWindowSince_ = -1;
  }
  if (ownWindowSince_ < 0) ownWindowSince_ = now;
  if (now - ownWindowSince_ < kLook) return true;
  if (popUp == UIType::RecieveRewardPlane) {
    if (PressIn(world, UIType::RecieveRewardPlane, "Button_Close")) ownWindowSince_ = -1;
    return true;
  }
  // The free reward offer: this player passes it by.
  if (popUp == UIType::FreeRewardPlane) {
    if (PressIn(world, UIType::FreeRewardPlane, "Button_Cancel")) ownWindowSince_ = -1;
    return true;
  }
  if (front == UIType::SignPlane) {
    if (PressIn(world, UIType::SignPlane, "Button_Collect")) ownWindowSince_ = -1;
    return true;
  }
  if (shopByItself) {
    if (PressIn(world, UIType::ShopPlane, "Button_Close")) ownWindowSince_ = -1;
    return true;
  }
  LuckDrawPlane* draw = LuckDrawPlane::instance;
  // A spin runs until its notice shows; then the notice is closed above.
  if (!draw || !draw->_isCanChangeOrClosedLuckDrawPlane) return true;
  const char* next = LuckDrawPlane::IsCanFreeLuckDrawToday() ? "Button_LuckDraw" : "Button_Close";
  if (PressIn(world, UIType::LuckDrawPlane, next)) ownWindowSince_ = -1;
  return true;
}

std::string FrontEndPilot::FirstAffordableWeapon(int coins) {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm) return "";
  for (const WeaponItem& w : wm->weapons) {
    bool inShop = w.shopType == 0 || w.shopType == 1 || w.shopType == 3;
    if (inShop && !w.owned && !w.isGrenade && !w.isHealth && w.price > 0 && w.price <= coins) return w.displayName;
  }
  return "";
}

bool FrontEndPilot::CountersShow(const eng::World& world, int coins) {
  int shown = 0;
  for (eng::Text* t : world.FindObjectsOfType<eng::Text>()) {
    if (t->gameObject()->name != "Text_Num" || !t->isActiveAndEnabled()) continue;
    if (t->text != std::to_string(coins)) return false;
    ++shown;
  }
  return shown > 0;
}

void FrontEndPilot::Step(eng::World& world) {
  presser_.Step();
  if (finished()) return;
  const std::string& scene = world.activeSceneName();
  if (scene != lastScene_) {
    lastScene_ = scene;
    if (scene == LoadingScenesManager::s_StartScene) ++startScenes_;
    phaseStart_ = world.clock().unscaledTime;
  }
  const double inPhase = world.clock().unscaledTime - phaseStart_;
  const bool inMenu = scene == LoadingScenesManager::s_StartScene;
  // The rating prompt can come up over any screen; a player waves it away.
  if (FindShownButton(world, "Button_Later")) {
    PressOnce(world, "Button_Later");
    return;
  }

  switch (phase_) {
    case Phase::WaitHub:
      if (!inMenu || inPhase < kLook) break;
      if (HandleOwnWindows(world)) {
        if (inPhase > kGiveUpMenu) {
          why_ = "a window the hub opened by itself never went away";
          Enter(Phase::Failed, world);
        }
        break;
      }
      if (FindShownButton(world, "Button_Play")) {
        Enter(Phase::WaitLevels, world);
        break;
      }
      // Something the hub opened on its own covers it: close that first.
      if (!FindShownButton(world, "Button_Map")) {
        PressOnce(world, "Button_Close");
      } else {
        PressOnce(world, "Button_Map");
      }
      if (inPhase > kGiveUpMenu) {
        why_ = "the hub's level button never took";
        Enter(Phase::Failed, world);
      }
      break;
    case Phase::WaitLevels:
      if (inPhase < kLook) break;
      coinsBefore_ = ArchiveData::GetInstance().GetPlayerMoney();
      if (PressOnce(world, "Button_Play")) Enter(Phase::WaitResults, world);
      if (inPhase > kGiveUpMenu) {
        why_ = "the level selection's play button never took";
        Enter(Phase::Failed, world);
      }
      break;
    case Phase::WaitResults: {
      if (inMenu) {
        // Still in the menu long after the press: it did not take.
        if (inPhase > kPlayTakes && FindShownButton(world, "Button_Play")) Enter(Phase::WaitLevels, world);
        break;
      }
      const double now = world.clock().unscaledTime;
      if (FindShownButton(world, "Button_Next")) {
        if (resultsSince_ < 0) resultsSince_ = now;
        if (now - resultsSince_ >= kResultsLook && PressOnce(world, "Button_Next")) Enter(Phase::WaitReturn, world);
      } else if (FindShownButton(world, "Button_Retry")) {
        if (resultsSince_ < 0) resultsSince_ = now;
        // Lost: go home and say so; the loop did not reach the next level.
        if (now - resultsSince_ >= kLook && PressOnce(world, "Button_Home")) {
          why_ = "the level was lost";
          Enter(Phase::Failed, world);
        }
      }
      break;
    }
    case Phase::WaitReturn: {
      if (!inMenu || startScenes_ < 2) break;
      const bool inTheWay = HandleOwnWindows(world);
      const int coins = ArchiveData::GetInstance().GetPlayerMoney();
      UIMainController* mc = UIMainController::instance;
      const bool levelsOpen = !inTheWay && mc && mc->GetCurrentUIType() == UIType::MapChoosePlane &&
                              FindShownButton(world, "Button_Play") != nullptr;
      if (levelsOpen && CountersShow(world, coins)) {
        coinsShown_ = coins;
        const GameConst& gc = GameConst::GetInstance();
        int map = 1;
        if (gc.currentMapName.rfind("NormalMap", 0) == 0) map = std::atoi(gc.currentMapName.c_str() + 9) + 1;
        levelSelected_ = std::to_string(map) + "-" + std::to_string(gc.currentNormalMapLevel + 1);
        // Then spend the coins. The notice after a purchase is closed like any
        // other reward notice (HandleOwnWindows).
        errand_ = {"MapChoosePlane/Button_Close", "Button_Shop"};
        weaponBought_ = FirstAffordableWeapon(coins);
        if (!weaponBought_.empty()) {
          errand_.push_back("Item_" + weaponBought_);
          errand_.push_back("Button_Buy");
        }
        errand_.push_back("ShopPlane/Button_Close");
        Enter(Phase::Shopping, world);
      } else if (inPhase > kGiveUpMenu) {
        why_ = levelsOpen ? "the coin counter never reached the balance" : "the level selection did not open";
        Enter(Phase::Failed, world);
      }
      break;
    }
    case Phase::Shopping: {
      if (!inMenu) break;
      if (HandleOwnWindows(world)) break;
      if (errand_.empty()) {
        // Done once the shop has gone and the hub is back.
        if (FindShownButton(world, "Button_Map")) Enter(Phase::Done, world);
      } else if (inPhase >= kLook && FindShownButton(world, errand_.front()) &&
                 PressOnce(world, errand_.front().c_str())) {
        errand_.erase(errand_.begin());
        phaseStart_ = world.clock().unscaledTime;
        break;
      }
      if (inPhase > kGiveUpMenu) {
        why_ = errand_.empty() ? "the hub did not come back after the shop"
                               : "the shop's " + errand_.front() + " never took";
        Enter(Phase::Failed, world);
      }
      break;
    }
    case Phase::Done:
    case Phase::Failed: break;
  }
}

}  // namespace outbreak
