#pragma once
// The JSON summary a run writes when it ends (--report FILE).
#include <optional>
#include <string>
#include <vector>

namespace outbreak {

struct ArchiveSnapshot {
  int coins = 0;
  int tickets = 0;
};

struct MatchSummary {
  std::string scene;
  std::string state;  // the match state's name ("SUCCESS", "FAILD", ...)
  int kills = 0;
  int headshots = 0;
  int spawned = 0;
  int ammoSpent = 0;  // rounds the player's weapons used
};

struct RunReport {
  long frames = 0;
  double simulatedSeconds = 0;
  int errors = 0;
  std::vector<std::string> scenes;
  ArchiveSnapshot archiveBefore;
  ArchiveSnapshot archiveAfter;
  std::optional<MatchSummary> match;

  std::string ToJson() const;
  // Writes the report; false (with a log line) when the file can't be written.
  bool WriteTo(const std::string& path) const;
};

}  // namespace outbreak
