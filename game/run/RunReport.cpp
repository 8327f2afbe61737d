/*
 * Builds the run's JSON report by joining strings and writes it to a file. WriteTo asks ToJson for
 * the whole text, so the file never depends on state other than the struct's fields. Strings pass
 * through Quote, and floating-point values that aren't finite become 0, because JSON has no NaN or
 * infinity. The cloud, match and front-end blocks appear only when their optional is set, so a
 * reader must test for those keys.
 */
#include "game/run/RunReport.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/resources/Json.h"

namespace outbreak {

namespace {
// Dump supplies the surrounding quotes as well as the escapes, so callers add none of their own.
std::string Quote(const std::string& s) { return eng::Json(s).Dump(); }

std::string Snapshot(const ArchiveSnapshot& a) {
  return "{\"coins\": " + std::to_string(a.coins) + ", \"tickets\": " + std::to_string(a.tickets) + "}";
}
// %g keeps six significant digits: 0.15f prints as 0.15, and 1234567 as 1.23457e+06, which is
// still valid JSON.
std::string Number(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", std::isfinite(v) ? static_cast<double>(v) : 0.0);
  return b;
}
}  // namespace

std::string RunReport::ToJson() const {
  char secs[64];
  std::snprintf(secs, sizeof secs, "%.4f", std::isfinite(simulatedSeconds) ? simulatedSeconds : 0.0);
  std::string o = "{\"frames\": " + std::to_string(frames) + ", \"simulated_seconds\": " + secs +
                  ", \"errors\": " + std::to_string(errors) + ", \"scenes\": [";
  // The comma goes before each element but the first, so an empty list gives [] and no comma
  // trails.
  for (size_t i = 0; i < scenes.size(); ++i) o += (i ? ", " : "") + Quote(scenes[i]);
  o += "], \"archive_at_launch\": " + Snapshot(archiveAtLaunch) + ", \"archive_before\": " + Snapshot(archiveBefore) +
       ", \"archive_after\": " + Snapshot(archiveAfter);
  if (cloud) {
    o += ", \"cloud\": {\"cloud_dir\": " + Quote(cloud->cloudDir) +
         ", \"signed_in\": " + (cloud->signedIn ? "true" : "false") + ", \"reads\": " + std::to_string(cloud->reads) +
         ", \"merge\": " + Quote(cloud->merge) + ", \"saved_version\": " + std::to_string(cloud->savedVersion) + "}";
  }
  if (match) {
    o += ", \"match\": {\"scene\": " + Quote(match->scene) + ", \"state\": " + Quote(match->state) +
         ", \"kills\": " + std::to_string(match->kills) + ", \"headshots\": " + std::to_string(match->headshots) +
         ", \"spawned\": " + std::to_string(match->spawned) + ", \"ammo_spent\": " + std::to_string(match->ammoSpent) +
         ", \"level\": " + std::to_string(match->level) + ", \"health_bonus\": " + Number(match->healthBonus) +
         ", \"zombie_health\": {";
    for (size_t i = 0; i < match->zombieHealth.size(); ++i)
      o += (i ? ", " : "") + Quote(match->zombieHealth[i].first) + ": " + Number(match->zombieHealth[i].second);
    o += "}";
    // An empty kind means a zombie level. Bot-match keys join the same match object, whose brace
    // closes after this block.
    if (!match->kind.empty()) {
      const MatchSummary& m = *match;
      o += ", \"kind\": " + Quote(m.kind) + ", \"team_kills\": [" + std::to_string(m.team1Kills) + ", " +
           std::to_string(m.team2Kills) + "], \"player_kills\": " + std::to_string(m.playerKills) +
           ", \"deaths\": " + std::to_string(m.deaths) + ", \"rank\": " + std::to_string(m.rank) +
           ", \"suicides\": " + std::to_string(m.suicides) + ", \"participants\": [";
      for (size_t i = 0; i < m.participants.size(); ++i) {
        const auto& p = m.participants[i];
        char moved[32];
        std::snprintf(moved, sizeof moved, "%.1f", std::isfinite(p.moved) ? p.moved : 0.f);
        // The std::string wrapper is needed because both operands would otherwise be char
        // pointers, which can't be added.
        o += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(p.id) + ", \"name\": " + Quote(p.name) +
             ", \"kills\": " + std::to_string(p.kills) + ", \"deaths\": " + std::to_string(p.deaths) +
             ", \"shots\": " + std::to_string(p.shots) + ", \"hits\": " + std::to_string(p.hits) +
             ", \"moved\": " + moved + "}";
      }
      o += "]";
    }
    o += "}";
  }
  if (frontEnd) {
    o += ", \"front_end\": {\"outcome\": " + Quote(frontEnd->outcome) + ", \"why\": " + Quote(frontEnd->why) +
         ", \"coins_before\": " + std::to_string(frontEnd->coinsBefore) +
         ", \"coins_shown\": " + std::to_string(frontEnd->coinsShown) +
         ", \"level_selected\": " + Quote(frontEnd->levelSelected) +
         ", \"weapon_bought\": " + Quote(frontEnd->weaponBought) +
         ", \"first_weapon\": " + std::to_string(frontEnd->firstWeapon) + ", \"pressed\": [";
    for (size_t i = 0; i < frontEnd->pressed.size(); ++i) o += (i ? ", " : "") + Quote(frontEnd->pressed[i]);
    o += "]}";
  }
  return o + "}\n";
}

// Replaces any earlier report at that path. Binary mode keeps the final newline as a single byte
// on every platform.
bool RunReport::WriteTo(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    eng::Log::Error("Can't write the run report to '" + path + "'");
    return false;
  }
  f << ToJson();
  // Closing flushes the buffer, so a late failure such as a full disk shows in the stream state
  // only after this call. The test below has to follow it.
  f.close();
  if (!f) {
    eng::Log::Error("Writing the run report to '" + path + "' failed");
    return false;
  }
  return true;
}

}  // namespace outbreak
