#pragma once
// The coin and ticket counter bar of the hub and the front-end windows
// (template "UIInterface/Common/AssetCoin", placed as a nested instance).
// Shows both balances when it becomes visible, counts the coin figure to a
// new balance in addPerTime frames, refreshes the tickets on change, and its
// "+" beside the tickets leads to the lucky draw.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class AssetCoin : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The hub's OnClickLuckDrawBtn: opens the lucky draw and returns true, or
  // returns false when there is no hub. Empty: no hub; "+" does nothing.

  eng::Ref<eng::Text> _coinNumTxt;      // "Text_Num" when not set
  eng::Ref<eng::Text> _ticketsTxt;      // "Ticket_Num" when not set
  eng::Ref<eng::Button> _addTicketBtn;  // "Button_TicketAdd" when not set
  int addTo = 0;
  int currentDisplay = 0;
  int addPerTime = 50;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // "ON_MONEYNUM_CHANGED" with the balance before the change.
  void OnMoneyChanged(int oldMoney);
  // "ON_TICKETS_CHANGED".
  void OnTicketsChanged();
  void OnClickAddTicketBtn();

  // The coin count from `from` to `to` in `steps` frames.
  eng::Routine DynamicDisplayMoeny(int to, int from, int steps);

 private:
  // Bumped by every coin change; a count that is no longer the latest gives way.
  unsigned _countSerial = 0;
};

}  // namespace outbreak
