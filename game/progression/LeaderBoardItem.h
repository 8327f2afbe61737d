#pragma once
// One row of the leaderboard window: rank (a medal for 1 to 3), portrait,
// name and score. Made from "UIInterface/LeaderBoard/LeaderBoardItem"; it finds
// its parts by name when created.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/games/GamesServiceView.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace outbreak {

class LeaderBoardItem : public eng::Component {
 public:
  static constexpr const char* kTemplate = "UIInterface/LeaderBoard/LeaderBoardItem";

  int _itemRank = 1;
  int64_t _rankValue = 0;
  GamesUserProfile _playFabPlayerInfo;
  // The local player's id, whose row shows the archived portrait.
  std::string localUserId;

  eng::Ref<eng::Text> textRank, textName, textKillNum;
  eng::Ref<eng::Image> imageRank, imageHead;

  void Awake() override;
  void Init(const GamesUserProfile& pfpi, int _rank, int64_t value);
  // Empties the three texts (the rows beyond the board's length).
  void Clear();

  // The portrait index of a user who is not the local player: from the last
  // character of the id (its digit, else its character code) modulo the
  // number of portraits; 0 becomes 1.
  static int AvatarIndexFor(const std::string& userId, int portraitCount);

 private:
  void Draw();
  void FindParts();
  bool _found = false;
};

}  // namespace outbreak
