// Field names of the navigation components for templates and scenes.
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/resources/ComponentRegistry.h"

namespace eng {

// The strings are the names that data uses, so renaming a C++ member leaves them valid, while
// changing a string breaks data that uses it.
void RegisterNavComponents(ComponentRegistry& r) {
  using T = ObstacleAvoidanceType;
  // The enum order matters beyond the names: NavAgentParams subtracts one from the value to pick
  // an avoidance level.
  r.Enum<T>("ObstacleAvoidanceType", {{"NoObstacleAvoidance", T::NoObstacleAvoidance},
                                      {"LowQualityObstacleAvoidance", T::LowQualityObstacleAvoidance},
                                      {"MedQualityObstacleAvoidance", T::MedQualityObstacleAvoidance},
                                      {"GoodQualityObstacleAvoidance", T::GoodQualityObstacleAvoidance},
                                      {"HighQualityObstacleAvoidance", T::HighQualityObstacleAvoidance}});
  // AfterUpdate copies speed, radius, height, acceleration and avoidance type to the crowd each
  // frame for placed agents, so values set after placement still take effect.
  r.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
  // The member starts as true, so a modifier that leaves this field out still excludes its object.
  r.Register<NavMeshModifier>("NavMeshModifier").Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}

}  // namespace eng
