#pragma once
// The table of a bot match: one row per participant with rank, portrait,
// name, kills and deaths, both teams side by side or everyone in one list.
// The in-match score board (KillInfoPlane) and the results panel fill their
// rows the same way.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/PlayerData.h"

namespace eng {
class ComponentRegistry;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace outbreak {

class GameController;

// "(YOU)" in the player's language, by GameLanguage number (1 English .. 5 Portuguese).
std::string YouSuffix(int gameLanguage);
// The language number the interface speaks now.
int CurrentGameLanguage();
// The portrait of a bot by its name: the last character's digit, or its code,
// modulo the portrait count, 0 read as 1. 0 when there are no portraits.
int HeadSpriteIndexForName(const std::string& name, int portraitCount);

class KillInfoPlaneItem : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  eng::Ref<eng::Image> playerHead;
  eng::Ref<eng::Text> playerRank, playerName, playerKill, playerDeath;
  eng::Ref<eng::GameObject> zijiImg, firstImg;

  void SetInfo(const PlayerData& data, int rank);
  void SetActive(bool shown);
  void UpdateHeadSprite(const std::string& name);
  std::string TranslateStr() const;
};

struct ScoreTableRefs {
  std::vector<eng::Ref<KillInfoPlaneItem>>* teamRows = nullptr;
  std::vector<eng::Ref<KillInfoPlaneItem>>* soloRows = nullptr;
  eng::Text* team1Text = nullptr;
  eng::Text* team2Text = nullptr;
  eng::GameObject* teamObj = nullptr;
  eng::GameObject* soloObj = nullptr;
  eng::Text* soloMaxText = nullptr;
  eng::Text* soloWinText = nullptr;
};
void FillScoreTables(const ScoreTableRefs& refs, GameController& gc);

class KillInfoPlane : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  std::vector<eng::Ref<KillInfoPlaneItem>> killInfoTeamList, killInfoSoloList;
  eng::Ref<eng::Text> team1Text, team2Text;
  eng::Ref<eng::GameObject> teamObj, soloObj;
  eng::Ref<eng::Text> soloMaxText, soloWinText;

  void OnEnable() override;
  void RefreshUI();
};

}  // namespace outbreak
