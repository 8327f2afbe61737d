#pragma once
// The leaderboard window (window kind LeaderBoard): the games service's two
// global boards, lifetime headshots and lifetime kills, with a row for the
// player's own rank. Scores and names come from the games service (the
// World's IGamesServiceView); without a signed-in player the window shows
// its waiting notice with the spinner.
//
// The first showing while signed in posts the archive's totals to both
// boards and loads both top lists with their players' names; later showings
// keep what was loaded. A board is drawn when its names arrive while its tab
// is the one shown, or when its tab is pressed once it has arrived.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/progression/LeaderBoardItem.h"
#include "game/services/games/GamesServiceView.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace outbreak {

enum class LeaderBoardType { Null = 0, HeadShot = 1, Kill = 2 };

class LeaderBoard : public UIBaseWindow {
 public:
  static eng::Ref<LeaderBoard> Instance;
  static constexpr float kSpinSeconds = 2.f;

  LeaderBoardType _currentLeaderBoardType = LeaderBoardType::HeadShot;
  std::vector<std::string> _topScoreUserID, _topKillUserID;
  std::vector<int64_t> _topScoreUserScore, _topKillUserKill;
  std::vector<GamesUserProfile> _leaderBoardHighScoreInfoList, _leaderBoardHighKillInfoList;
  // The board on screen.
  std::vector<GamesUserProfile> _leaderBoardInfoList;
  std::vector<int64_t> _leaderBoardInfoValue;
  std::vector<eng::Ref<LeaderBoardItem>> _allLeaderBoardItemList;

  // Parts, found by name when the window is created.
  eng::Ref<eng::Text> textTitle, textSelfRank, textSelfName, textSelfKillNum, textValueHeader;
  eng::Ref<eng::Image> imageSelfHead;
  eng::Ref<eng::Button> headShotBtn, killBtn, originalBtn, closeBtn;
  eng::Ref<eng::GameObject> selfRankItem, nullTips, downloadTips, spinner, itemContent;

  void Awake() override;
  void OnDestroy() override;
  void OnWindowEnable() override;
  // Loads the boards once the player is signed in while the window is open.
  void Update() override;

  void DataRefreshAndUpdate();
  void OnClickHeadShotBtn();
  void OnClickKillBtn();
  void OnClickOriginalLeaderBtn();
  void OnClickBackBtn();

  // Read-outs.
  bool spinning() const { return _loadingTweener.IsActive(); }
  bool requested() const { return _requested; }
  int shownRows() const;

 private:
  void ShowBoard(LeaderBoardType type);
  void DrawBoard(LeaderBoardType type);
  void FillRows();
  void ClearRows();
  void StartSpinner();
  void StopSpinner();
  void OnScores(LeaderBoardType type, std::vector<GamesScoreEntry> entries);
  void OnProfiles(LeaderBoardType type, std::vector<GamesUserProfile> users);
  IGamesServiceView* Games() const;

  eng::Tween _loadingTweener;
  bool _requested = false;
  bool _headShotLoaded = false, _killLoaded = false;
};

}  // namespace outbreak
