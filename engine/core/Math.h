#pragma once
// Vector, quaternion and matrix types for the whole game. Rotations are
// quaternions; Euler angles are in degrees, applied Z, then X, then Y
// (roll, pitch, yaw), with +Y up, +Z forward and +X right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // From 0xRRGGBB (alpha 1) or 0xRRGGBBAA when hasAlpha.
  static Color Hex(unsigned v, bool hasAlpha = false);
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

inline constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
inline constexpr float kRad2Deg = 180.f / 3.14159265358979f;

inline Vec3 VecForward() { return {0, 0, 1}; }
inline Vec3 VecUp() { return {0, 1, 0}; }
inline Vec3 VecRight() { return {1, 0, 0}; }

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Rotation that looks along forward with the given up.
Quat LookRotation(const Vec3& forward, const Vec3& up = VecUp());
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations.
float QuatAngle(const Quat& a, const Quat& b);
// Angle in degrees between two vectors.
float VecAngle(const Vec3& a, const Vec3& b);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float PingPong(float t, float length);
float Repeat(float t, float length);

// Axis-aligned box.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const;
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  bool Intersects(const Bounds& b) const;
};

}  // namespace eng
