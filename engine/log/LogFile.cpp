/*
 * Shifts the logs of earlier runs up by one number, writes a fresh file with a header line and
 * then points Log at it.
 */
#include "engine/log/LogFile.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/platform/Version.h"

namespace fs = std::filesystem;

namespace eng {

std::string LogFilePath(const std::string& folder, int generation) {
  std::string name = generation == 0 ? "outbreak.log" : "outbreak." + std::to_string(generation) + ".log";
  return (fs::path(folder) / name).string();
}

std::string StartLogFile(const std::string& folder, int keep) {
  if (keep < 1) keep = 1;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The oldest kept file goes; every other moves one place up.
  fs::remove(LogFilePath(folder, keep - 1), ec);
  // Runs from the highest number down so that each target is already free: with keep 5, file 3
  // becomes 4, then 2 becomes 3, down to 0 becoming 1.
  for (int g = keep - 2; g >= 0; --g) {
    if (fs::exists(LogFilePath(folder, g), ec)) fs::rename(LogFilePath(folder, g), LogFilePath(folder, g + 1), ec);
  }
  std::string path = LogFilePath(folder, 0);
  {
    // The inner scope closes this stream before Log opens the same file for appending.
    std::ofstream fresh(path, std::ios::trunc);
    if (!fresh) {
      Log::Warning(Str("Can't write the log file '", path, "'; logging to the console only"));
      return "";
    }
    std::time_t now = std::time(nullptr);
    char when[64] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    fresh << "Outbreak " << GameVersion() << ", started " << when << '\n';
  }
  Log::SetFile(path);
  return path;
}

}  // namespace eng
