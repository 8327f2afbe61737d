#pragma once
// The loader of run-time assets by resource path. Templates come back loaded;
// sprites, audio clips and skyboxes come back as resolved paths for the UI,
// audio and render code to load (a path whose `file` is empty was not found).
#include <string>
#include <vector>

#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"

namespace outbreak {

class ResourceManager {
 public:
  static ResourceManager* GetInstance();

  // Every clip under "Music/", in name order.
  std::vector<eng::ResourcePath> GetAllAudioClip() const;
  // The hand models of a weapon: every template under "WeaponInGame/" +
  // pathString, in name order (one per character index).
  std::vector<eng::TemplatePtr> LoadHandWeapons(const std::string& pathString) const;
  // The same folder's templates, listed but not read.
  std::vector<eng::ResourcePath> ListHandWeapons(const std::string& pathString) const;
  // A partner's model, "PlayerInGame/" + name.
  eng::TemplatePtr GetPartNar(const std::string& name) const;
  // The floating tip, "UIInterface/Common/Tips".
  eng::TemplatePtr GetTips() const;
  // A weapon model, "WeaponModel/" + name.
  eng::TemplatePtr LoadWeapon(const std::string& name) const;
  // Every sprite under "UIInterface/BlingBling/", sorted.
  std::vector<eng::ResourcePath> GetBlingBlingSprites() const;
  // "LeaderBoard/Rank/Rank" + rank.
  eng::ResourcePath GetLeaderBoardRankIMg(int rank) const;
  // "HeadSprite/HeadSprites/HeadSprite" + headindex for 1..9, else the
  // placeholder "HeadSprite/UnKnown/Unknown".
  eng::ResourcePath GetHeadSprite(int headindex) const;
  // Every sprite under "HeadSprite/HeadSprites/", sorted.
  std::vector<eng::ResourcePath> GetHeadSprites() const;
  // The flags under "CountryCodeIcon/", read once.
  const std::vector<eng::ResourcePath>& GetCountryCodeList();
  // "CountryCodeIcon/" + countryCode.
  eng::ResourcePath GetPlayerCountryImg(const std::string& countryCode) const;
  // Every skybox under "Game/Sky", read once.
  const std::vector<eng::ResourcePath>& SkyBoxList();
  // A window template, "UIInterface/" + the window's template path.
  eng::TemplatePtr GetWindowPrefab(const std::string& windowPath) const;
  // The panel every window is wrapped in, "UIInterface/Common/UIWindowPanel".
  eng::TemplatePtr GetUIWindowPanelPrefab() const;

 private:
  static ResourceManager* urmIst;
  eng::ResourcePath Sprite(const std::string& path) const;

  std::vector<eng::ResourcePath> _countryCodeList;
  bool _countryCodesRead = false;
  std::vector<eng::ResourcePath> skyBoxList;
  bool _skyBoxesRead = false;
};

}  // namespace outbreak
