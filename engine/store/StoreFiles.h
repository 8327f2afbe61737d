#pragma once
// How a store file and its SQLite side files (-wal, -shm, -journal) are moved
// aside, for the store itself and for tests of a move cut short by a kill.
#include <string>
#include <utility>
#include <vector>

namespace eng {

// The renames that move `path` and its side files to `aside`, in the order
// they are done. Only side files that exist are listed; the main file is last.
std::vector<std::pair<std::string, std::string>> AsideRenames(const std::string& path, const std::string& aside);

// Finishes a move aside that a kill cut short (a moved side file whose main
// file is still at `path`). Returns where the file went, or "" when there was
// nothing to finish or it failed (`error` says why).
std::string ResumeMoveAside(const std::string& path, std::string* error);

}  // namespace eng
