#pragma once
// The saved-game record that is mirrored to the cloud slot. For now: the local
// save version, which every change that matters to the cloud copy raises.

namespace outbreak {

class GamePlayData {
 public:
  // "SavedDataVersion" + 1, stored at once.
  static void AddLocalDataVersion();
};

}  // namespace outbreak
