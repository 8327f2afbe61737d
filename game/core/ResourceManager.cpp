/*
 * Builds full resource paths from short names and passes them to the engine, which either loads a
 * template at once or resolves and lists paths for the caller to load later. Single sprites go
 * through one private helper that logs a miss, while folder listings go straight to Content. The
 * shared instance keeps two listings, the flags and the skyboxes, after their first use; the other
 * requests go to the engine again on each call.
 */
#include "game/core/ResourceManager.h"

#include "engine/log/Log.h"

namespace outbreak {

using eng::AssetKind;
using eng::Content;
using eng::ResourcePath;
using eng::Resources;
using eng::TemplatePtr;

ResourceManager* ResourceManager::urmIst = nullptr;

// The object is a function-local static, built on the first call and destroyed at program exit, so
// callers must not delete the pointer.
ResourceManager* ResourceManager::GetInstance() {
  static ResourceManager instance;
  if (!urmIst) urmIst = &instance;
  return urmIst;
}

ResourcePath ResourceManager::Sprite(const std::string& path) const {
  ResourcePath r = Content::Find(path, AssetKind::Sprite);
  // A miss is only logged: the unresolved path still goes back, so callers check found() before
  // loading.
  if (!r.found()) eng::Log::Warning(eng::Str("Sprite \"", path, "\" not found"));
  return r;
}

std::vector<ResourcePath> ResourceManager::GetAllAudioClip() const {
  return Content::List("Music/", AssetKind::AudioClip);
}

std::vector<TemplatePtr> ResourceManager::LoadHandWeapons(const std::string& pathString) const {
  return Resources::LoadAllTemplates("WeaponInGame/" + pathString);
}

std::vector<ResourcePath> ResourceManager::ListHandWeapons(const std::string& pathString) const {
  return Content::List("WeaponInGame/" + pathString, AssetKind::Template);
}

TemplatePtr ResourceManager::GetPartNar(const std::string& name) const {
  return Resources::LoadTemplate("PlayerInGame/" + name);
}

TemplatePtr ResourceManager::GetTips() const { return Resources::LoadTemplate("UIInterface/Common/Tips"); }

TemplatePtr ResourceManager::LoadWeapon(const std::string& name) const {
  return Resources::LoadTemplate("WeaponModel/" + name);
}

std::vector<ResourcePath> ResourceManager::GetBlingBlingSprites() const {
  return Content::List("UIInterface/BlingBling/", AssetKind::Sprite);
}

ResourcePath ResourceManager::GetLeaderBoardRankIMg(int rank) const {
  return Sprite("LeaderBoard/Rank/Rank" + std::to_string(rank));
}

ResourcePath ResourceManager::GetHeadSprite(int headindex) const {
  // 9 gives "HeadSprite9", while 0, 10 and the -1 that ArchiveData answers for an unset head give
  // the placeholder.
  if (headindex >= 1 && headindex <= 9)
    return Sprite(std::string("HeadSprite/") + "HeadSprites/HeadSprite" + std::to_string(headindex));
  return Sprite(std::string("HeadSprite/") + "UnKnown/Unknown");
}

std::vector<ResourcePath> ResourceManager::GetHeadSprites() const {
  return Content::List("HeadSprite/HeadSprites/", AssetKind::Sprite);
}

const std::vector<ResourcePath>& ResourceManager::GetCountryCodeList() {
  // The flag, not an empty list, marks the listing as done, so an empty result is kept too and not
  // asked for on each call.
  if (!_countryCodesRead) {
    _countryCodeList = Content::List("CountryCodeIcon/", AssetKind::Sprite);
    _countryCodesRead = true;
  }
  return _countryCodeList;
}

ResourcePath ResourceManager::GetPlayerCountryImg(const std::string& countryCode) const {
  return Sprite("CountryCodeIcon/" + countryCode);
}

const std::vector<ResourcePath>& ResourceManager::SkyBoxList() {
  if (!_skyBoxesRead) {
    skyBoxList = Content::List("Game/Sky", AssetKind::Skybox);
    _skyBoxesRead = true;
  }
  return skyBoxList;
}

TemplatePtr ResourceManager::GetWindowPrefab(const std::string& windowPath) const {
  return Resources::LoadTemplate("UIInterface/" + windowPath);
}

TemplatePtr ResourceManager::GetUIWindowPanelPrefab() const {
  return Resources::LoadTemplate("UIInterface/Common/UIWindowPanel");
}

}  // namespace outbreak
