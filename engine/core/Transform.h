#pragma once
// Position, rotation and scale, local to the parent, and the object hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class Space { Self, World };

class Transform : public Component {
 public:
  Vec3 localPosition{0};
  // The identity, with w first. Keep it at unit length: rotation() multiplies these up the chain
  // without normalizing.
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  // May differ from the angles that were set, because pitch is recovered within 90 degrees of
  // level: (100, 0, 0) reads back as (80, 180, 180).
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation = EulerToQuat(e); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // A near-zero f resets the world rotation to identity, whereas LookAt leaves the rotation alone.
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

  Mat4 localMatrix() const;
  // Cached per transform: rebuilt only when this transform's local values or
  // an ancestor's world matrix have changed since the last call.
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;  // rotation only
  Vec3 TransformVector(const Vec3& v) const;     // rotation and scale
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;

  void Translate(const Vec3& d, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& up = VecUp());

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // With worldPositionStays false the local values are kept, so the object moves along with its
  // new parent. Requests that would form a cycle are ignored.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // This is the live list; copy it before reparenting or reordering children in a loop.
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;  // true for itself too
  // A direct child by name, or a path "a/b/c" of direct children.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

 private:
  friend class GameObject;
  friend class World;
  // Must mirror the parent's children_: this transform is listed there exactly when parent_ points
  // to it.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // The local values the cached matrices were built from (the fields are
  // public, so a change is seen by comparing rather than by a setter).
  mutable Vec3 cachedPosition_{0};
  mutable Quat cachedRotation_{1, 0, 0, 0};
  mutable Vec3 cachedScale_{1};
  mutable bool localValid_ = false;
  mutable Mat4 local_{1};
  mutable Mat4 world_{1};
  mutable uint64_t worldVersion_ = 0;               // changes whenever world_ does
  mutable const Transform* worldParent_ = nullptr;  // the parent world_ was built under
  mutable uint64_t parentVersion_ = 0;              // that parent's worldVersion_ then
};

}  // namespace eng
