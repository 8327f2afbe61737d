#pragma once
// The game's version, from the one project version in CMakeLists.txt.
namespace eng {

// "0.9.0"
const char* GameVersion();

}  // namespace eng
