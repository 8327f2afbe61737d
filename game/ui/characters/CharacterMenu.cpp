/*
 * Shows the equipped soldier out of a set of display models and puts a weapon in his hands.
 * CharacterMenu::Awake fills playerList in character order with inactive models, and Refresh
 * activates the one at EquippedIndex. An activated model picks its weapon in OnEnable: WeaponFor
 * chooses the name and ShowWeapon displays it. The equipped character and the first weapon are
 * read from ArchiveData anew each time and checked against their lists, so a bad stored value
 * leads to a default.
 */
#include "game/ui/characters/CharacterMenu.h"

#include <algorithm>
#include <set>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/core/GameUtility.h"
#include "game/core/ResourceManager.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/ui/characters/CharacterManager.h"

namespace outbreak {

namespace {

void SetLayerDeep(eng::GameObject* g, int layer) {
  g->layer = layer;
  for (eng::Transform* c : g->transform()->children()) SetLayerDeep(c->gameObject(), layer);
}

// One log line per bad stored value, however often it is read.
void LogOnce(const std::string& what, int value) {
  // The set lasts for the whole run and is keyed by kind and value together, so the same number
  // stored for a character and for a weapon is logged once for each.
  static std::set<std::pair<std::string, int>> seen;
  if (seen.insert({what, value}).second)
    eng::Log::Warning("Characters: the stored " + what + " " + std::to_string(value) +
                      " is outside the list; the default is shown");
}

}  // namespace

int EquippedIndex(int count) {
  int i = ArchiveData::GetInstance().GetFirstCharacterIndex();
  if (i >= 0 && i < count) return i;
  // An empty list also gives 0, without a warning, so a caller must still check that entry 0
  // exists.
  if (count > 0) LogOnce("equipped character", i);
  return 0;
}

// ---- the weapon in the hands ------------------------------------------------------------

const std::vector<std::string>& CharacterMenuPlayer::DisplayWeapons() {
  static const std::vector<std::string> names = {"AK47", "SG553", "Scar20", "AWP", "M4A1"};
  return names;
}

void CharacterMenuPlayer::Awake() {
  // Keeps the configured name before ShowWeapon overwrites _weaponName; WeaponFor falls back to
  // it.
  _normalWeaponName = _weaponName;
  if (_weaponContainerList.empty())
    if (eng::Transform* w = GameUtility::FindDeepChild(transform(), "Weapons"))
      for (eng::Transform* c : w->children()) _weaponContainerList.push_back(c->gameObject());
}

void CharacterMenuPlayer::OnEnable() { ShowWeapon(WeaponFor(ArchiveData::GetInstance().GetFirstWeaponIndex())); }

std::string CharacterMenuPlayer::WeaponFor(int firstWeaponIndex) const {
  WeaponManager* wm = WeaponManager::Instance;
  if (!wm || wm->weapons.empty()) return _normalWeaponName;
  // The stored number counts from 1: 3 means weapons[2], while 0 and negative numbers give
  // weapons[0].
  int i = std::max(0, firstWeaponIndex - 1);
  if (i >= static_cast<int>(wm->weapons.size())) {
    LogOnce("first weapon", firstWeaponIndex);
    return _normalWeaponName;
  }
  const std::string& name = wm->weapons[i].displayName;
  const auto& shown = DisplayWeapons();
  return std::find(shown.begin(), shown.end(), name) != shown.end() ? name : _normalWeaponName;
}

// Hides each attachment point and shows again those whose name contains the weapon's name. The
// model is created the first time its weapon is shown and stays under its point, so later calls
// only switch points on and off.
void CharacterMenuPlayer::ShowWeapon(const std::string& name) {
  _weaponName = name;
  for (auto& point : _weaponContainerList) {
    if (!point) continue;
    point->SetActive(false);
    // An empty name would be found in every point's name and show them all, so it is ruled out
    // first.
    if (name.empty() || point->name.find(name) == std::string::npos) continue;
    if (std::find(_nowCloneWeaponName.begin(), _nowCloneWeaponName.end(), name) == _nowCloneWeaponName.end()) {
      // Recorded before the load, so a missing model is warned about once per soldier and not
      // tried again.
      _nowCloneWeaponName.push_back(name);
      eng::TemplatePtr t = ResourceManager::GetInstance()->LoadWeapon(name);
      if (eng::GameObject* g = t ? eng::Resources::Instantiate(*world(), t, point.get()) : nullptr) {
        g->transform()->localPosition = eng::Vec3(0);
        g->transform()->localRotation = eng::Quat(1, 0, 0, 0);
        g->transform()->localScale = eng::Vec3(1);
        // The weapon takes the layer of the point it hangs on, children included, so that
        // selection by layer treats it like the point.
        SetLayerDeep(g, point->layer);
      } else {
        eng::Log::Warning("CharacterMenuPlayer: no weapon model \"" + name + "\"");
      }
    }
    point->SetActive(true);
  }
}

eng::GameObject* CharacterMenuPlayer::ShownContainer() const {
  for (auto& p : _weaponContainerList)
    if (p && p->activeSelf()) return p.get();
  return nullptr;
}

// ---- the hub's soldier ----------------------------------------------------------------------

void CharacterMenu::Awake() {
  if (!playerList.empty()) return;
  CharacterManager* cm = CharacterManager::GetOrCreate(*world());
  if (!cm) return;
  for (const CharacterItem& c : cm->characters) {
    eng::GameObject* g = nullptr;
    if (eng::TemplatePtr t = eng::Resources::LoadTemplate("CharacterModel/" + c.displayName))
      g = eng::Resources::Instantiate(*world(), t, gameObject());
    if (!g) {
      eng::Log::Warning("CharacterMenu: no display model \"CharacterModel/" + c.displayName + "\"");
      // An empty object stands in for a missing model, so that playerList[i] still belongs to
      // character i.
      g = world()->CreateObject(c.displayName, gameObject());
    }
    g->transform()->localPosition = eng::Vec3(0);
    g->transform()->localRotation = eng::Quat(1, 0, 0, 0);
    if (!g->GetComponent<CharacterMenuPlayer>()) g->AddComponent<CharacterMenuPlayer>();
    g->SetActive(false);
    playerList.push_back(g);
  }
}

void CharacterMenu::OnEnable() { Refresh(); }

void CharacterMenu::Refresh() {
  int shown = EquippedIndex(static_cast<int>(playerList.size()));
  for (int i = 0; i < static_cast<int>(playerList.size()); ++i)
    if (playerList[i]) playerList[i]->SetActive(i == shown);
  // One already shown keeps its OnEnable from before: give it today's weapon.
  if (eng::GameObject* g = Shown())
    if (auto* p = g->GetComponent<CharacterMenuPlayer>(); p && p->isActiveAndEnabled())
      p->ShowWeapon(p->WeaponFor(ArchiveData::GetInstance().GetFirstWeaponIndex()));
}

eng::GameObject* CharacterMenu::Shown() const {
  for (auto& p : playerList)
    if (p && p->activeSelf()) return p.get();
  return nullptr;
}

void CharacterMenu::Reflect(eng::ComponentRegistry& r) { r.Register<CharacterMenu>("CharacterMenu"); }

void CharacterMenuPlayer::Reflect(eng::ComponentRegistry& r) {
  r.Register<CharacterMenuPlayer>("CharacterMenuPlayer").Field("_weaponName", &CharacterMenuPlayer::_weaponName);
}

}  // namespace outbreak
