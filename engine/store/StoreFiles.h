#pragma once
// How a store file and its SQLite side files (-wal, -shm, -journal) are moved
// aside, for the store itself and for tests of a move cut short by a kill (the
// next KeyValueStore::Open finishes such a move).
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// The renames that move `path` and its side files to `aside`, in the order
// they are done. Only side files that exist are listed; the main file is last.
std::vector<std::pair<std::string, std::string>> AsideRenames(const std::string& path, const std::string& aside);

// Moves `path` and its side files to `aside` in steps: the move is recorded
// in "<path>.moving", then each rename of AsideRenames is done, then the record
// is removed. Stops after `steps` of them (tests stand in for a kill that way);
// a move the record names is finished by the next KeyValueStore::Open.
bool MoveAsideSteps(const std::string& path, const std::string& aside, size_t steps, std::string* error);
// How many steps the move of `path` takes now.
size_t MoveAsideStepCount(const std::string& path);

}  // namespace eng
