#include "game/data/GamePlayData.h"

#include <limits>

#include "game/data/ArchiveData.h"

namespace outbreak {

void GamePlayData::AddLocalDataVersion() {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int version = archive.GetLocalSavedVersion();
  // Saturate rather than overflow; a version that stops growing is still newer
  // than any cloud copy it was compared with.
  if (version < std::numeric_limits<int>::max()) archive.SetLocalSavedVersion(version + 1);
}

}  // namespace outbreak
