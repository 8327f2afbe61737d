/*
 * Places objects relative to their parents and keeps the parent and child links. World position
 * goes through cached matrices, while world rotation and scale are multiplied up the parent chain
 * on each call. Setters for world values convert them into the parent's space and store only local
 * values. Relinking in SetParent also clears the cached active answers and has the World refresh
 * the moved subtree.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {
// Shared by all transforms, so a version number is not handed out twice. A child can therefore
// tell a changed parent matrix from the one it used, even if a new parent sits at an old address.
uint64_t gWorldVersions = 0;
}

Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), localPosition);
  m = m * glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

const Mat4& Transform::localToWorldMatrix() const {
  bool changed = false;
  if (!localValid_ || localPosition != cachedPosition_ || localRotation != cachedRotation_ ||
      localScale != cachedScale_) {
    cachedPosition_ = localPosition;
    cachedRotation_ = localRotation;
    cachedScale_ = localScale;
    local_ = localMatrix();
    localValid_ = true;
    changed = true;
  }
  if (parent_) {
    // This call has to come before the version test, since it brings parent_->worldVersion_ up to
    // date, and through it the whole chain above.
    const Mat4& pw = parent_->localToWorldMatrix();
    if (changed || worldParent_ != parent_ || parentVersion_ != parent_->worldVersion_) {
      world_ = pw * local_;
      worldParent_ = parent_;
      parentVersion_ = parent_->worldVersion_;
      worldVersion_ = ++gWorldVersions;
    }
  } else if (changed || worldParent_ || worldVersion_ == 0) {
    world_ = local_;
    worldParent_ = nullptr;
    worldVersion_ = ++gWorldVersions;
  }
  return world_;
}

// Inverted afresh on each call; keep the result when converting many points.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vec3& p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const {
  Quat q = localRotation;
  // Built from the quaternions and not from the world matrix, so scale cannot distort it.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
  return q;
}

void Transform::SetRotation(const Quat& q) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

// A per-axis product that ignores rotation, so it is approximate when a turned child has an
// unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
  return s;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vec3& d, Space space) {
  if (space == Space::World)
    SetPosition(position() + d);
  else
    SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat q = EulerToQuat(e);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // With the target at its own position there is no direction, and the present rotation is kept.
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Read these while the old parent is still linked, as they depend on it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  GameObject::HierarchyChanged();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // World scale 2 under a parent of scale 4 becomes local 0.5. A parent scale of 0 cannot be
    // divided out, so the world value is used as it is.
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  if (GameObject* g = gameObject()) {
    if (parent_ && parent_->gameObject()) g->sceneId_ = parent_->gameObject()->sceneId_;
    if (World* w = g->world()) w->RefreshActive(g);
  }
}

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The transform has already left the list, so the index counts among its siblings only.
  // SetAsLastSibling passes one too many: with 3 children, 3 is clamped to 2, the end of the
  // remaining two.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Takes the first child that matches at each level and does not go back to try a namesake.
// Inactive children are found too, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop needs its own copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace eng
