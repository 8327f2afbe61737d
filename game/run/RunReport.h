#pragma once
// The JSON summary a run writes when it ends (--report FILE).
#include <optional>
#include <string>
#include <utility>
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
  int ammoSpent = 0;      // rounds the player's weapons used
  int level = -1;         // the level played (a team map's: the team level; a bot arena's: the stored bot-match level)
  float healthBonus = 0;  // health the level added to every zombie and partner
  std::vector<std::pair<std::string, float>> zombieHealth;  // full health of each kind spawned
  // Bot matches: "team" or "solo" (empty for a zombie level).
  std::string kind;
  int team1Kills = 0, team2Kills = 0;
  int playerKills = 0, deaths = 0, rank = 0;
  int suicides = 0;
  struct Participant {
    int id = 0;
    std::string name;
    int kills = 0, deaths = 0;
    int shots = 0, hits = 0;  // bots only
    float moved = 0;          // metres, bots only
  };
  std::vector<Participant> participants;
};

// The menu loop the automatic player plays when no scene is named.
struct FrontEndSummary {
  std::string outcome;               // "done" or "failed"
  std::string why;                   // what went wrong, when it failed
  int coinsBefore = 0;               // the balance when the level was started
  int coinsShown = -1;               // what the hub's counters read at the end
  std::string levelSelected;         // the level selection's choice after the match ("1-2")
  std::string weaponBought;          // bought in the shop afterwards, "" for none
  int firstWeapon = 0;               // the weapon the next match starts with, at the end
  std::vector<std::string> pressed;  // the controls pressed, in order
};

// The games service at the end of the run.
struct CloudSummary {
  std::string cloudDir;
  bool signedIn = false;
  int reads = 0;         // reads of the cloud slot
  std::string merge;     // the last merge: "adopted", "upload", "same", "refused" or ""
  int savedVersion = 0;  // the local save version at the end
};

struct RunReport {
  long frames = 0;
  double simulatedSeconds = 0;
  int errors = 0;
  std::vector<std::string> scenes;
  // As the store was opened.
  ArchiveSnapshot archiveAtLaunch;
  // What the run started playing with: after the start-up read of the cloud
  // save when that came before any match, else as at launch.
  ArchiveSnapshot archiveBefore;
  ArchiveSnapshot archiveAfter;
  std::optional<MatchSummary> match;
  std::optional<FrontEndSummary> frontEnd;
  std::optional<CloudSummary> cloud;

  std::string ToJson() const;
  // Writes the report; false (with a log line) when the file can't be written.
  bool WriteTo(const std::string& path) const;
};

}  // namespace outbreak
