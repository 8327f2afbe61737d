#pragma once
// Registers the physics components and their fields with a component
// registry, so templates and scenes can hold them:
//
//   {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1], "isTrigger": true}
//   {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "direction": 1}
//   {"type": "MeshCollider", "vertices": [[0, 0, 0], ...], "triangles": [0, 1, 2], "convex": false}
//   {"type": "Rigidbody", "mass": 70, "isKinematic": true, "constraints": 112,
//    "collisionDetectionMode": "Continuous"}
//   {"type": "CharacterJoint", "connectedBody": "Hips", "anchor": [0, 0.4, 0],
//    "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 70}
//   {"type": "HingeJoint", "connectedBody": "Thigh", "useLimits": true, "limits": [0, 120]}
//
// Joint limits are in degrees; HingeJoint.limits is [min, max] and its motor
// "motorTargetVelocity" / "motorForce". Every collider also takes "friction"
// and "bounciness".
namespace eng {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace eng
