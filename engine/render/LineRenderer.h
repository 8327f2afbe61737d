#pragma once
// Lines drawn as flat ribbons that always face the camera: LineRenderer (a
// polyline), TrailRenderer (the path an object left behind) and Tracer (a
// short-lived streak along a shot). All are unlit; their material's shader kind
// chooses alpha blending (default) or additive.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace eng {

class GameObject;
class World;

class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  bool useWorldSpace = true;  // else the points follow the object's transform
  bool loop = false;          // joins the last point to the first
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();
  std::shared_ptr<Material> material;  // "_Color" x "_TintColor" tints the line

  int positionCount() const { return static_cast<int>(points.size()); }
  void SetPositionCount(int n) { points.resize(std::max(0, n), Vec3(0)); }
  // Out-of-range indices are ignored (and read as the origin).
  void SetPosition(int i, const Vec3& p);
  Vec3 GetPosition(int i) const;
  void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
  // The points in world space.
  void WorldPoints(std::vector<Vec3>& out) const;

  void OnEnable() override;
  void OnDisable() override;
};

class TrailRenderer : public Component {
 public:
  float time = 0.5f;                        // seconds a point stays
  float minVertexDistance = 0.1f;           // metres between recorded points
  float startWidth = 0.1f, endWidth = 0.f;  // start = at the object
  Color startColor = Color::White(), endColor{1, 1, 1, 0};
  std::shared_ptr<Material> material;
  bool emitting = true;

  struct Point {
    Vec3 position;
    float born;
  };
  const std::deque<Point>& points() const { return points_; }
  void Clear() { points_.clear(); }
  // The trail from the object back to its oldest point, with each point's age
  // as a fraction of `time` (0 = new).
  void Path(std::vector<Vec3>& positions, std::vector<float>& ages) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::deque<Point> points_;
  float now_ = 0;
};

struct TracerStyle {
  float length = 3.f;         // of the streak
  float maxDistance = 100.f;  // the streak ends there
  float speed = 300.f;        // metres per second; 0 = a fixed line that fades
  float width = 0.04f;
  Color color{1.f, 0.85f, 0.5f, 0.85f};
  float lifetime = 0.3f;  // it is gone after this long whatever happens
  bool additive = true;
};

class Tracer : public Component {
 public:
  Vec3 start{0};
  Vec3 direction{0, 0, 1};
  TracerStyle style;

  // A new object with a tracer (and its line) that removes itself when done.
  static GameObject* Spawn(World& world, const Vec3& start, const Vec3& direction, const TracerStyle& style = {});
  // Fires the tracer again from the start (a pooled tracer); its object is
  // activated.
  void Restart(const Vec3& start, const Vec3& direction, const TracerStyle& style);

  // When done: destroy the object (the default), or only deactivate it so
  // that a pool can fire it again without making a new object.
  bool destroyWhenDone = true;

  float age() const { return age_; }
  bool done() const { return done_; }
  void Start() override;
  void Update() override;

 private:
  void Refresh();
  void MakeLine();
  float age_ = 0;
  bool done_ = false;
  LineRenderer* line_ = nullptr;
};

}  // namespace eng
