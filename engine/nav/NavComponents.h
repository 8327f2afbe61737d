#pragma once
// Registers the navigation components and their fields with a component
// registry, so templates and scenes can hold them:
//
//   {"type": "NavMeshAgent", "speed": 2.0, "radius": 0.35, "height": 1.8,
//    "stoppingDistance": 1.2, "obstacleAvoidanceType": "LowQualityObstacleAvoidance"}
//   {"type": "NavMeshModifier", "ignoreFromBuild": true}
namespace eng {

class ComponentRegistry;

void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace eng
