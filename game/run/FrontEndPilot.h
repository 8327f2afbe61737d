#pragma once
// The automatic player's hands in the menus (--autoplay without --scene): it
// plays the whole loop a new player would, pressing only the named controls a
// person sees — the hub's "Button_Map", the level selection's "Button_Play",
// the results' "Button_Next" — while AutoPlayer fights the match. Windows the
// menu opens by itself are dealt with as a player would: the daily rewards
// are collected, the lucky draw gets its free spin (or is closed), and each
// reward notice is closed once it has popped in; the free reward offer is
// passed by. Back in the hub with the level selection open on the next level
// and the coin counters showing the new balance, it spends the coins: it
// closes the level selection, opens the shop, buys the first weapon it can
// afford (which makes it the weapon the next match starts with), closes the
// notice and the shop.
#include <string>
#include <vector>

#include "game/run/NamedControls.h"
#include "game/ui/UIResourceDefines.h"

namespace eng {
class World;
}

namespace outbreak {

class FrontEndPilot {
 public:
  enum class Phase { WaitHub, WaitLevels, WaitResults, WaitReturn, Shopping, Done, Failed };

  // Call after every frame.
  void Step(eng::World& world);

  Phase phase() const { return phase_; }
  bool finished() const { return phase_ == Phase::Done || phase_ == Phase::Failed; }
  const std::vector<std::string>& pressed() const { return pressed_; }
  int coinsBefore() const { return coinsBefore_; }
  int coinsShown() const { return coinsShown_; }
  // The level the selection shows after the match ("1-2"); "" before.
  const std::string& levelSelected() const { return levelSelected_; }
  const std::string& why() const { return why_; }
  // The weapon bought in the shop ("" when none was affordable).
  const std::string& weaponBought() const { return weaponBought_; }
  // The first weapon of the shop a balance of `coins` buys, "" for none.
  static std::string FirstAffordableWeapon(int coins);
  static const char* PhaseName(Phase p);

 private:
  bool PressOnce(eng::World& world, const char* name);
  // Presses `name` inside the open window of kind `type`.
  bool PressIn(eng::World& world, UIType type, const char* name);
  // Deals with a window the menu opened by itself; true while one is in the way.
  bool HandleOwnWindows(eng::World& world);
  void Enter(Phase p, const eng::World& world);
  // Every shown coin figure ("Text_Num") reads `coins`, and there is one.
  static bool CountersShow(const eng::World& world, int coins);

  Phase phase_ = Phase::WaitHub;
  ControlPresser presser_;
  std::vector<std::string> pressed_;
  double phaseStart_ = 0;
  double lastPress_ = -1e9;
  double resultsSince_ = -1;
  double ownWindowSince_ = -1;
  int ownWindowShown_ = -1;  // which window was in the way when the look began
  int startScenes_ = 0;
  std::string lastScene_;
  int coinsBefore_ = 0;
  int coinsShown_ = -1;
  std::string levelSelected_;
  std::string why_;
  std::string weaponBought_;
  // The shopping errand's presses still to make, in order.
  std::vector<std::string> errand_;
};

}  // namespace outbreak
