/*
 * Loads two boards in the background and draws whichever one the shown tab asks for.
 * DataRefreshAndUpdate posts the local totals and requests both top lists; each answer goes
 * through OnScores, which keeps ids and values, and then OnProfiles, which keeps the names and
 * sets that board's loaded flag. ShowBoard draws a loaded board or starts the spinner, and
 * OnProfiles draws a late one if its tab is still current. Ids, values and profiles of a board are
 * parallel lists, so one index must mean the same player in all three. Row objects are pooled:
 * they are hidden and rewritten, not destroyed.
 */
#include "game/progression/LeaderBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"

namespace outbreak {

eng::Ref<LeaderBoard> LeaderBoard::Instance;

namespace {
template <class T>
eng::Ref<T> Part(eng::Transform* root, const char* name) {
  return eng::Ref<T>(GameUtility::FindDeepChild<T>(root, name));
}
// Gives an empty Ref when no child has the name, so users test it first; SetShown does that for
// them.
eng::Ref<eng::GameObject> Child(eng::Transform* root, const char* name) {
  eng::Transform* t = GameUtility::FindDeepChild(root, name);
  return eng::Ref<eng::GameObject>(t ? t->gameObject() : nullptr);
}
void SetShown(const eng::Ref<eng::GameObject>& g, bool shown) {
  if (g) g->SetActive(shown);
}
// The tab's "selected" mark is its second child.
void MarkTab(eng::Button* tab, bool selected) {
  if (!tab) return;
  eng::Transform* t = tab->transform();
  // A tab with fewer than two children has no mark and is left as it is.
  if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(selected);
}
}  // namespace

void LeaderBoard::Awake() {
  UIBaseWindow::Awake();
  // The last window to wake holds the slot; OnDestroy gives it up only if it is still this one.
  Instance = eng::Ref<LeaderBoard>(this);
  eng::Transform* root = transform();
  textTitle = Part<eng::Text>(root, "Text_Title");
  headShotBtn = Part<eng::Button>(root, "GloabalHeadShotBtn");
  killBtn = Part<eng::Button>(root, "GloabalKillShotBtn");
  originalBtn = Part<eng::Button>(root, "orginalBtn");
  closeBtn = Part<eng::Button>(root, "Button_Close");
  selfRankItem = Child(root, "SelfRankItem");
  textSelfRank = Part<eng::Text>(root, "Text_SelfRank");
  textSelfName = Part<eng::Text>(root, "Text_SelfName");
  textSelfKillNum = Part<eng::Text>(root, "Text_SelfKillNum");
  textValueHeader = Part<eng::Text>(root, "Text_ValueHeader");
  imageSelfHead = Part<eng::Image>(root, "Image_SelfHead");
  nullTips = Child(root, "NullLeaderboardTips");
  downloadTips = Child(root, "DownLoadLeaderBoardTips");
  // The first child of the waiting notice is what turns; without it StartSpinner does nothing and
  // the notice stands still.
  if (downloadTips && downloadTips->transform()->childCount() > 0)
    spinner = eng::Ref<eng::GameObject>(downloadTips->transform()->GetChild(0)->gameObject());
  itemContent = Child(root, "LeaderBoardItemContent");

  using L = EventTriggerListener;
  L::OnClickAddListener(headShotBtn.get(), [this] { OnClickHeadShotBtn(); });
  L::OnClickAddListener(killBtn.get(), [this] { OnClickKillBtn(); });
  L::OnClickAddListener(originalBtn.get(), [this] { OnClickOriginalLeaderBtn(); });
  L::OnClickAddListener(closeBtn.get(), [this] { OnClickBackBtn(); });
}

void LeaderBoard::OnDestroy() {
  // The spinner loops without end, so it must be killed before the transform it turns goes away.
  _loadingTweener.Kill();
  if (Instance.get() == this) Instance.reset();
}

IGamesServiceView* LeaderBoard::Games() const { return IGamesServiceView::Of(world()); }

void LeaderBoard::OnWindowEnable() {
  UIBaseWindow::OnWindowEnable();
  SetShown(selfRankItem, false);
  // Asked before the tab is chosen, so that an answer delivered at once is already stored when
  // ShowBoard looks. Without a signed-in player nothing is sent and Update tries again.
  if (!_requested) DataRefreshAndUpdate();
  // The hub opens the window on its headshot board.
  OnClickHeadShotBtn();
}

void LeaderBoard::Update() {
  if (_requested) return;
  IGamesServiceView* games = Games();
  if (games && games->Authenticated()) DataRefreshAndUpdate();
}

void LeaderBoard::DataRefreshAndUpdate() {
  IGamesServiceView* games = Games();
  if (!games || !games->Authenticated()) return;
  // Set before the requests and not cleared again, so the totals are posted and the lists asked
  // for once per window object, however often it is opened.
  _requested = true;
  ArchiveData& archive = ArchiveData::GetInstance();
  games->ReportTotalHighKill(archive.GetKillNum());
  games->ReportTotalHighHeadShot(archive.GetHeadshotNum());
  // The answers can arrive after the window is gone, so the callbacks hold a Ref and test it
  // instead of using this.
  eng::Ref<LeaderBoard> self(this);
  games->LoadTopScores(GamesBoard::Kill, [self](std::vector<GamesScoreEntry> e) {
    if (LeaderBoard* b = self.get()) b->OnScores(LeaderBoardType::Kill, std::move(e));
  });
  games->LoadTopScores(GamesBoard::HeadShot, [self](std::vector<GamesScoreEntry> e) {
    if (LeaderBoard* b = self.get()) b->OnScores(LeaderBoardType::HeadShot, std::move(e));
  });
}

// Keeps the entries in the order received, which DrawBoard takes as the rank order. The board does
// not count as loaded until OnProfiles has run.
void LeaderBoard::OnScores(LeaderBoardType type, std::vector<GamesScoreEntry> entries) {
  const bool kill = type == LeaderBoardType::Kill;
  std::vector<std::string>& ids = kill ? _topKillUserID : _topScoreUserID;
  std::vector<int64_t>& values = kill ? _topKillUserKill : _topScoreUserScore;
  ids.clear();
  values.clear();
  for (const GamesScoreEntry& e : entries) {
    ids.push_back(e.userId);
    values.push_back(e.value);
  }
  IGamesServiceView* games = Games();
  // An empty list still goes through OnProfiles, which marks the board loaded; otherwise the
  // spinner would turn on instead of giving way to the empty notice. With ids but no service, each
  // name becomes "?".
  if (ids.empty() || !games) {
    OnProfiles(type, {});
    return;
  }
  eng::Ref<LeaderBoard> self(this);
  games->LoadUsers(ids, [self, type](std::vector<GamesUserProfile> users) {
    if (LeaderBoard* b = self.get()) b->OnProfiles(type, std::move(users));
  });
}

void LeaderBoard::OnProfiles(LeaderBoardType type, std::vector<GamesUserProfile> users) {
  const bool kill = type == LeaderBoardType::Kill;
  // A profile per id; a short answer is padded so ranks and values stay aligned.
  const std::vector<std::string>& ids = kill ? _topKillUserID : _topScoreUserID;
  // A long answer is cut here and a short one filled below: for 5 ids, 7 profiles lose the last
  // two, and 3 profiles gain "?" at indices 3 and 4. Matching is by position alone, so the
  // profiles must come in the order of the ids.
  users.resize(std::min(users.size(), ids.size()));
  for (size_t i = users.size(); i < ids.size(); ++i) users.push_back({ids[i], "?"});
  (kill ? _leaderBoardHighKillInfoList : _leaderBoardHighScoreInfoList) = std::move(users);
  (kill ? _killLoaded : _headShotLoaded) = true;
  // A board that arrives for the other tab or while the window is hidden is only stored; ShowBoard
  // draws it later because of the loaded flag.
  if (_currentLeaderBoardType == type && gameObject()->activeInHierarchy()) DrawBoard(type);
}

void LeaderBoard::OnClickHeadShotBtn() { ShowBoard(LeaderBoardType::HeadShot); }
void LeaderBoard::OnClickKillBtn() { ShowBoard(LeaderBoardType::Kill); }

void LeaderBoard::OnClickOriginalLeaderBtn() {
  if (IGamesServiceView* games = Games()) games->ShowNativeLeaderboardUI();
}

void LeaderBoard::OnClickBackBtn() {
  if (UIMainController* mc = UIMainController::instance) mc->Pop();
}

void LeaderBoard::ShowBoard(LeaderBoardType type) {
  SetShown(selfRankItem, false);
  // OnProfiles compares against this to decide whether a late answer may draw, so it must name the
  // new tab before the wait begins.
  _currentLeaderBoardType = type;
  MarkTab(headShotBtn.get(), type == LeaderBoardType::HeadShot);
  MarkTab(killBtn.get(), type == LeaderBoardType::Kill);
  if (eng::Text* t = textValueHeader.get())
    t->text = Localization::Get(type == LeaderBoardType::Kill ? "Ranking/Kills" : "Ranking/Headshots");
  IGamesServiceView* games = Games();
  const bool loaded = type == LeaderBoardType::Kill ? _killLoaded : _headShotLoaded;
  SetShown(nullTips, false);
  // Sign-in is tested again on each showing, so a board loaded earlier gives way to the waiting
  // notice once the player is no longer signed in.
  if (games && games->Authenticated() && loaded) {
    DrawBoard(type);  // writes every row it shows and hides the rest
  } else {
    ClearRows();
    SetShown(downloadTips, true);
    StartSpinner();
  }
}

// Works only from stored results and sends no request, so it can run again on every tab press.
void LeaderBoard::DrawBoard(LeaderBoardType type) {
  const bool kill = type == LeaderBoardType::Kill;
  _leaderBoardInfoList = kill ? _leaderBoardHighKillInfoList : _leaderBoardHighScoreInfoList;
  _leaderBoardInfoValue = kill ? _topKillUserKill : _topScoreUserScore;
  const std::vector<std::string>& ids = kill ? _topKillUserID : _topScoreUserID;

  ArchiveData& archive = ArchiveData::GetInstance();
  IGamesServiceView* games = Games();
  const std::string self = games ? games->LocalUserId() : std::string();
  SetShown(selfRankItem, true);
  if (eng::Text* t = textSelfRank.get()) {
    // The rank is the place in the top list plus one: index 4 shows "5", and a player outside the
    // list shows "--". An empty id is not searched for, as it could match an entry whose id is
    // empty too.
    auto it = self.empty() ? ids.end() : std::find(ids.begin(), ids.end(), self);
    t->text = it == ids.end() ? "--" : std::to_string(it - ids.begin() + 1);
  }
  if (eng::Text* t = textSelfName.get()) t->text = archive.GetSelfName();
  // The player's own figure comes from the local archive, not the loaded list, so it shows even
  // without a rank.
  if (eng::Text* t = textSelfKillNum.get())
    t->text = std::to_string(kill ? archive.GetKillNum() : archive.GetHeadshotNum());
  if (eng::Image* head = imageSelfHead.get()) {
    eng::ResourcePath p = ResourceManager::GetInstance()->GetHeadSprite(archive.GetSelfHeadSpriteIndex());
    if (p.found()) {
      head->sprite = eng::Sprite::FromSvg(p.file, 96, 96);
      head->color = eng::Color::White();
    }
  }

  StopSpinner();
  SetShown(downloadTips, false);
  if (_leaderBoardInfoList.empty()) {
    SetShown(nullTips, true);
    // Rows of the board drawn before may still be up and would stand behind the notice.
    ClearRows();
  } else {
    SetShown(nullTips, false);
    FillRows();
  }
}

// Emptied rows stay in the list for reuse, so FillRows creates only those it lacks.
void LeaderBoard::ClearRows() {
  for (auto& row : _allLeaderBoardItemList)
    if (LeaderBoardItem* item = row.get()) {
      item->Clear();
      item->gameObject()->SetActive(false);
    }
}

void LeaderBoard::FillRows() {
  eng::GameObject* parent = itemContent.get();
  if (!parent) return;
  auto tpl = eng::Resources::LoadTemplate(LeaderBoardItem::kTemplate);
  // The pool grows to the longest board drawn and does not shrink: 20 rows followed by a board of
  // 50 makes 30 more. Only a successful row lengthens the list, so a failure has to leave the loop
  // or it would never end.
  while (_allLeaderBoardItemList.size() < _leaderBoardInfoList.size()) {
    eng::GameObject* row = tpl ? eng::Resources::Instantiate(*world(), tpl, parent) : nullptr;
    LeaderBoardItem* item = row ? row->GetComponent<LeaderBoardItem>() : nullptr;
    if (!item) break;  // logged by the loader
    row->transform()->localPosition = eng::Vec3(0);
    row->transform()->localRotation = eng::Quat(1, 0, 0, 0);
    row->transform()->localScale = eng::Vec3(1);
    _allLeaderBoardItemList.emplace_back(item);
  }
  IGamesServiceView* games = Games();
  const std::string self = games ? games->LocalUserId() : std::string();
  // If creating rows stopped early, the board is cut to the rows there are: 50 entries on 30 rows
  // show the first 30.
  const size_t n = std::min(_leaderBoardInfoList.size(), _allLeaderBoardItemList.size());
  // Rows past the board are emptied and hidden; the others are written over
  // at once (emptying them first would only rasterise their texts twice).
  for (size_t k = n; k < _allLeaderBoardItemList.size(); ++k)
    if (LeaderBoardItem* item = _allLeaderBoardItemList[k].get()) {
      item->Clear();
      item->gameObject()->SetActive(false);
    }
  for (size_t k = 0; k < n; ++k) {
    LeaderBoardItem* item = _allLeaderBoardItemList[k].get();
    if (!item) continue;
    item->gameObject()->SetActive(true);
    // Must be set before Init, which draws at once and compares this id to choose the portrait.
    item->localUserId = self;
    item->Init(_leaderBoardInfoList[k], static_cast<int>(k + 1),
               k < _leaderBoardInfoValue.size() ? _leaderBoardInfoValue[k] : 0);
  }
}

// Counts by each row's own switch, so the number stays the same while the window around the rows
// is hidden.
int LeaderBoard::shownRows() const {
  int n = 0;
  for (const auto& row : _allLeaderBoardItemList)
    if (row && row->gameObject()->activeSelf()) ++n;
  return n;
}

void LeaderBoard::StartSpinner() {
  // Ends a spinner already running, so that two tweens never turn the same object, and puts it
  // upright for the new turn.
  StopSpinner();
  eng::GameObject* s = spinner.get();
  if (!s) return;
  // One full turn every kSpinSeconds. A turn of -360 degrees ends in the orientation it began
  // with, so the mode has to count the whole turn; linear easing with a restart hides the seam
  // between loops.
  _loadingTweener =
      eng::Tween::LocalRotate(s->transform(), eng::Vec3(0, 0, -360), kSpinSeconds, eng::RotateMode::FastBeyond360)
          .SetEase(eng::Ease::Linear)
          .SetLoops(-1, eng::LoopType::Restart)
          .SetUpdate(true);
}

// May be called with nothing running, as happens when DrawBoard shows a board that was already
// loaded.
void LeaderBoard::StopSpinner() {
  if (_loadingTweener.IsActive()) _loadingTweener.Kill();
  _loadingTweener = eng::Tween();
  if (eng::GameObject* s = spinner.get()) s->transform()->localRotation = eng::Quat(1, 0, 0, 0);
}

}  // namespace outbreak
