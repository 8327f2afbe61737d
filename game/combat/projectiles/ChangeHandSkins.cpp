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
  // A changed content root makes the cached names stale, so they are read again. An empty list
  // still counts as loaded and isn't retried for the same root.
  if (!loaded || root != eng::Content::Root()) {
    loaded = true;
    root = eng::Content::Root();
    names.clear();
    for (const CharacterItem& c : LoadCharacterList()) names.push_back(c.displayName);
  }
  // An index outside the list gives an empty name, which sends PickHands to its lookup by
  // position.
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(index)];
}

// The first model of that name in the folder that loads; a refused one is
// passed over like the folder's loader passes it over.
eng::TemplatePtr ByName(const std::vector<eng::ResourcePath>& list, const std::string& name) {
  for (const eng::ResourcePath& r : list)
    if (r.name() == name)
      if (eng::TemplatePtr t = eng::Resources::LoadTemplate(r.path)) return t;
  return nullptr;
}

eng::TemplatePtr ByIndex(const std::vector<eng::TemplatePtr>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

}  // namespace

eng::TemplatePtr ChangeHandSkins::PickHands(int characterIndex) {
  ResourceManager* rm = ResourceManager::GetInstance();
  const bool hasOwn = !weaponName.empty() && weaponName != kSharedHands;
  std::string name = CharacterName(characterIndex);
  if (!name.empty()) {
    // Only the character's own model is read: every weapon of every match asks,
    // and the folders hold the hands of every character.
    if (hasOwn)
      if (eng::TemplatePtr t = ByName(rm->ListHandWeapons(weaponName), name)) return t;
    return ByName(rm->ListHandWeapons(kSharedHands), name);
  }
  std::vector<eng::TemplatePtr> own;
  if (hasOwn) own = rm->LoadHandWeapons(weaponName);
  skinList = own.empty() ? rm->LoadHandWeapons(kSharedHands) : own;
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
  // Instances start with no offset, turn or scaling, so spawnPoint alone decides how the hands
  // sit.
  model->transform()->localPosition = eng::Vec3(0);
  model->transform()->localRotation = eng::Quat(1, 0, 0, 0);
  model->transform()->localScale = eng::Vec3(1);
  skinObj = model;
  if (auto* wb = GetComponent<WeaponBehavior>()) {
    // The template's own model makes way, unless the new one hangs inside it.
    eng::GameObject* old = wb->weaponMesh.get();
    // Switching off a parent would hide the new model with it, so an old mesh that contains the
    // spawn point stays active.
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
