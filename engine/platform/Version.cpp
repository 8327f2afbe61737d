/*
 * Passes on the version string macro from OutbreakVersion.h.
 */
#include "engine/platform/Version.h"

#include "OutbreakVersion.h"

namespace eng {

const char* GameVersion() { return OUTBREAK_VERSION_STRING; }

}  // namespace eng
