#pragma once
// What the weapons ask of the parts above them, each published per World
// (see game/core/Queries.h). With nothing published the weapons go on alone:
// no first-time panel, no picked-up grenades, the character catalogue itself.
namespace outbreak {

struct CharacterItem;

// The HUD's first-time "out of bullets" panel.
class INoAmmoPanel {
 public:
  virtual ~INoAmmoPanel() = default;
  virtual void ShowNoBulletPlane() = 0;
};

// Grenades picked up in this match, on top of the stored ones (the controls
// keep the count beside the grenade button).
class IPickedGrenades {
 public:
  virtual ~IPickedGrenades() = default;
  virtual int GetPickGrendaNum() const = 0;
  virtual void SetPickGrendaNum(int count) = 0;
};

// The soldiers whose weapon bonuses a weapon adds (by character index).
class ICharacterRoster {
 public:
  virtual ~ICharacterRoster() = default;
  // Null for an unknown index.
  virtual const CharacterItem* Character(int index) const = 0;
};

}  // namespace outbreak
