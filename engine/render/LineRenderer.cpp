/*
 * Works out the points, widths and colours of ribbon lines. Lines and trails join a render list
 * while they are enabled. A trail records its object's path in LateUpdate and gives it out through
 * Path, both using the time kept in now_. A tracer has no geometry of its own: Spawn or Restart
 * sets it up, Update ages it, and Refresh turns that age into the two points and colours of a
 * LineRenderer on the same object.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"
#include "engine/time/Time.h"

namespace eng {

void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) points[i] = p;
}

Vec3 LineRenderer::GetPosition(int i) const { return i >= 0 && i < positionCount() ? points[i] : Vec3(0); }

void LineRenderer::WorldPoints(std::vector<Vec3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out = points;
  } else {
    Mat4 m = transform()->localToWorldMatrix();
    for (const Vec3& p : points) out.push_back(Vec3(m * Vec4(p, 1)));
  }
  // Repeating the first point closes the loop, so 3 points become 4; with 2 points it would only
  // retrace the same segment.
  if (loop && out.size() > 2) out.push_back(out.front());
}

void LineRenderer::OnEnable() { RenderList<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { RenderList<LineRenderer>::Remove(this); }

void TrailRenderer::OnEnable() {
  RenderList<TrailRenderer>::Add(this);
  now_ = Time::time();
}

void TrailRenderer::OnDisable() {
  RenderList<TrailRenderer>::Remove(this);
  // Without this, a trail soon enabled again elsewhere could join its old path to the new place.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  // Points are appended in time order, so the oldest are at the front and the loop can stop at the
  // first one young enough. This comes before the emitting check so that a stopped trail still
  // shrinks away.
  now_ = Time::time();
  while (!points_.empty() && now_ - points_.front().born > time) points_.pop_front();
  if (!emitting) return;
  Vec3 p = transform()->position();
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now_});
}

void TrailRenderer::Path(std::vector<Vec3>& positions, std::vector<float>& ages) const {
  positions.clear();
  ages.clear();
  // Keeps the division below valid when time is zero or negative. With time 0.5, a point born 0.2
  // s ago gets age 0.4.
  float span = time > 0 ? time : 1.f;
  if (emitting) {
    positions.push_back(transform()->position());
    ages.push_back(0.f);
  }
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    // A point recorded at the live position this frame would give a zero-length segment.
    if (!positions.empty() && glm::distance(positions.back(), it->position) < 1e-5f) continue;
    positions.push_back(it->position);
    ages.push_back(Clamp01((now_ - it->born) / span));
  }
}

GameObject* Tracer::Spawn(World& world, const Vec3& start, const Vec3& direction, const TracerStyle& style) {
  GameObject* g = world.CreateObject("Tracer");
  g->transform()->SetPosition(start);
  auto* t = g->AddComponent<Tracer>();
  t->start = start;
  t->direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 0, 1);
  t->style = style;
  auto* line = g->AddComponent<LineRenderer>();
  line->material = Material::Create(Color::White(), style.additive ? ShaderKind::Additive : ShaderKind::Transparent);
  // With line_ set here, MakeLine returns early in Start and adds no second line.
  t->line_ = line;
  t->Refresh();
  return g;
}

void Tracer::MakeLine() {
  if (line_) return;
  line_ = GetComponent<LineRenderer>();
  if (!line_) {
    line_ = gameObject()->AddComponent<LineRenderer>();
    line_->material = Material::Create(Color::White(), style.additive ? ShaderKind::Additive : ShaderKind::Transparent);
  }
}

void Tracer::Start() {
  MakeLine();
  Refresh();
}

void Tracer::Restart(const Vec3& s, const Vec3& d, const TracerStyle& st) {
  start = s;
  direction = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, 0, 1);
  style = st;
  // Without these resets a finished tracer would stay finished, as Update returns at once when
  // done_ is set.
  age_ = 0;
  done_ = false;
  transform()->SetPosition(s);
  gameObject()->SetActive(true);
  MakeLine();
  line_->SetEnabled(true);
  Refresh();
}

void Tracer::Update() {
  if (done_) return;
  age_ += Time::deltaTime();
  bool done = age_ >= style.lifetime;
  if (style.speed > 0) {
    // Not clamped, unlike in Refresh, where the tail stops at maxDistance - length. With the
    // default style it reaches 100 m at about 0.343 s, so the 0.3 s lifetime ends the tracer
    // first.
    float tail = style.speed * age_ - style.length;
    if (tail >= style.maxDistance) done = true;
  }
  if (done) {
    done_ = true;
    if (line_) line_->SetEnabled(false);
    if (destroyWhenDone) {
      if (World* w = world()) w->Destroy(gameObject());
    } else {
      gameObject()->SetActive(false);
    }
    return;
  }
  Refresh();
}

void Tracer::Refresh() {
  if (!line_) return;
  float head, tail;
  float fade = 1.f;
  if (style.speed > 0) {
    // With the default style at 0.1 s, head is 30 and tail 27; at 0.005 s, head is 1.5 and tail is
    // held at 0, so the streak never reaches behind its start.
    head = std::min(style.speed * age_, style.maxDistance);
    tail = std::max(0.f, head - style.length);
    // The first frame shows the streak leaving the muzzle.
    if (head <= 0) head = std::min(style.length, style.maxDistance);
  } else {
    head = std::min(style.length, style.maxDistance);
    tail = 0;
    fade = style.lifetime > 0 ? Clamp01(1.f - age_ / style.lifetime) : 1.f;
  }
  line_->useWorldSpace = true;
  line_->points = {start + direction * tail, start + direction * head};
  line_->startWidth = line_->endWidth = style.width;
  Color back = style.color, front = style.color;
  back.a = 0;  // fades towards the shooter
  front.a *= fade;
  line_->startColor = back;
  line_->endColor = front;
}

}  // namespace eng
