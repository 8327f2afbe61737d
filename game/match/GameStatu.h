#pragma once
// Match state of a match controller. Weapons, bots and match sounds act only
// while the running controller is INGAME.
namespace outbreak {

enum class GameStatu { NONE = 0, PENDING = 1, INGAME = 2, FAILD = 3, SUCCESS = 4, PAUSED = 5, INIT = 6 };

}  // namespace outbreak
