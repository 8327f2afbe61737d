#pragma once
// How a surface is drawn: a shader kind and named properties.
//
// Colours are authored in sRGB. The drawn colour is "_Color" x "_TintColor"
// (both white unless set), times the mesh's vertex colours and the texture;
// lit materials add "_EmissionColor" (black unless set). Floats:
// "_Glossiness" (0..1, highlight strength, default 0.15).
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace eng {

enum class ShaderKind {
  Lit,          // sun, ambient, point and spot lights, shadows, fog
  Unlit,        // flat colour with fog
  Transparent,  // lit, alpha blended, drawn after opaque surfaces back to front
  Additive,     // unlit, added onto what is behind (flashes, glows, tracers)
};

class Material {
 public:
  explicit Material(ShaderKind kind = ShaderKind::Lit, const Color& color = Color::White());
  static std::shared_ptr<Material> Create(const Color& color, ShaderKind kind = ShaderKind::Lit);

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  bool doubleSided = false;
  // Optional picture; rows top to bottom, mesh uv (0, 0) is its top-left corner.
  std::shared_ptr<const TextureData> mainTexture;

  bool HasProperty(const std::string& property) const;
  void SetColor(const std::string& property, const Color& c);
  // The named colour; an unknown name logs once per material and gives the
  // property's default (white, black for "_EmissionColor").
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float v);
  float GetFloat(const std::string& property) const;

  // The "_Color" shorthand.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  bool isTransparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Additive; }
  // "_Color" x "_TintColor".
  Color drawColor() const;
  Color emission() const;

  // A copy with its own properties (what a renderer's own material starts as).
  std::shared_ptr<Material> Clone() const;

  // A soft white disc with a fading edge, for particles, flashes and glows.
  static std::shared_ptr<const TextureData> SoftCircleTexture();

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  mutable std::map<std::string, bool, std::less<>> warned_;
};

}  // namespace eng
