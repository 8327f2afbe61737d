#include "game/combat/projectiles/ChangeHandSkins.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/data/CharacterItem.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

// Every weapon of the player asks at the start of a match: read the list once
// per content folder.
std::string CharacterName(int index) {
  static std::string root;
  static std::vector<std::string> names;
  static bool loaded = false;
  if (!loaded || root != eng::Content::Root()) {
    loaded = true;
    root = eng::Content::Root();
    names.clear();
    for (const CharacterItem& c : LoadCharacterList()) names.push_back(c.displayName);
  }
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(index)];
}

std::string LastSegment(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

eng::TemplatePtr ByName(const std::vector<eng::TemplatePtr>& list, const std::string& name) {
  for (const eng::TemplatePtr& t : list)
    if (t && LastSegment(t->path()) == name) return t;
  return nullptr;
}

eng::TemplatePtr ByIndex(const std::vector<eng::TemplatePtr>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

}  // namespace

eng::TemplatePtr ChangeHandSkins::PickHands(int characterIndex) {
  ResourceManager* rm = ResourceManager::GetInstance();
  std::vector<eng::TemplatePtr> own;
  if (!weaponName.empty() && weaponName != kSharedHands) own = rm->LoadHandWeapons(weaponName);
  std::vector<eng::TemplatePtr> shared = rm->LoadHandWeapons(kSharedHands);
  skinList = own.empty() ? shared : own;

  std::string name = CharacterName(characterIndex);
  if (!name.empty()) {
    if (eng::TemplatePtr t = ByName(own, name)) return t;
    return ByName(shared, name);
  }
  return ByIndex(skinList, characterIndex);
}

void ChangeHandSkins::Awake() {
  int index = ArchiveData::GetInstance().GetFirstCharacterIndex();
  eng::TemplatePtr hands = PickHands(index);
  if (!hands) {
    eng::Log::Info(eng::Format("ChangeHandSkins: no hand model of character {0} for \"{1}\"; keeping the weapon's own",
                               index, weaponName));
    return;
  }
  eng::Transform* at = spawnPoint ? spawnPoint.get() : transform();
  eng::GameObject* model = eng::Resources::Instantiate(hands, at->gameObject());
  if (!model) return;
  model->transform()->localPosition = eng::Vec3(0);
  model->transform()->localRotation = eng::Quat(1, 0, 0, 0);
  model->transform()->localScale = eng::Vec3(1);
  skinObj = model;
  if (auto* wb = GetComponent<WeaponBehavior>()) {
    // The template's own model makes way, unless the new one hangs inside it.
    eng::GameObject* old = wb->weaponMesh.get();
    if (old && old != model && !at->IsChildOf(old->transform())) old->SetActive(false);
    wb->weaponMesh = model;
  }
}

void ChangeHandSkins::Reflect(eng::ComponentRegistry& r) {
  r.Register<ChangeHandSkins>("ChangeHandSkins")
      .Field("weaponName", &ChangeHandSkins::weaponName)
      .Field("spawnPoint", &ChangeHandSkins::spawnPoint);
}

}  // namespace outbreak
