#pragma once
// What bots ask of the match they fight in, published by the team or solo
// controller (see game/core/Queries.h). No match published (a test yard):
// nobody is friendly but the shooter itself and bullets keep their damage.
#include <string>

#include "engine/core/World.h"
#include "game/core/Queries.h"

namespace eng {
class GameObject;
}

namespace outbreak {

class IBotMatch {
 public:
  virtual ~IBotMatch() = default;
  virtual bool IsTeamMatch() const = 0;
  // Participants of the running match, the player included.
  virtual int ParticipantCount() const = 0;
  // Health every bot gets on top of its template's.
  virtual float EnemyHealthAdd() const = 0;
  // The level bullets are scaled by (the stored bot-match level + 10).
  virtual int BulletLevel() const = 0;
  // The stored bot-match level, which sharpens the bots' aim and reactions.
  virtual int SkillLevel() const = 0;
  virtual std::string ParticipantName(int id) const = 0;
};

// Team of a participant in a team match: 1 for the player's half of the ids, 0 for the other.
inline int TeamOfParticipant(int id, int participantCount) { return id < participantCount / 2 ? 1 : 0; }

// Is an attack by `attackerId` on participant `selfId` (of team `myTeamId`)
// friendly? Team match: same team. Solo match: only the shooter itself.
inline bool IsFriendlyAttack(const IBotMatch* match, int myTeamId, int selfId, int attackerId) {
  if (attackerId < 0) return false;
  if (attackerId == selfId) return true;
  if (!match || !match->IsTeamMatch()) return false;
  return myTeamId == TeamOfParticipant(attackerId, match->ParticipantCount());
}

// Bullet damage to the player by level: weak at the first zombie levels, full from 10 (every bot match).
inline float ScaleBulletDamage(float damage, int level) {
  if (level <= 2) return damage / 5.f;
  if (level <= 5) return damage / 3.f;
  if (level <= 9) return damage / 2.f;
  return damage;
}

// The HUD's current kill streak, which picks the announcer's line.
class IKillStreak {
 public:
  virtual ~IKillStreak() = default;
  virtual int KillStreak() const = 0;
};

}  // namespace outbreak
