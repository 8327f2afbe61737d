#pragma once
// A climbable volume: a trigger collider on this object. While the player's
// capsule is inside (and not on the ground above the ladder's top), the
// movement controller turns forward input into climbing. When `target` is
// set the player is held on its climbing line (sideways, along this object's
// right axis), and when `ro` is set the view turns to face it.
//
// Its two ends are child trigger objects named "po" (at the foot) and "po2"
// (over the top edge, on the ground above). Walking off the top through
// "po2" calls setPlayer and the ladder lets go; walking back into "po2" from
// there calls SetPlayerPo, which puts the player on the ladder `yRo` lower,
// facing `ro`. "po" clears that state.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace eng

namespace outbreak {

class FPSRigidBodyWalker;
class InputControl;

class Ladder : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::GameObject> playerObj;  // from the camera controller when not set
  bool playClimbingAudio = true;        // off: the rungs stay silent on this ladder
  eng::Ref<eng::Transform> target;      // the climbing line
  eng::Ref<eng::Transform> ro;          // what the player faces while climbing
  float yRo = 0;                        // how far below the top edge SetPlayerPo puts the feet
  bool rotatePlayer = false;            // setPlayer turns the view to rotatePlayerRo's facing
  eng::Ref<eng::Transform> rotatePlayerRo;
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;

  void Start() override;
  void OnTriggerStay(eng::Collider& other) override;
  // From the ground above onto the ladder: face `ro`, stand on the line, `yRo` lower.
  void SetPlayerPo();
  // Off the top onto the ground above (the view turns when rotatePlayer says so).
  void setPlayer();

 private:
  void FindPlayer();
  void FaceRo(eng::GameObject* player);
};

}  // namespace outbreak
