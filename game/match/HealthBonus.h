#pragma once
// Hands a level's health bonus to what it spawns. CharacterDamage is the
// receiver of every zombie and partner template.
#include "engine/core/GameObject.h"
#include "game/combat/HealthBonus.h"

namespace outbreak {

// Calls UpdateAddHP on every receiver of the object and its children; returns
// how many there were.
int ApplyHealthBonus(eng::GameObject* obj, float add);

}  // namespace outbreak
