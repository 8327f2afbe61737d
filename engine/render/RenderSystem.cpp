/*
 * Turns the live render components of a world into a FramePlan of draw lists and hands it to the
 * backend. AfterLateUpdate steps the particles and counts them; Render then resets the stats,
 * empties the reused plan, lets Plan fill it and has the backend draw it. Plan appends to the
 * lists it is given, so it needs an emptied or new plan. Capture runs the same planning into a
 * plan of its own and restores the state it borrowed. Overlay quads gather in a shared list that
 * Render clears at the end of each frame.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Png.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/WorldUi.h"

namespace eng {

namespace {

// Six planes taken from a view-projection matrix by adding and subtracting its rows. A point p is
// inside a plane when dot(normal, p) + w is at least 0. For example, clip space needs x >= -w,
// which is row 3 plus row 0. The planes are in the space the matrix maps from, here the world.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // glm stores columns, so m[column][row]; a row has to be gathered across all four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (Vec4& p : planes) {
      // Dividing by the length of the normal makes the plane value a distance in world units,
      // which the sphere test compares directly with a radius. A zero normal is left alone to
      // avoid dividing by zero.
      float l = glm::length(Vec3(p));
      if (l > 0) p /= l;
    }
  }
  // Tests the box corner that lies farthest along each plane's normal. With the plane x >= 0, a
  // centre at x = -3 and extents of 2, the best corner gives -1 and the box is rejected; extents
  // of 4 give 1 and it stays. A box outside near a corner of the frustum can still pass, which
  // costs a draw but loses nothing visible.
  bool Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
      Vec3 n(p);
      if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
    }
    return true;
  }
  // The centre may lie outside a plane by up to the radius: at -3 with a radius of 4 the sphere
  // still reaches in.
  bool IntersectsSphere(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// Approximates the display curve with a power of 2.2, so 0.5 becomes about 0.22. Zero and negative
// input gives 0, since pow of a negative base with this exponent is NaN.
float ToLinear(float c) { return c <= 0 ? 0 : std::pow(c, 2.2f); }
Vec3 LinearOf(const Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// Adding a half rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 = 128. Clamping
// first keeps the cast within 0..255.
uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The common filter for drawing: the component is in this world, enabled, not about to be
// destroyed and on a layer whose bit is set in the mask. Layer 3 passes a mask of 8. Masking the
// layer with 31 keeps the shift within the width of the integer.
template <class T>
bool Live(const T* c, const World* w, uint32_t mask) {
  return c->world() == w && c->isActiveAndEnabled() && !c->gameObject()->destroyQueued() &&
         ((mask >> (c->gameObject()->layer & 31)) & 1u);
}

// A soft-edged stripe across a ribbon's width: lines stay crisp yet smooth.
std::shared_ptr<const TextureData> LineProfileTexture() {
  // Built on the first call and shared from then on, so each untextured line refers to the same
  // texture object.
  static std::shared_ptr<const TextureData> tex = [] {
    auto t = std::make_shared<TextureData>();
    t->width = 4;
    t->height = 16;
    t->rgba.resize(4 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
      float v = (y + 0.5f) / 16.f;
      // Alpha rises over the outer fifth of the width on each side. Row 0 has v = 0.03125, which
      // gives 0.156, or 40 as a byte; rows 3 to 12 reach full alpha.
      float a = Clamp01((0.5f - std::abs(v - 0.5f)) / 0.2f);
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = &t->rgba[(y * 4 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = Byte(a);
      }
    }
    return t;
  }();
  return tex;
}

// Used by renderers that have no material. Being static, it outlives every plan, which matters
// because draw items keep only a plain pointer to their material.
const Material& DefaultMaterial() {
  static Material m(ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f, 1));
  return m;
}

// Run by the mesh cache through resolveMesh. An index past the last vertex would make the draw
// read outside the buffer, and a count such as 4 is refused because it does not form whole
// triangles.
bool ValidMesh(const Mesh& m) {
  if (m.indices.empty() || m.vertices.empty()) return false;
  for (uint32_t i : m.indices)
    if (i >= m.vertices.size()) return false;
  return m.indices.size() % 3 == 0;
}

// The size limits are tested before the byte count is worked out. A 2x2 picture needs 16 bytes; a
// longer buffer is accepted, a shorter one is not.
bool ValidTexture(const TextureData& t) {
  return t.width > 0 && t.height > 0 && t.width <= 16384 && t.height <= 16384 &&
         t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4;
}

// Appends one triangle-list quad a-b-c-d.
void PushQuad(std::vector<SpriteVertex>& out, const Vec3 p[4], const Vec2 uv[4], const Color c[4]) {
  // Two triangles that share the diagonal from corner 0 to corner 2. The corners must therefore be
  // passed in order around the outline. Each quad adds six vertices, which is why triangle counts
  // divide the vertex count by 3.
  static const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k : order) {
    SpriteVertex v;
    v.position = p[k];
    v.uv = uv[k];
    v.rgba[0] = Byte(c[k].r);
    v.rgba[1] = Byte(c[k].g);
    v.rgba[2] = Byte(c[k].b);
    v.rgba[3] = Byte(c[k].a);
    out.push_back(v);
  }
}

// A camera-facing strip through `pts` with a width and colour per point.
// Returns false when nothing was added.
bool BuildRibbon(std::vector<SpriteVertex>& out, const std::vector<Vec3>& pts, const std::vector<float>& widths,
                 const std::vector<Color>& colors, const Vec3& camPos, const Vec3& camUp, Bounds& bounds) {
  // `widths` and `colors` must hold at least as many entries as `pts`; they are read by the same
  // index.
  if (pts.size() < 2) return false;
  size_t n = pts.size();
  std::vector<Vec3> left(n), right(n);
  std::vector<float> along(n, 0.f);
  // Running length up to each point, so that the texture is spread by distance and not by point
  // number. Points at 0, 1 and 4 along a line get u = 0, 0.25 and 1.
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::distance(pts[i - 1], pts[i]);
  float total = along.back();
  // A strip of no length has no direction, and dividing by `total` below would fail.
  if (total < 1e-6f) return false;
  for (size_t i = 0; i < n; ++i) {
    // An inner point takes the direction from its previous to its next neighbour, which smooths
    // the bend; the two ends use their single segment.
    Vec3 t = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
    // The neighbours coincide when the path turns straight back on itself. The direction from the
    // first to the last point replaces the missing one.
    if (glm::length(t) < 1e-9f) t = pts[n - 1] - pts[0];
    Vec3 toCam = camPos - pts[i];
    Vec3 side = glm::cross(t, toCam);
    // Where the strip runs straight towards the camera, the cross product vanishes. The camera's
    // up vector is tried next, then a fixed axis, so that normalize below gets a vector with some
    // length.
    if (glm::length(side) < 1e-9f) side = glm::cross(t, camUp);
    if (glm::length(side) < 1e-9f) side = Vec3(1, 0, 0);
    side = glm::normalize(side) * (widths[i] * 0.5f);
    left[i] = pts[i] - side;
    right[i] = pts[i] + side;
    bounds.Encapsulate(left[i]);
    bounds.Encapsulate(right[i]);
  }
  // n points make n - 1 quads. Neighbouring quads share the same left and right points, so bends
  // show no gaps.
  for (size_t i = 0; i + 1 < n; ++i) {
    float u0 = along[i] / total, u1 = along[i + 1] / total;
    Vec3 p[4] = {left[i], left[i + 1], right[i + 1], right[i]};
    Vec2 uv[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
    Color c[4] = {colors[i], colors[i + 1], colors[i + 1], colors[i]};
    PushQuad(out, p, uv, c);
  }
  return true;
}

// Starting the box at a point of the shape keeps the world origin from being included as the box
// grows.
Bounds EmptyBoundsAt(const Vec3& p) {
  Bounds b;
  b.center = p;
  return b;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), plan_(std::make_unique<FramePlan>()) {}
// Defined in this file because deleting the plan through unique_ptr needs the full FramePlan type.
RenderSystem::~RenderSystem() = default;

std::unique_ptr<RenderSystem> RenderSystem::CreateNull() {
  return std::unique_ptr<RenderSystem>(new RenderSystem(MakeNullBackend()));
}

// Gives null when there is no current world, so callers have to check the result.
RenderSystem* RenderSystem::current() {
  World* w = World::current();
  return w ? w->GetSystem<RenderSystem>() : nullptr;
}

bool RenderSystem::isNull() const { return backend_->isNull(); }

void RenderSystem::SetRenderScale(float scale) {
  // Finite values are limited to 0.25..1, so 3 becomes 1 and 0 becomes 0.25. NaN would pass
  // through clamp unchanged, so it and the infinities are replaced by full scale first.
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.f) : 1.f;
}

void RenderSystem::AfterLateUpdate(World& world) {
  float dt = world.clock().deltaTime;
  // Copy first: a stop action may disable or destroy a system mid-walk.
  std::vector<Ref<ParticleSystem>> systems;
  for (ParticleSystem* ps : RenderList<ParticleSystem>::all())
    if (ps->world() == &world) systems.emplace_back(ps);
  liveParticles_ = 0;
  liveParticleSystems_ = 0;
  for (auto& r : systems) {
    ParticleSystem* ps = r.get();
    // Checked again for each entry, because the stop action of a system earlier in the walk may
    // have disabled this one or left its reference empty.
    if (!ps || !ps->isActiveAndEnabled()) continue;
    ps->Simulate(dt);
    // Counted after the step, so the totals show what is left to draw. Render copies them into the
    // new frame's stats, which it resets after this has run.
    if (ps->particleCount() > 0) {
      liveParticles_ += ps->particleCount();
      ++liveParticleSystems_;
    }
  }
}

// The order of the parts matters. Lights come first because each camera picks from them; the
// shadow map needs the finished cameras and the chosen sun; the draw count is taken last, after
// batches were merged. It also adds to stats_ as it goes.
void RenderSystem::Plan(World& world, FramePlan& plan) {
  RenderStats& st = stats_;
  plan.width = Screen::width();
  plan.height = Screen::height();
  plan.settings = settings_;
  plan.renderScale = renderScale_;
  plan.keepFrame = keepFrames_;
  const RenderSettings& rs = settings_;

  // Lights.
  std::vector<LightInfo> locals;
  const Light* sunLight = nullptr;
  for (Light* l : RenderList<Light>::all()) {
    // The full mask accepts all layers: lights are not filtered by layer here, nor by a camera's
    // culling mask later.
    if (!Live(l, &world, 0xffffffffu) || l->intensity <= 0) continue;
    ++st.lights;
    LightInfo li;
    li.type = l->type;
    li.position = l->transform()->position();
    li.direction = glm::normalize(l->transform()->forward());
    li.color = LinearOf(l->color) * l->intensity;
    li.range = std::max(l->range, 0.01f);
    if (l->type == LightType::Spot) {
      // The angle is the full width of the cone. For 40 degrees the outer edge lies 20 degrees
      // from the axis and the inner one 16. The inner cosine is the larger of the two.
      float half = Clamp(l->spotAngle, 1.f, 179.f) * 0.5f * kDeg2Rad;
      li.cosOuter = std::cos(half);
      li.cosInner = std::cos(half * 0.8f);
    }
    if (l->type == LightType::Directional) {
      // Ranks directional lights: one with shadows beats one without, and among equals the higher
      // intensity wins. On a full tie the light listed first stays the sun.
      bool better = !sunLight || (l->shadows && !sunLight->shadows) ||
                    (l->shadows == sunLight->shadows && l->intensity > sunLight->intensity);
      if (better) {
        // plan.sun still holds the light being replaced, so it has to be moved to the local lights
        // before it is overwritten. It goes on shining, without the sun's role.
        if (sunLight) locals.push_back(plan.sun);
        sunLight = l;
        plan.sun = li;
        plan.hasSun = true;
        continue;
      }
    }
    locals.push_back(li);
  }

  std::vector<Camera*> cams = Camera::CamerasOf(&world);
  const auto& renderers = RenderList<MeshRenderer>::all();
  const WorldUiSource* uiSource = world.GetSystem<WorldUiSource>();
  const WorldUiList* worldUi = uiSource ? &uiSource->worldUi() : nullptr;
  // Treating an empty list as no UI lets the canvas pass and the merging pass be skipped for each
  // camera.
  if (worldUi && worldUi->canvases().empty()) worldUi = nullptr;

  // Makes the mesh available in the backend's cache and tells whether it can be drawn. A mesh with
  // vertices that fails ValidMesh is warned about; one without vertices is skipped silently.
  auto resolveMesh = [&](const std::shared_ptr<const Mesh>& m) -> bool {
    if (!m) return false;
    bool rejected = false;
    bool ok = backend_->meshes.Resolve(m, st.meshUploads, &ValidMesh, &rejected) != 0;
    if (rejected && !m->vertices.empty()) Log::Warning(Str("Mesh '", m->name, "' has bad triangles and is not drawn"));
    return ok;
  };
  // Returns the texture when the backend can use it and null otherwise. Callers put the result
  // into their batch, so a bad picture falls back to plain colour without dropping the geometry.
  auto resolveTexture = [&](const std::shared_ptr<const TextureData>& t) -> std::shared_ptr<const TextureData> {
    if (!t) return nullptr;
    bool rejected = false;
    if (backend_->textures.Resolve(t, st.textureUploads, &ValidTexture, &rejected) == 0) {
      if (rejected)
        Log::Warning(Str("Texture of ", t->width, "x", t->height, " with ", t->rgba.size(),
                         " bytes is not a valid RGBA picture; drawn as plain colour"));
      return nullptr;
    }
    return t;
  };

  for (Camera* cam : cams) {
    CameraPlan cp;
    // Takes over a camera plan that Render emptied earlier, whose vectors still have their
    // capacity, so a steady scene allocates little per frame.
    if (!spareCameras_.empty()) {
      cp = std::move(spareCameras_.back());
      spareCameras_.pop_back();
    }
    cp.camera = cam;
    cp.pixelRect = cam->pixelRect();
    if (cp.pixelRect.w < 1 || cp.pixelRect.h < 1) continue;
    cp.view = cam->viewMatrix();
    cp.proj = cam->projectionMatrix();
    cp.viewProj = cp.proj * cp.view;
    cp.position = cam->transform()->position();
    cp.forward = cam->transform()->forward();
    cp.clear = cam->clearFlags;
    cp.background = cam->backgroundColor;
    Frustum fr(cp.viewProj);
    Vec3 camUp = cam->transform()->up(), camRight = cam->transform()->right();

    for (MeshRenderer* r : renderers) {
      // Written out instead of calling Live, because an object hidden by the layer mask is counted
      // as culled while a disabled one is not counted at all.
      if (r->world() != &world || !r->isActiveAndEnabled() || !r->mesh || r->gameObject()->destroyQueued()) continue;
      if (!((cam->cullingMask >> (r->gameObject()->layer & 31)) & 1u)) {
        ++st.culledObjects;
        continue;
      }
      Bounds b = r->bounds();
      if (!fr.Intersects(b)) {
        ++st.culledObjects;
        continue;
      }
      // Comes after culling, so a mesh that no view or shadow map has reached is not uploaded.
      if (!resolveMesh(r->mesh)) continue;
      DrawItem it;
      it.mesh = r->mesh;
      it.material = r->activeMaterial() ? r->activeMaterial() : &DefaultMaterial();
      it.model = r->transform()->localToWorldMatrix();
      it.distance = glm::distance(cp.position, b.center);
      it.receiveShadows = r->receiveShadows;
      it.character = r->character;
      it.bounds = b;
      // Called for its effect of getting the texture into the cache; the result is not needed,
      // since the item refers to the texture through its material.
      if (it.material->mainTexture) resolveTexture(it.material->mainTexture);
      ++st.visibleObjects;
      st.triangles += it.mesh->triangleCount();
      if (it.material->isTransparent()) {
        // `transparent` is one sortable list over two arrays: the flag says sprite or mesh and the
        // index points into that array. The entry is added before the mesh, so the current size is
        // the index the mesh is about to get.
        cp.transparent.push_back({false, static_cast<int>(cp.transparentMeshes.size()), it.distance});
        cp.transparentMeshes.push_back(std::move(it));
      } else {
        cp.opaque.push_back(std::move(it));
      }
    }
    // Near first: the depth test then skips hidden pixels.
    std::sort(cp.opaque.begin(), cp.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });

    // Particles.
    for (ParticleSystem* ps : RenderList<ParticleSystem>::all()) {
      // The count check also protects the call to front() below, which needs at least one
      // particle.
      if (!Live(ps, &world, cam->cullingMask) || ps->particleCount() == 0) continue;
      const ParticleSimulation& sim = ps->simulation();
      const ParticleSettings& s = sim.settings;
      // Local particles follow the object through its matrix; world particles already hold world
      // positions and use the identity.
      Mat4 toWorld = s.simulationSpace == ParticleSpace::Local ? ps->transform()->localToWorldMatrix() : Mat4(1);
      // The upper 3x3 part leaves out the translation, which must not be added to velocities.
      glm::mat3 toWorldDir(toWorld);
      SpriteBatch batch;
      batch.material = ps->material.get();
      // A system without a material is drawn additive, white and with the soft circle texture.
      batch.additive = !ps->material || ps->material->shader == ShaderKind::Additive;
      batch.tint = ps->material ? ps->material->drawColor() : Color::White();
      auto tex = ps->material && ps->material->mainTexture ? ps->material->mainTexture : Material::SoftCircleTexture();
      batch.texture = resolveTexture(tex);
      // Remembered both as the start of the batch and as the size to cut back to if the batch is
      // dropped.
      batch.firstVertex = static_cast<uint32_t>(cp.spriteVertices.size());
      Bounds bb = EmptyBoundsAt(Vec3(toWorld * Vec4(sim.particles().front().position, 1)));
      for (const Particle& p : sim.particles()) {
        Vec3 pos = Vec3(toWorld * Vec4(p.position, 1));
        float size = sim.SizeOf(p);
        if (size <= 0) continue;
        Color c = sim.ColorOf(p);
        // At this alpha, about half of one 8-bit step, the particle would hardly show, so its quad
        // is saved.
        if (c.a <= 0.002f) continue;
        Vec3 corners[4];
        // A particle almost at rest has no direction to stretch along and is drawn as a billboard
        // instead.
        if (s.renderMode == ParticleRenderMode::Stretched && glm::length(p.velocity) > 1e-4f) {
          Vec3 vel = toWorldDir * p.velocity;
          float speed = glm::length(vel);
          Vec3 axis = vel / speed;
          // The streak reaches back from the particle. With size 0.1, lengthScale 2, speed 5 and
          // speedScale 0.1 it is 0.2 + 0.5 = 0.7 long.
          float len = size * s.lengthScale + speed * s.speedScale;
          Vec3 side = glm::cross(axis, cp.position - pos);
          // The width runs across both the motion and the line of sight, which turns the streak to
          // face the camera. For motion straight at the camera that product vanishes, so the
          // camera's right vector is used.
          side = glm::length(side) > 1e-9f ? glm::normalize(side) * (size * 0.5f) : camRight * (size * 0.5f);
          Vec3 tail = pos - axis * len;
          corners[0] = tail - side;
          corners[1] = pos - side;
          corners[2] = pos + side;
          corners[3] = tail + side;
        } else {
          // Turns the camera's right and up axes by the rotation in degrees. At 90 degrees the
          // right half-axis points up and the up half-axis points left.
          float a = p.rotation * kDeg2Rad;
          float ca = std::cos(a), sa = std::sin(a);
          Vec3 rx = (camRight * ca + camUp * sa) * (size * 0.5f);
          Vec3 ry = (camUp * ca - camRight * sa) * (size * 0.5f);
          corners[0] = pos - rx + ry;
          corners[1] = pos + rx + ry;
          corners[2] = pos + rx - ry;
          corners[3] = pos - rx - ry;
        }
        for (const Vec3& q : corners) bb.Encapsulate(q);
        static const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Color cs[4] = {c, c, c, c};
        PushQuad(cp.spriteVertices, corners, uv, cs);
      }
      batch.vertexCount = static_cast<uint32_t>(cp.spriteVertices.size()) - batch.firstVertex;
      // The bounds are known only once the quads exist, so culling happens afterwards. Cutting the
      // vertex list back removes the quads, leaving no gap before the next batch.
      if (batch.vertexCount == 0 || !fr.Intersects(bb)) {
        cp.spriteVertices.resize(batch.firstVertex);
        continue;
      }
      batch.distance = glm::distance(cp.position, bb.center);
      st.triangles += batch.vertexCount / 3;
      cp.transparent.push_back({true, static_cast<int>(cp.sprites.size()), batch.distance});
      cp.sprites.push_back(std::move(batch));
    }

    // Lines and trails.
    std::vector<Vec3> pts;
    std::vector<float> widths, ages;
    std::vector<Color> colors;
    // Works on `pts`, `widths` and `colors`, which the caller must have filled to equal length.
    // They are declared outside the loops so that lines and trails reuse their memory.
    auto addRibbon = [&](const Material* mat, bool textured) {
      SpriteBatch batch;
      batch.material = mat;
      batch.additive = mat && mat->shader == ShaderKind::Additive;
      batch.tint = mat ? mat->drawColor() : Color::White();
      batch.texture = resolveTexture(textured && mat && mat->mainTexture ? mat->mainTexture : LineProfileTexture());
      batch.firstVertex = static_cast<uint32_t>(cp.spriteVertices.size());
      Bounds bb = EmptyBoundsAt(pts.front());
      // BuildRibbon has to run first because it grows `bb`, which the frustum test then reads. In
      // either failing case the vertex list goes back to its earlier size.
      if (!BuildRibbon(cp.spriteVertices, pts, widths, colors, cp.position, camUp, bb) || !fr.Intersects(bb)) {
        cp.spriteVertices.resize(batch.firstVertex);
        return;
      }
      batch.vertexCount = static_cast<uint32_t>(cp.spriteVertices.size()) - batch.firstVertex;
      batch.distance = glm::distance(cp.position, bb.center);
      st.triangles += batch.vertexCount / 3;
      ++st.lines;
      cp.transparent.push_back({true, static_cast<int>(cp.sprites.size()), batch.distance});
      cp.sprites.push_back(std::move(batch));
    };
    for (LineRenderer* lr : RenderList<LineRenderer>::all()) {
      if (!Live(lr, &world, cam->cullingMask)) continue;
      lr->WorldPoints(pts);
      // Besides having nothing to draw, a single point would make the division by n - 1 below a
      // division by zero.
      if (pts.size() < 2) continue;
      size_t n = pts.size();
      widths.resize(n);
      colors.resize(n);
      for (size_t i = 0; i < n; ++i) {
        // Blends by point number and not by length: three points get 0, 0.5 and 1 however far
        // apart they are.
        float t = static_cast<float>(i) / (n - 1);
        widths[i] = Lerp(lr->startWidth, lr->endWidth, t);
        colors[i] = Mix(lr->startColor, lr->endColor, t);
      }
      addRibbon(lr->material.get(), true);
    }
    for (TrailRenderer* tr : RenderList<TrailRenderer>::all()) {
      if (!Live(tr, &world, cam->cullingMask)) continue;
      tr->Path(pts, ages);
      if (pts.size() < 2) continue;
      widths.resize(pts.size());
      colors.resize(pts.size());
      for (size_t i = 0; i < pts.size(); ++i) {
        // Here the age of the point is the blend factor: 0 gives the start width and colour, 1 the
        // end ones.
        widths[i] = Lerp(tr->startWidth, tr->endWidth, ages[i]);
        colors[i] = Mix(tr->startColor, tr->endColor, ages[i]);
      }
      addRibbon(tr->material.get(), true);
    }

    // World-space canvases: one sprite batch per texture run, all of a
    // canvas at its pivot's distance so they stay together and in order.
    if (worldUi) {
      const auto& verts = worldUi->vertices();
      std::vector<std::pair<float, const WorldUiCanvas*>> seen;
      for (const WorldUiCanvas& wc : worldUi->canvases()) {
        // Canvases are culled whole, by layer and bounds, before any of their vertices are copied.
        if (!((cam->cullingMask >> (wc.layer & 31)) & 1u) || !fr.Intersects(wc.bounds)) continue;
        seen.emplace_back(glm::distance(cp.position, wc.pivot), &wc);
      }
      // Far first (canvases at one distance keep the UI's order: sortingOrder,
      // then enabling), so the final sort leaves neighbours adjacent to merge.
      std::stable_sort(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first > b.first; });
      if (!seen.empty()) cp.spriteVertices.reserve(cp.spriteVertices.size() + verts.size());
      for (auto& [dist, wc] : seen) {
        ++st.worldCanvases;
        for (uint32_t bi = wc->firstBatch; bi < wc->firstBatch + wc->batchCount; ++bi) {
          const WorldUiBatch& wb = worldUi->batches()[bi];
          SpriteBatch batch;
          batch.ui = true;
          batch.texture = wb.texture ? resolveTexture(wb.texture) : nullptr;
          // Batches are copied one after another, so those of canvases that follow each other lie
          // end to end in the vertex list. The merge below depends on that.
          batch.firstVertex = static_cast<uint32_t>(cp.spriteVertices.size());
          batch.vertexCount = wb.vertexCount;
          batch.distance = dist;
          for (uint32_t i = wb.firstVertex; i < wb.firstVertex + wb.vertexCount; ++i) {
            const WorldUiVertex& v = verts[i];
            SpriteVertex sv;
            sv.position = v.position;
            sv.uv = v.uv;
            std::copy(v.rgba, v.rgba + 4, sv.rgba);
            cp.spriteVertices.push_back(sv);
          }
          st.triangles += wb.vertexCount / 3;
          cp.transparent.push_back({true, static_cast<int>(cp.sprites.size()), dist});
          cp.sprites.push_back(std::move(batch));
        }
      }
    }

    // Far first, so nearer see-through things blend over farther ones.
    std::stable_sort(cp.transparent.begin(), cp.transparent.end(),
                     [](const TransparentRef& a, const TransparentRef& b) { return a.distance > b.distance; });
    // Neighbouring UI batches with one texture and adjacent vertices are one
    // draw (twenty health bars cost one call).
    if (worldUi && cp.transparent.size() > 1) {
      // Compacts the list in place: `out` counts the entries kept and cannot pass `i`, so no
      // unread entry is overwritten.
      size_t out = 0;
      for (size_t i = 0; i < cp.transparent.size(); ++i) {
        const TransparentRef& r = cp.transparent[i];
        if (out > 0 && r.sprite && cp.transparent[out - 1].sprite) {
          SpriteBatch& prev = cp.sprites[cp.transparent[out - 1].index];
          const SpriteBatch& cur = cp.sprites[r.index];
          // Only direct neighbours in the sorted list may join, so a mesh or particle batch
          // between two canvases keeps them apart and the blending order holds. A batch with first
          // vertex 0 and count 6 takes in one that starts at 6 with count 12 and grows to 18. The
          // absorbed batch stays in `sprites`, but no entry refers to it any more.
          if (prev.ui && cur.ui && prev.texture == cur.texture &&
              prev.firstVertex + prev.vertexCount == cur.firstVertex) {
            prev.vertexCount += cur.vertexCount;
            continue;
          }
        }
        cp.transparent[out++] = r;
      }
      cp.transparent.resize(out);
    }

    // The local lights that reach this view, nearest first.
    std::vector<std::pair<float, const LightInfo*>> reach;
    for (const LightInfo& li : locals) {
      if (li.type != LightType::Directional && !fr.IntersectsSphere(li.position, li.range)) continue;
      // Ranks by the distance to the edge of the light's reach: a light 10 away with range 4
      // scores 6, and one whose reach includes the camera scores below 0. The large negative
      // number puts directional lights ahead of all of these.
      float d = li.type == LightType::Directional ? -1e9f : glm::distance(li.position, cp.position) - li.range;
      reach.emplace_back(d, &li);
    }
    std::stable_sort(reach.begin(), reach.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Lights beyond the limit are dropped, farthest first. They are copied by value because
    // `locals` ends with this call.
    for (size_t i = 0; i < reach.size() && i < static_cast<size_t>(kMaxLocalLights); ++i)
      cp.lights.push_back(*reach[i].second);

    plan.cameras.push_back(std::move(cp));
  }
  st.cameras = static_cast<int>(plan.cameras.size());

  // The sun's shadow map follows the first camera that draws a scene.
  const CameraPlan* shadowCam = nullptr;
  // A camera that clears only depth, or nothing, draws over another view and is passed over. If no
  // camera clears to sky or colour, the first one is used.
  for (const CameraPlan& cp : plan.cameras)
    if (cp.clear == CameraClear::Sky || cp.clear == CameraClear::SolidColor) {
      shadowCam = &cp;
      break;
    }
  if (!shadowCam && !plan.cameras.empty()) shadowCam = &plan.cameras.front();
  if (rs.shadows && plan.hasSun && sunLight && sunLight->shadows && shadowCam && rs.shadowDistance > 0) {
    ShadowPlan& sp = plan.shadow;
    sp.size = std::clamp(rs.shadowMapSize, 256, 4096);
    // Half the side of the square that the map covers: a shadowDistance of 40 gives r = 20.
    float r = rs.shadowDistance * 0.5f;
    Vec3 dir = plan.sun.direction;
    // lookAt needs an up vector that is not parallel to the direction, so a sun almost straight
    // overhead uses the z axis.
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Moves the square ahead of the camera. With r = 20 its centre lies 16 in front, so little of
    // the map is spent behind the viewer.
    Vec3 center = shadowCam->position + shadowCam->forward * (r * 0.8f);
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    Mat4 rot = glm::lookAt(Vec3(0), dir, up);
    float texel = 2 * r / sp.size;
    // The rounding is done in axes that turn with the light but stay fixed at the world origin, so
    // the grid does not move with the camera. With texels of 40/1024 = 0.039, an x of 1.0 is 25.6
    // texels and snaps to 25, or 0.977. Depth is not rounded.
    Vec3 lc = Vec3(rot * Vec4(center, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    center = Vec3(glm::inverse(rot) * Vec4(lc, 1));
    const float behind = 60.f;  // casters up to this far towards the sun still cast
    // With r = 20 the eye sits 80 from the centre and the far plane at 110, so the depth range
    // runs on for 30 beyond the centre.
    Mat4 view = glm::lookAt(center - dir * (r + behind), center, up);
    Mat4 proj = glm::ortho(-r, r, -r, r, 0.05f, 2 * r + behind + 10.f);
    sp.viewProj = proj * view;
    sp.center = center;
    sp.radius = r;
    sp.texelWorld = texel;
    // Casters are tested against the light's volume and not the camera's, because an object
    // outside the view can still throw its shadow into it.
    Frustum lf(sp.viewProj);
    uint32_t mask = shadowCam->camera->cullingMask;
    for (MeshRenderer* mr : renderers) {
      if (!Live(mr, &world, mask) || !mr->castShadows || !mr->mesh) continue;
      const Material* mat = mr->activeMaterial() ? mr->activeMaterial() : &DefaultMaterial();
      if (mat->isTransparent()) continue;
      if (!lf.Intersects(mr->bounds())) continue;
      if (!resolveMesh(mr->mesh)) continue;
      DrawItem it;
      it.mesh = mr->mesh;
      it.material = mat;
      it.model = mr->transform()->localToWorldMatrix();
      sp.casters.push_back(std::move(it));
      st.triangles += mr->mesh->triangleCount();
    }
    // Without casters the shadow pass is left out altogether, and the draw count below follows
    // this flag.
    sp.enabled = !sp.casters.empty();
    st.shadowCasters = static_cast<int>(sp.casters.size());
  }

  // Overlay: a new batch wherever the texture or the clip changes.
  plan.overlay = &overlay_;
  const auto& quads = overlay_.quads();
  for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
    const Quad2D& q = quads[i];
    std::shared_ptr<const TextureData> tex = q.texture ? resolveTexture(q.texture) : nullptr;
    bool join = false;
    if (!plan.overlayBatches.empty()) {
      const OverlayBatch& b = plan.overlayBatches.back();
      // Compares only with the latest batch, which keeps the quads in the order they were added.
      // Clip rectangles matter only when both are clipped. Textures that were refused are null
      // here and so join plain-coloured quads.
      join = b.texture == tex && b.clipped == q.clipped &&
             (!q.clipped ||
              (b.clip.x == q.clip.x && b.clip.y == q.clip.y && b.clip.w == q.clip.w && b.clip.h == q.clip.h));
    }
    if (!join) {
      OverlayBatch b;
      b.texture = tex;
      b.clipped = q.clipped;
      b.clip = q.clip;
      b.firstQuad = i;
      plan.overlayBatches.push_back(b);
    }
    ++plan.overlayBatches.back().quadCount;
  }
  st.overlayQuads = static_cast<int>(quads.size());
  st.overlayBatches = static_cast<int>(plan.overlayBatches.size());
  st.triangles += 2L * st.overlayQuads;

  // One call for each caster, opaque mesh and remaining transparent entry, plus one for the sky of
  // each camera that clears to it.
  int draws = plan.shadow.enabled ? static_cast<int>(plan.shadow.casters.size()) : 0;
  for (const CameraPlan& cp : plan.cameras)
    draws += static_cast<int>(cp.opaque.size() + cp.transparent.size()) + (cp.clear == CameraClear::Sky ? 1 : 0);
  st.drawCalls = draws + st.overlayBatches;
}

void RenderSystem::Render(World& world) {
  backend_->BeginFrame();
  // The frame number is the one statistic carried over the reset.
  long frame = stats_.frame;
  stats_ = RenderStats{};
  stats_.frame = frame + 1;
  stats_.particles = liveParticles_;
  stats_.particleSystems = liveParticleSystems_;
  // The overlay must be cleared on this early way out too, or its quads would pile up frame after
  // frame.
  if (backend_->isNull() && !planWithoutOutput_) {
    overlay_.Clear();
    return;
  }
  FramePlan& plan = *plan_;
  // Empty the lists but keep their memory.
  for (CameraPlan& cp : plan.cameras) {
    cp.opaque.clear();
    cp.transparentMeshes.clear();
    cp.sprites.clear();
    cp.transparent.clear();
    cp.spriteVertices.clear();
    cp.lights.clear();
    spareCameras_.push_back(std::move(cp));
  }
  plan.cameras.clear();
  plan.shadow.casters.clear();
  plan.shadow.enabled = false;
  plan.overlayBatches.clear();
  // Plan only ever sets this to true, so a sun that has gone would otherwise linger from the frame
  // before.
  plan.hasSun = false;
  plan.sun = LightInfo{};
  plan.overlay = nullptr;
  Plan(world, plan);
  backend_->Draw(plan);
  drewFrame_ = true;
  // Only after drawing, since the plan points at this list and does not copy it.
  overlay_.Clear();
  // The caches are purged once in 120 frames, which spreads the cost of going through them.
  if (stats_.frame % 120 == 0) {
    backend_->meshes.Purge();
    backend_->textures.Purge();
  }
}

// Draws the world once at the given size and look, outside the normal frame. It returns false for
// the null backend, for sides outside 1..4096, when no camera has a usable view and when the
// backend fails.
bool RenderSystem::Capture(World& world, int width, int height, const RenderSettings& look, TextureData& out) {
  if (backend_->isNull() || width < 1 || height < 1 || width > 4096 || height > 4096) return false;
  // Planning reads the screen's size and this system's look and counts into
  // its stats: all three are the running frame's and are put back.
  const int screenW = Screen::width(), screenH = Screen::height();
  const RenderSettings keptLook = settings_;
  const RenderStats keptStats = stats_;
  Screen::SetSize(width, height);
  settings_ = look;
  FramePlan plan;
  Plan(world, plan);
  // Has to follow Plan, which copies the window's render scale and overlay into the plan. The
  // capture is drawn at full scale without the overlay, whose quads stay in place for the next
  // Render.
  plan.renderScale = 1.f;
  plan.overlay = nullptr;
  plan.overlayBatches.clear();
  const bool ok = !plan.cameras.empty() && backend_->DrawOffscreen(plan, out);
  // Reached whether or not drawing succeeded, so a failed capture leaves the running frame's state
  // as it was.
  Screen::SetSize(screenW, screenH);
  settings_ = keptLook;
  stats_ = keptStats;
  return ok;
}

bool RenderSystem::ReadPixels(TextureData& out) {
  // Set by the first Render that reaches the backend's Draw; before that there is no picture to
  // read.
  if (!drewFrame_) return false;
  return backend_->ReadPixels(out);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  TextureData img;
  if (!ReadPixels(img)) {
    // The reason is chosen from the most basic cause down: no renderer output at all, then frames
    // not being kept, then simply none drawn so far.
    Log::Error(Str("Screenshot '", path, "' not saved: ",
                   isNull()       ? "the null renderer has no pixels"
                   : !keepFrames_ ? "frames go straight to the window and are not kept"
                                  : "no frame has been drawn yet"));
    return false;
  }
  std::string err;
  if (!SavePng(path, img, &err)) {
    Log::Error(Str("Screenshot '", path, "' not saved: ", err));
    return false;
  }
  Log::Info(Str("Screenshot saved to ", path));
  return true;
}

}  // namespace eng
