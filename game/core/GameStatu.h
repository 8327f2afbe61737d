#pragma once
// Match state of a match controller. Weapons, bots and match sounds act only
// while the running controller is INGAME.
namespace outbreak {

enum class GameStatu { NONE = 0, PENDING = 1, INGAME = 2, FAILD = 3, SUCCESS = 4, PAUSED = 5, INIT = 6 };

// "INGAME", "SUCCESS" ...: the names reports and logs use.
inline const char* GameStatuName(GameStatu s) {
  switch (s) {
    case GameStatu::NONE: return "NONE";
    case GameStatu::PENDING: return "PENDING";
    case GameStatu::INGAME: return "INGAME";
    case GameStatu::FAILD: return "FAILD";
    case GameStatu::SUCCESS: return "SUCCESS";
    case GameStatu::PAUSED: return "PAUSED";
    case GameStatu::INIT: return "INIT";
  }
  return "NONE";
}

}  // namespace outbreak
