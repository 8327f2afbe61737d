#pragma once
// How a kill was made; the kill feed and rewards read it.

namespace outbreak {

enum class KillType { Melee = 0, ShotGun = 1, Grenda = 2, Sniper = 3, M4Super = 4 };

}  // namespace outbreak
