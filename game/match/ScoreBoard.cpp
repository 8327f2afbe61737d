/*
 * Turns the running bot match into table rows. FillScoreTables reads the controller's participant
 * lists and totals, shows either the team or the solo table, and gives each row its participant or
 * hides it. The row then writes its own texts and picks a portrait, from the archive for the
 * player and from the name for bots. KillInfoPlane refreshes this whenever it is enabled, and
 * other panels can pass their own widgets through ScoreTableRefs.
 */
#include "game/match/ScoreBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/LanguageQuery.h"
#include "game/core/Localization.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/match/GameController.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
void SetHead(eng::Image* img, const eng::ResourcePath& head) {
  // Without the picture the row's own placeholder stays.
  if (!img || !head.found()) return;
  img->sprite = eng::Sprite::FromSvg(head.file, 96, 96);
  img->color = eng::Color::White();
}
}  // namespace

std::string YouSuffix(int gameLanguage) {
  switch (gameLanguage) {
    case 2:
    case 3: return "(你)";
    case 4: return "(君)";
    case 5: return "(VOCÊS)";
    default: return "(YOU)";
  }
}

// The numbers are the ones YouSuffix switches on, so the two must change together; a language not
// listed here counts as 1.
int CurrentGameLanguage() {
  const std::string lang = Localization::CurrentLanguage();
  if (lang == "Chinese") return 2;
  if (lang == "ChineseTraditional") return 3;
  if (lang == "Japanese") return 4;
  if (lang == "Portuguese") return 5;
  return 1;
}

// With 5 portraits, "Bot12" gives 2, "Bot5" gives 5 % 5 = 0 and so 1, and "Anna" gives 'a' = 97
// and so 2. The result depends on the name and count alone, so a bot keeps its face between
// refreshes.
int HeadSpriteIndexForName(const std::string& name, int portraitCount) {
  if (portraitCount <= 0) return 0;
  int value = 0;
  if (!name.empty()) {
    // Unsigned, because a byte of a non-ASCII name could otherwise be negative and give a negative
    // index.
    const unsigned char c = static_cast<unsigned char>(name.back());
    value = c >= '0' && c <= '9' ? c - '0' : c;
  }
  const int index = value % portraitCount;
  // Portrait 0 is never used; with a single portrait that leaves... the single one.
  if (index == 0) return portraitCount > 1 ? 1 : 0;
  return index;
}

void KillInfoPlaneItem::SetInfo(const PlayerData& data, int rank) {
  ResourceManager* rm = ResourceManager::GetInstance();
  if (playerHead && rm) {
    // Id 0 is the player, who gets the portrait saved in the archive, the marker image and the
    // "you" suffix.
    if (data.id == 0)
      SetHead(playerHead.get(), rm->GetHeadSprite(ArchiveData::GetInstance().GetSelfHeadSpriteIndex()));
    else
      UpdateHeadSprite(data.name);
  }
  // Ranks come in counted from 0 and are shown from 1.
  if (playerRank) playerRank->text = std::to_string(rank + 1);
  if (zijiImg) zijiImg->SetActive(data.id == 0);
  if (playerName) playerName->text = data.id == 0 ? data.name + TranslateStr() : data.name;
  if (playerKill) playerKill->text = std::to_string(data.kills);
  if (playerDeath) playerDeath->text = std::to_string(data.deaths);
  // A row hidden by an earlier refresh has to be shown again once it has a participant.
  SetActive(true);
}

void KillInfoPlaneItem::SetActive(bool shown) { gameObject()->SetActive(shown); }

void KillInfoPlaneItem::UpdateHeadSprite(const std::string& name) {
  ResourceManager* rm = ResourceManager::GetInstance();
  if (!rm || !playerHead) return;
  const int count = static_cast<int>(rm->GetHeadSprites().size());
  // Leaves the placeholder in place when no portraits are loaded.
  if (count == 0) return;
  SetHead(playerHead.get(), rm->GetHeadSprite(HeadSpriteIndexForName(name, count)));
}

std::string KillInfoPlaneItem::TranslateStr() const { return YouSuffix(CurrentGameLanguage()); }

