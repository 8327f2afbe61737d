#pragma once
// The game's log file in the data folder. Each run starts a fresh
// "outbreak.log"; the runs before it move to "outbreak.1.log" (the last one),
// "outbreak.2.log" ... and only the newest `keep` files stay.
#include <string>

namespace eng {

// Rotates the older files, starts the new one with a first line naming the
// version and the time, and sends every log line to it. Returns its path, or
// "" (after a warning) when the folder can't take it.
std::string StartLogFile(const std::string& folder, int keep = 5);

// "<folder>/outbreak.log", "<folder>/outbreak.1.log", ...
std::string LogFilePath(const std::string& folder, int generation = 0);

}  // namespace eng
