/*
 * Converts between Euler angles, quaternions and look directions, and supplies the scalar easing,
 * angle and box helpers. Degrees are used at the interface and radians only inside. The angle
 * helpers build on one another: Repeat wraps, DeltaAngle uses it to find the short way round, and
 * LerpAngle follows that. Inputs to acos and asin are clamped first, because rounding can push
 * them just past 1 and give NaN.
 */
#include "engine/core/Math.h"

namespace eng {

Color Color::Hex(unsigned v, bool hasAlpha) {
  // With alpha, each colour channel sits one byte higher: 0xFF800040 gives r 1, g 0.502, b 0, a
  // 0.251.
  if (hasAlpha)
    return {((v >> 24) & 255) / 255.f, ((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, 1.f};
}

Quat EulerToQuat(const Vec3& d) {
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  // The rightmost factor acts first, so this is Z, then X, then Y; QuatToEuler relies on the same
  // order.
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative angle lands just under 360 after the wrap; reporting 0 keeps it from
  // flickering between the two ends.
  if (a >= 359.9995f) a = 0;
  return a;
}

Vec3 QuatToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; recover x from the m[2][1] term.
  glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Pitch is close to 90 degrees up or down, where yaw and roll turn about the same axis. Roll
    // is set to 0 and yaw takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // Up runs along forward, so their cross product vanishes and another axis has to give the right
  // vector.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

float QuatAngle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

float VecAngle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRad2Deg;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) {
  if (std::abs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}
// Floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  // For t = 5 and length 3, Repeat leaves 5 and the result is 3 - |5 - 3| = 1.
  return length - std::abs(t - length);
}
float DeltaAngle(float c, float t) {
  float d = Repeat(t - c, 360.f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.f) d -= 360.f;
  return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // The step went past the real target, so it stops there instead of swinging back.
  if ((original - current > 0.f) == (out > original)) {
    out = original;
    velocity = (out - original) / dt;
  }
  return out;
}

Vec3 MoveTowards(const Vec3& c, const Vec3& t, float d) {
  Vec3 delta = t - c;
  float len = glm::length(delta);
  if (len <= d || len < 1e-9f) return t;
  return c + delta / len * d;
}

bool Bounds::Contains(const Vec3& p) const {
  Vec3 a = min(), b = max();
  return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
}
// A default Bounds is a point at the origin and counts as contents, so start from a box around the
// first point.
void Bounds::Encapsulate(const Vec3& p) {
  Vec3 a = glm::min(min(), p), b = glm::max(max(), p);
  center = (a + b) * 0.5f;
  extents = (b - a) * 0.5f;
}
void Bounds::Encapsulate(const Bounds& o) {
  Encapsulate(o.min());
  Encapsulate(o.max());
}
bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a = min(), b = max(), c = o.min(), d = o.max();
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

}  // namespace eng
