#pragma once
// Starting a match scene straight from the command line sets the selection
// the level selection would have set.
#include <string>

namespace outbreak {

// The map whose scene is `sceneName` ("ZombieNormal3" -> "NormalMap2",
// "ZombieTeam2" -> "level2"), or "" for a scene that is no match.
std::string MapNameForScene(const std::string& sceneName);

// Sets GameConst's map (and through GetSceneName its team flag and index)
// for a match scene, and when `level` >= 0 the zombie level (a team map: the
// stored team level, which is what a team match plays). Returns false
// and changes nothing for a scene that is no match.
bool SelectMatchForScene(const std::string& sceneName, int level);

}  // namespace outbreak
