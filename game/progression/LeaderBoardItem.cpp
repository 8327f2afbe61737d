/*
 * Turns a profile, a rank and a value into one drawn row. Init stores the three and calls Draw,
 * which writes the texts and chooses the pictures, so a pooled row can pass from one player to
 * another. localUserId has to be set before Init, because Draw reads it. Pictures come from a
 * cache shared by the rows.
 */
#include "game/progression/LeaderBoardItem.h"

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/GameUtility.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"

namespace outbreak {

namespace {
constexpr int kPicturePixels = 96;

// A hundred rows share a dozen pictures: each is rasterised once per run.
std::shared_ptr<eng::Sprite> Picture(const eng::ResourcePath& p) {
  if (!p.found()) return nullptr;
  static std::map<std::string, std::shared_ptr<eng::Sprite>> drawn;
  auto& sprite = drawn[p.file];
  // An entry that is still null, whether new or left by a failed drawing, is drawn now, so a
  // failure is tried again on the next request.
  if (!sprite) sprite = eng::Sprite::FromSvg(p.file, kPicturePixels, kPicturePixels);
  return sprite;
}
}  // namespace

void LeaderBoardItem::Awake() { FindParts(); }

// Awake, Init and Clear all come through here, and whichever runs first does the search. A row
// filled before its Awake therefore still has its parts, and a missing part is not searched for
// again.
void LeaderBoardItem::FindParts() {
  if (_found) return;
  _found = true;
  eng::Transform* t = transform();
  textRank = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(t, "Text_Rank"));
  textName = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(t, "Text_Name"));
  textKillNum = eng::Ref<eng::Text>(GameUtility::FindDeepChild<eng::Text>(t, "Text_KillNum"));
  imageRank = eng::Ref<eng::Image>(GameUtility::FindDeepChild<eng::Image>(t, "Image_Rank"));
  imageHead = eng::Ref<eng::Image>(GameUtility::FindDeepChild<eng::Image>(t, "Image_Head"));
}

// With 12 portraits, an id ending in "7" gives 7, one ending in "c" (code 99) gives 99 % 12 = 3,
// and one ending in "0" gives 0, which becomes 1. An empty id gives 1 as well.
int LeaderBoardItem::AvatarIndexFor(const std::string& userId, int portraitCount) {
  if (userId.empty()) return 1;
  // Unsigned, so a byte above 127 cannot become a negative index.
  const unsigned char last = static_cast<unsigned char>(userId.back());
  const int n = last >= '0' && last <= '9' ? last - '0' : static_cast<int>(last);
  const int index = portraitCount > 0 ? n % portraitCount : n;
  return index == 0 ? 1 : index;
}

void LeaderBoardItem::Init(const GamesUserProfile& pfpi, int _rank, int64_t value) {
  FindParts();
  _playFabPlayerInfo = pfpi;
  _itemRank = _rank;
  _rankValue = value;
  Draw();
}

void LeaderBoardItem::Clear() {
  FindParts();
  for (auto* t : {textRank.get(), textName.get(), textKillNum.get()})
    if (t) t->text.clear();
}

void LeaderBoardItem::Draw() {
  ResourceManager* res = ResourceManager::GetInstance();
  if (eng::Image* medal = imageRank.get()) {
    // Must agree with the test for the rank text below, or a row would show both medal and number,
    // or neither.
    const bool shown = _itemRank >= 1 && _itemRank <= 3;
    medal->gameObject()->SetActive(shown);
    if (shown) medal->sprite = Picture(res->GetLeaderBoardRankIMg(_itemRank));
  }
  // The medal carries the number for the first three.
  if (eng::Text* t = textRank.get()) t->text = _itemRank >= 1 && _itemRank <= 3 ? "" : std::to_string(_itemRank);
  if (eng::Text* t = textName.get()) t->text = _playFabPlayerInfo.userName;
  if (eng::Text* t = textKillNum.get()) t->text = std::to_string(_rankValue);
  if (eng::Image* head = imageHead.get()) {
    // The test for an empty id keeps a profile without an id from passing as the local player when
    // nobody is signed in.
    const bool self = !localUserId.empty() && _playFabPlayerInfo.id == localUserId;
    const int index = self ? ArchiveData::GetInstance().GetSelfHeadSpriteIndex()
                           : AvatarIndexFor(_playFabPlayerInfo.id, static_cast<int>(res->GetHeadSprites().size()));
    if (auto sprite = Picture(res->GetHeadSprite(index))) {
      head->sprite = sprite;
      head->color = eng::Color::White();
    }
  }
}

}  // namespace outbreak