// Each widget pointer may be null and is then skipped, so a panel can supply just the parts it
// has.
void FillScoreTables(const ScoreTableRefs& r, GameController& gc) {
  const int p = gc.ParticipantCount();
  if (r.soloWinText) r.soloWinText->text = "/" + std::to_string(GameConfig::soloKillWins);
  std::vector<PlayerData> solo = gc.GetSoloInfo();
  // Takes the first entry as the leader, so it relies on the order in which GetSoloInfo returns
  // the list.
  if (r.soloMaxText) r.soloMaxText->text = std::to_string(solo.empty() ? 0 : solo.front().kills);
  if (r.teamObj) r.teamObj->SetActive(gc.IsTeamMode);
  if (r.soloObj) r.soloObj->SetActive(!gc.IsTeamMode);
  if (r.team1Text) r.team1Text->text = std::to_string(gc.team1Kills);
  if (r.team2Text) r.team2Text->text = std::to_string(gc.team2Kills);
  if (gc.IsTeamMode && r.teamRows) {
    std::vector<PlayerData> t1 = gc.GetTeam1Info();
    std::vector<PlayerData> t2 = gc.GetTeam2Info();
    const int n = static_cast<int>(r.teamRows->size());
    for (int i = 0; i < n; ++i) {
      KillInfoPlaneItem* row = (*r.teamRows)[static_cast<size_t>(i)].get();
      if (!row) continue;
      // The first half of the rows belongs to team 1, the second to team 2. With 10 rows and 8
      // participants, rows 0 to 3 can hold team 1, row 4 is hidden, and row 5 starts team 2 again
      // at index 0.
      if (i < n / 2) {
        if (i < p / 2 && i < static_cast<int>(t1.size()))
          row->SetInfo(t1[static_cast<size_t>(i)], i);
        else
          row->SetActive(false);
      } else {
        const int j = i - n / 2;
        if (j < static_cast<int>(t2.size()))
          row->SetInfo(t2[static_cast<size_t>(j)], j);
        else
          row->SetActive(false);
      }
    }
  }
  if (!gc.IsTeamMode && r.soloRows) {
    for (int i = 0; i < static_cast<int>(r.soloRows->size()); ++i) {
      KillInfoPlaneItem* row = (*r.soloRows)[static_cast<size_t>(i)].get();
      if (!row) continue;
      // Rows beyond the participants are hidden, so nothing from an earlier fill stays visible.
      if (i < p && i < static_cast<int>(solo.size()))
        row->SetInfo(solo[static_cast<size_t>(i)], i);
      else
        row->SetActive(false);
    }
  }
}

void KillInfoPlane::OnEnable() { RefreshUI(); }

void KillInfoPlane::RefreshUI() {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  // The values are matched to ScoreTableRefs by position, so their order must follow the struct's
  // declaration.
  FillScoreTables({&killInfoTeamList, &killInfoSoloList, team1Text.get(), team2Text.get(), teamObj.get(), soloObj.get(),
                   soloMaxText.get(), soloWinText.get()},
                  *gc);
}

void KillInfoPlaneItem::Reflect(eng::ComponentRegistry& r) {
  using K = KillInfoPlaneItem;
  // These strings are the keys scenes and templates use; renaming one breaks the data that sets
  // it.
  r.Register<K>("KillInfoPlaneItem")
      .Field("playerHead", &K::playerHead)
      .Field("playerRank", &K::playerRank)
      .Field("playerName", &K::playerName)
      .Field("playerKill", &K::playerKill)
      .Field("playerDeath", &K::playerDeath)
      .Field("zijiImg", &K::zijiImg)
      .Field("firstImg", &K::firstImg);
}

void KillInfoPlane::Reflect(eng::ComponentRegistry& r) {
  using P = KillInfoPlane;
  r.Register<P>("KillInfoPlane")
      .Field("killInfoTeamList", &P::killInfoTeamList)
      .Field("killInfoSoloList", &P::killInfoSoloList)
      .Field("team1Text", &P::team1Text)
      .Field("team2Text", &P::team2Text)
      .Field("teamObj", &P::teamObj)
      .Field("soloObj", &P::soloObj)
      .Field("soloMaxText", &P::soloMaxText)
      .Field("soloWinText", &P::soloWinText);
}

}  // namespace outbreak
