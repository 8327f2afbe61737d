/*
 * Ties a character component to its slot in the Detour crowd. OnEnable registers it with the
 * world's NavigationSystem, Place gives it a crowd index, and SetDestination then hands the crowd
 * a goal; the getters read the crowd's own record instead of keeping copies. An index of -1 means
 * no slot and a null system_ means unregistered, so methods test for these before touching the
 * crowd. The frame-by-frame steering and Transform writes happen in NavigationSystem, which also
 * resets these fields when it replaces the crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavSystemImpl.h"

namespace eng {

namespace {

// A moving goal (a chased player) within this distance of the last one slides
// the end of the path along the mesh instead of starting a new search.
constexpr float kSlideDistance = 1.5f;

Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Null when the agent is unregistered, unplaced or there is no crowd; the getters turn that into
// their neutral result.
const dtCrowdAgent* CrowdAgent(const NavigationSystem::Impl* im, int index) {
  return (index >= 0 && im && im->crowd) ? im->crowd->getAgent(index) : nullptr;
}

// A replan that is still being requested does not count: the agent already has a corridor to
// follow meanwhile.
bool Pending(const dtCrowdAgent& ag) {
  return (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING && !ag.targetReplan) ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavigationSystem::Impl* NavMeshAgent::navImpl() const { return system_ ? system_->impl_.get() : nullptr; }

void NavMeshAgent::OnEnable() {
  if (!world()) return;
  // If the system is added later, OnSceneActivated picks up the agents that are still
  // unregistered.
  if (NavigationSystem* s = world()->GetSystem<NavigationSystem>()) {
    s->Register(this);
  } else if (!warnedPlace_) {
    warnedPlace_ = true;
    Log::Warning(Str("NavMeshAgent on '", gameObject()->path(), "': this world has no NavigationSystem"));
  }
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(this);
}

NavMeshAgent::~NavMeshAgent() {
  // Does nothing after OnDisable, which clears system_; otherwise the system would keep a dangling
  // pointer in its list.
  if (system_) system_->Unregister(this);
}

bool NavMeshAgent::Place(const Vec3& feet) {
  NavigationSystem* s = system_;
  if (!s || !s->impl_->data) return false;
  NavigationSystem::Impl& im = *s->impl_;
  // The old slot and goal go first, so a failed placement leaves the agent off the mesh. Callers
  // that want to keep the goal save it beforehand and set it again.
  if (crowdIndex_ >= 0 && im.crowd) im.crowd->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  hasDestination_ = false;
  Vec3 p;
  if (!im.Nearest(feet, s->clampExtents, p, NavFilter(kNavAllAreas))) {
    // Warned once until a placement succeeds, because AfterUpdate retries an unplaced agent every
    // frame.
    if (!warnedPlace_)
      Log::Warning(Str("NavMeshAgent on '", gameObject()->path(), "': no navigation mesh near (", feet.x, ", ", feet.y,
                       ", ", feet.z, ")"));
    warnedPlace_ = true;
    return false;
  }
  // This agent's index is already -1, so PlacedCount leaves it out and the + 1 adds it. The call
  // may replace im.crowd.
  if (!im.EnsureCrowd(im.PlacedCount() + 1, radius)) return false;
  dtCrowdAgentParams params = NavAgentParams(*this, speed);
  crowdIndex_ = im.crowd->addAgent(&p.x, &params);
  if (crowdIndex_ < 0) {
    Log::Error(Str("NavMeshAgent on '", gameObject()->path(), "': the crowd refused the agent"));
    return false;
  }
  warnedPlace_ = false;
  if (updatePosition) {
    transform()->SetPosition(p + Vec3(0, baseOffset, 0));
    // Read back from the Transform, so that rounding there is not taken by AfterUpdate for a move
    // made by code.
    written_ = transform()->position();
  }
  return true;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  NavigationSystem* s = system_;
  if (!s || crowdIndex_ < 0) {
    if (!warnedDestination_)
      Log::Warning(Str("NavMeshAgent on '", gameObject()->path(),
                       "': SetDestination needs an active agent placed on a navigation mesh"));
    warnedDestination_ = true;
    return false;
  }
  NavigationSystem::Impl& im = *s->impl_;
  Vec3 p;
  // Uses the crowd's filter 0, the one NavAgentParams selects, so the goal lies on a polygon the
  // agent may walk.
  dtPolyRef ref = im.Nearest(target, s->clampExtents, p, *im.crowd->getFilter(0));
  if (!ref) {
    if (!warnedDestination_)
      Log::Warning(Str("NavMeshAgent on '", gameObject()->path(), "': destination (", target.x, ", ", target.y, ", ",
                       target.z, ") is not near the navigation mesh"));
    warnedDestination_ = true;
    return false;
  }
  warnedDestination_ = false;
  dtCrowdAgent* ag = im.crowd->getEditableAgent(crowdIndex_);
  if (hasDestination_ && glm::distance(p, destination_) < kSlideDistance) {
    // Sliding needs a finished path that really ends on the goal's polygon. The end can be stopped
    // by a wall on its way, hence the check that it arrived within 1 cm; if not, a new search
    // follows.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef &&
        ag->corridor.moveTargetPosition(&p.x, im.data->query, im.crowd->getFilter(0)) &&
        glm::distance(V(ag->corridor.getTarget()), p) < 0.01f) {
      // Keeps the target polygon equal to the corridor's last one, which pathStatus compares to
      // report a complete path.
      ag->targetRef = ag->corridor.getLastPoly();
      dtVcopy(ag->targetPos, &p.x);
      destination_ = p;
      return true;
    }
    // A search for nearly the same point is under way; let it finish.
    if (Pending(*ag) && glm::distance(p, destination_) < 0.1f) return true;
  }
  if (!im.crowd->requestMoveTarget(crowdIndex_, ref, &p.x)) return false;
  // Stored only once the crowd has accepted the request, so a refusal leaves the former goal in
  // place.
  destination_ = p;
  hasDestination_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  // A crowd index of 0 or more implies that the crowd exists: whatever frees the crowd resets the
  // indices.
  if (system_ && crowdIndex_ >= 0) system_->impl_->crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!system_) return false;
  return Place(position);
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  if (!ag || !hasDestination_) return 0;
  if (Pending(*ag)) return glm::distance(V(ag->npos), destination_);
  // REQUESTING gets here only for a replan, where the old corridor can still be measured.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING) return 0;
  return NavRemaining(*ag);
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  if (!ag || !hasDestination_) return false;
  // The waiting states count because Detour gives the agent a short provisional path before
  // queueing the full search. So hasPath and pathPending can both be true.
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
         (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING && ag->targetReplan);
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  return ag && hasDestination_ && Pending(*ag);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  // hasPath is false for a null ag, so ag can be used below.
  if (!hasPath()) return NavMeshPathStatus::PathInvalid;
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == ag->targetRef)
    return NavMeshPathStatus::PathComplete;
  // Also the answer while the full search is still running.
  return NavMeshPathStatus::PathPartial;
}

Vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  return ag ? V(ag->vel) : Vec3(0);
}

Vec3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  // Detour's nvel already includes obstacle avoidance; vel is what acceleration then allows of it.
  return ag ? V(ag->nvel) : Vec3(0);
}

Vec3 NavMeshAgent::steeringTarget() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  if (!ag || !hasDestination_) return nextPosition();
  // The first three floats of cornerVerts are the nearest corner.
  return ag->ncorners > 0 ? V(ag->cornerVerts) : destination_;
}

Vec3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = CrowdAgent(navImpl(), crowdIndex_);
  return ag ? V(ag->npos) : transform()->position() - Vec3(0, baseOffset, 0);
}

bool NavMeshAgent::CalculatePath(const Vec3& target, NavMeshPath& path) const {
  path.ClearCorners();
  return system_ && system_->CalculatePath(nextPosition(), target, path);
}

}  // namespace eng
