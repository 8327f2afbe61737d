#pragma once
// The results panel of zombie levels (alone or with partners). Inactive
// during the level; the controller activates it at the end of its end
// sequence and calls SetGameEndValue with the outcome. The panel shows the
// kills, head kills, level bonus and tickets, pays them into the archive at
// once (one payment per panel, however often it is shown), counts the coins
// up five seconds later, offers to double them against a rewarded video, and
// leads on: next (after a win) and home load the menu scene, retry (after a
// loss) plays the level again.
#include "engine/core/Object.h"
#include "game/match/FinishPanel.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class UIFinishNormal : public FinishPanel {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::GameObject> ticketsObj;  // the tickets line
  eng::Ref<eng::Text> ticketsAddNum;
  eng::Ref<eng::Button> _nextBtn;
  eng::Ref<eng::Button> _endGameBtn;  // home
  eng::Ref<eng::Button> _reloadBtn;   // retry

  eng::Button* nextBtn() const { return _nextBtn.get(); }
  eng::Button* endGameBtn() const { return _endGameBtn.get(); }
  eng::Button* reloadBtn() const { return _reloadBtn.get(); }

  void OnEnable() override;

  // The outcome of the level just played, while GameConst still names it.
  // Only the first call counts; later ones are logged and ignored.
  void SetGameEndValue(bool isSuccess);

  void OnClickNextBtn();
  void OnClickReceiveRewardBtn();  // home
  void OnClickReloadBtn();

  bool outcomeSet() const { return _outcomeSet; }
  bool isSuccess() const { return _isSuccess; }
  int tickets() const { return _tickets; }

 private:
  bool _outcomeSet = false;
  bool _isSuccess = false;
  int _tickets = 0;
};

}  // namespace outbreak
