#pragma once
// Clears a dead body: once enabled it waits bodyStayTime seconds, then turns
// its bodies kinematic and its colliders off, sinks the object into the
// ground for sinkTime seconds and destroys it. The damage model enables it on
// death (disabled, it waits for nothing); every enable starts the wait anew.
#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class RemoveBody : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float bodyStayTime = 15.f;
  float sinkSpeed = 0.5f;  // metres per second
  float sinkTime = 2.f;

  bool sinking() const { return sinking_; }

  void OnEnable() override;
  void Update() override;

 private:
  void BeginSink();
  double enabledAt_ = 0;
  double sinkAt_ = 0;
  bool sinking_ = false;
  bool done_ = false;
};

}  // namespace outbreak
