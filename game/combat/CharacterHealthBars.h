#pragma once
// The bars over a zombie or partner: the team marker ("State Canvas") and the
// health bar ("Health Canvas" with its fill "Value"), found once and turned to
// the camera every frame. Drawing only: the health itself is the damage
// model's, and these read it.
namespace outbreak {

class CharacterDamage;

struct CharacterHealthBars {
  // Finds the bars under the character (its Awake).
  static void Find(CharacterDamage& c);
  // Fill, visibility and facing; inLevel: a match controller runs, and the
  // fill follows the health.
  static void Update(CharacterDamage& c, bool inLevel);
};

}  // namespace outbreak
