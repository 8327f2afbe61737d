// The OpenGL 3.3 core backend. Each frame: the sun's shadow map, then every
// camera (opaque surfaces near to far, the sky behind them, see-through
// things and world-space canvases far to near), then the 2D overlay, all into
// an off-screen target that is copied to the window (so a screenshot can read
// the finished frame at any time), or straight into the window when frames
// are not kept.
#include <cstring>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePlan.h"
#include "engine/platform/LeakCheck.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GLFunctions.h"

namespace eng {

using namespace eng::gl;

namespace {

// ---------------------------------------------------------------- shaders

// Shared by the lit vertex and fragment shaders.
const char* kLightsGLSL = R"(
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range (< 0: directional)
uniform vec4 uLightColor[8];  // rgb, cos of the inner cone
uniform vec4 uLightDir[8];    // xyz shine direction, cos of the outer cone (< -1: all round)
// The light reaching point p with normal n from local light `i`.
vec3 localLight(const int i, vec3 p, vec3 n) {
  vec3 L;
  float att = 1.0;
  if (uLightPos[i].w < 0.0) {
    L = -uLightDir[i].xyz;
  } else {
    vec3 tl = uLightPos[i].xyz - p;
    float d2 = dot(tl, tl);
    L = tl * inversesqrt(max(d2, 1e-8));
    float x = clamp(1.0 - d2 / (uLightPos[i].w * uLightPos[i].w), 0.0, 1.0);
    att = x * x;
    if (uLightDir[i].w >= -1.0) {
      float cd = dot(-L, uLightDir[i].xyz);
      att *= smoothstep(uLightDir[i].w, uLightColor[i].w, cd);
    }
  }
  return uLightColor[i].rgb * (max(dot(n, L), 0.0) * att);
}

// Lights [0, uFirstPixelLight) are taken at the vertices, the rest at every
// pixel. Unrolled with constant indices: a loop would read the light arrays by
// a computed index, a gather per pixel and per value in the software rasteriser.
uniform int uFirstPixelLight;
vec3 localLights(vec3 p, vec3 n, const bool pixel) {
  int from = pixel ? uFirstPixelLight : 0;
  int to = pixel ? uLightCount : uFirstPixelLight;
  vec3 lit = vec3(0.0);
  if (from <= 0 && to > 0) lit += localLight(0, p, n);
  if (from <= 1 && to > 1) lit += localLight(1, p, n);
  if (from <= 2 && to > 2) lit += localLight(2, p, n);
  if (from <= 3 && to > 3) lit += localLight(3, p, n);
  if (from <= 4 && to > 4) lit += localLight(4, p, n);
  if (from <= 5 && to > 5) lit += localLight(5, p, n);
  if (from <= 6 && to > 6) lit += localLight(6, p, n);
  if (from <= 7 && to > 7) lit += localLight(7, p, n);
  return lit;
}
)";

// Holds the #version line, so it has to come first when Init joins the vertex shader from its
// parts. It stops short of main() because kCommonGLSL and kLightsGLSL, whose functions main calls,
// go in between.
const char* kLitVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;  // rgb linear
out vec3 vLocal;  // the local lights taken at the vertex
out float vFog;   // fog at the vertex, when uVertexFog is set
out vec3 vShadow;      // shadow map coordinates of the surface
out vec3 vShadowPush;  // what the normal offset adds to them (its sign follows the facing)
uniform int uVertexFog;
uniform int uShadowOn;
uniform mat4 uShadowMat;
uniform vec2 uShadowTexel;  // uv size of a texel, its size in metres
// -- character light: the fill and rim a character gets (zero for scenery) --
uniform int uCharacter;
uniform vec3 uCharLight;
out vec3 vChar;
)";
// The last part of the lit vertex shader. The character term runs from 0.45 of uCharLight where
// the surface faces the camera (rim 0) to 1.85 where it is seen edge-on (rim 1). The shadow push
// is one and a half texels in metres, passed on apart from the position because only the pixel
// stage knows which side faces the viewer.
const char* kLitVSMain = R"(
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUV = aUV;
  // Small triangles take their local lights (and a long surface those far
  // enough from it) and fog at the corners: the same look for a fraction of
  // the work.
  vLocal = uFirstPixelLight > 0 ? localLights(w.xyz, normalize(vNormal), false) : vec3(0.0);
  vFog = uVertexFog == 1 ? fogFactor(distance(uCamPos, w.xyz)) : 1.0;
  // The light's projection is affine, so its coordinates interpolate exactly
  // and the pixel needs no matrix of its own.
  vShadow = vec3(0.0);
  vShadowPush = vec3(0.0);
  if (uShadowOn == 1) {
    vShadow = (uShadowMat * w).xyz;
    vShadowPush = mat3(uShadowMat) * (normalize(vNormal) * (uShadowTexel.y * 1.5));
  }
  // Character light, per vertex: a fill everywhere plus a rim where the
  // surface turns away from the camera, so the outline reads in any light.
  vChar = vec3(0.0);
  if (uCharacter == 1) {
    float rim = 1.0 - abs(dot(normalize(vNormal), normalize(uCamPos - w.xyz)));
    vChar = uCharLight * (0.45 + 1.4 * rim * rim);
  }
  // Vertex colours go to linear light here, once a vertex instead of once a pixel.
  vColor = vec4(GAMMA_IN(aColor.rgb), aColor.a);
  gl_Position = uViewProj * w;
}
)";

// Shared by the lit shaders (both stages) and the sprite shader.
const char* kCommonGLSL = R"(
uniform int uFogMode;      // -1 off, 0 linear, 1 exp, 2 exp2
uniform vec3 uFogParams;   // start, end, density
uniform float uExposure;
uniform vec3 uCamPos;
float fogFactor(float d) {
  if (uFogMode == 0) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 1) return exp(-uFogParams.z * d);
  if (uFogMode == 2) { float x = uFogParams.z * d; return exp(-x * x); }
  return 1.0;
}
// Linear light to the screen: exposure, a soft shoulder instead of a hard
// clip for bright surfaces, then gamma. Both curves are built from products,
// one division and square roots: the software rasteriser spends most of a
// pixel on pow and exp otherwise. The shoulder is 1 - 1/(1 + t + t^2/2 + t^3/6)
// (within 0.005 of 1 - exp(-t)), the gamma within a tenth of a step of 1/2.2.
vec3 toScreen(vec3 c) {
  c *= uExposure;
  vec3 t = max(c - 0.8, 0.0) * 5.0;
  vec3 q = 1.0 + t * (1.0 + t * (0.5 + t * (1.0 / 6.0)));
  c = min(c, vec3(0.8)) + 0.2 * (1.0 - 1.0 / q);
  return GAMMA_OUT_FAST(max(c, 0.0));
}
)";

// Has no #version of its own; Init puts one in front, with the shared functions. Light is summed
// in linear colour and turned to screen colour once, at the end. Additive surfaces fade to black
// in fog instead of to the fog colour, since they are added to what lies behind them. Shadows fade
// out over the last fifth of their area: with a radius of 50, a point 45 from the centre is (45 -
// 40) / 10 = 0.5 of the way to fully lit.
const char* kLitFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
uniform vec4 uColor;        // linear rgb, alpha
uniform vec3 uEmission;     // linear
uniform float uGloss;
uniform int uMode;          // 0 lit, 1 unlit, 2 additive
uniform int uReceive;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform int uVertexFog;
in vec3 vLocal;
in float vFog;
in vec3 vShadow;
in vec3 vShadowPush;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowArea;     // centre, radius
uniform float uShadowStrength;
uniform vec3 uFogColor;       // linear
in vec3 vChar;                // character light (vertex shader)
uniform float uFogShare;      // 1 for scenery, less for characters

vec3 toLinear(vec3 c) { return GAMMA_IN_FAST(max(c, 0.0)); }

float sunShadow() {
  // Pushed off the surface along the normal that faces the viewer.
  vec3 s = gl_FrontFacing ? vShadow + vShadowPush : vShadow - vShadowPush;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float ref = s.z - 0.0008;
  // One lookup: the comparison is filtered over the four nearest texels already.
  float lit = texture(uShadowMap, vec3(s.xy, ref));
  float edge = clamp((distance(vWorld, uShadowArea.xyz) - uShadowArea.w * 0.8) / (uShadowArea.w * 0.2), 0.0, 1.0);
  return mix(lit, 1.0, edge);
}

void main() {
  vec3 albedo = uColor.rgb * vColor.rgb;
  float alpha = uColor.a * vColor.a;
  if (uTextured == 1) {
    vec4 tex = texture(uTex, vUV);
    albedo *= toLinear(tex.rgb);
    alpha *= tex.a;
  }
  // Characters keep part of their colour through the fog (uFogShare < 1).
  float fog = mix(1.0, uVertexFog == 1 ? vFog : fogFactor(distance(uCamPos, vWorld)), uFogShare);
  vec3 c;
  if (uMode != 0) {
    c = albedo;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float hemi = n.y * 0.5 + 0.5;
    c = albedo * mix(uAmbGround, uAmbSky, hemi);
    float ndl = dot(n, uSunDir);
    if (ndl > 0.0) {
      float sh = (uShadowOn == 1 && uReceive == 1) ? sunShadow() : 1.0;
      sh = mix(1.0, sh, uShadowStrength);
      float highlight = 0.0;
      if (uGloss > 0.0) {
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(uSunDir + v);
        highlight = pow(max(dot(n, h), 0.0), 8.0 + uGloss * 120.0) * uGloss;
      }
      c += (albedo * ndl + highlight * ndl) * uSunColor * sh;
    }
    vec3 lit = vLocal;
    if (uFirstPixelLight < uLightCount) lit += localLights(vWorld, n, true);
    c += albedo * lit;
    c += (albedo + 0.04) * vChar;  // character light; dark cloth still lifts
    c += uEmission;
    // Terms of particular surfaces (characters, view models) add to c here, before fog.
  }
  if (uMode == 2) {
    oColor = vec4(toScreen(c * fog), alpha);
  } else {
    c = mix(uFogColor, c, fog);
    oColor = vec4(toScreen(c), alpha);
  }
}
)";

// Reads only the position, from location 0, where the mesh vertex arrays have it too, so the
// shadow pass can draw the same vertex arrays as the lit pass.
const char* kDepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";
// Writes no colour: the shadow target has only a depth attachment, and the rasteriser writes depth
// by itself.
const char* kDepthFS = R"(#version 330 core
void main() {}
)";

// Sprite corners arrive in world space, so there is no model matrix. The world position is passed
// on only for the fog distance.
const char* kSpriteVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// Works in screen colours from end to end, with no gamma step in or out, so its fog colour must be
// set as authored (SetFog with linear = false). Additive sprites are dimmed by fog, the others are
// mixed towards its colour.
const char* kSpriteFS = R"(
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform int uAdditive;
uniform int uUnfogged;   // world-space UI keeps its colours, as the overlay does
uniform vec3 uFogColor;  // as authored (sprites are drawn in screen colours)
void main() {
  vec4 c = vColor * uTint * texture(uTex, vUV);
  float fog = uUnfogged == 1 ? 1.0 : fogFactor(distance(uCamPos, vWorld));
  if (uAdditive == 1) c.rgb *= fog;
  else c.rgb = mix(uFogColor, c.rgb, fog);
  oColor = c;
}
)";

// One triangle made from gl_VertexID, with corners (-1,-1), (3,-1) and (-1,3), covers the whole
// view without a vertex buffer. With z = w = 1 it lies exactly on the far plane, which is why
// DrawSky tests depth with GL_LEQUAL.
const char* kSkyVS = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  // The view ray through this corner. The unprojected points' w depends only
  // on the depth, so the ray is linear across the screen and the pixels only
  // normalise it.
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
// The power bends the gradient: at y = 0.25 the colour is 0.25^0.55, about 0.47 of the way from
// horizon to top; at y = -0.25 it is 0.25^0.35, about 0.62 of the way to the ground colour. Fog
// hides the horizon fully and is gone once |y| reaches 0.2.
const char* kSkyFS = R"(#version 330 core
in vec3 vRay;
out vec4 oColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunTint;
uniform int uSunDisc;
uniform int uFog;
uniform vec3 uFogColor;
void main() {
  vec3 dir = normalize(vRay);
  float y = dir.y;
  // One power for either half of the sky (a per-pixel choice runs both sides).
  float up = step(0.0, y);
  float t = exp2(log2(max(abs(y), 1e-6)) * mix(0.35, 0.55, up));
  vec3 c = mix(uHorizon, mix(uGround, uTop, up), t);
  if (uSunDisc == 1) {
    float ls = log2(max(dot(dir, uSunDir), 1e-6));
    c += uSunTint * (exp2(ls * 2000.0) * 1.5 + exp2(ls * 24.0) * 0.22);
  }
  if (uFog == 1) c = mix(uFogColor, c, clamp(abs(y) * 5.0, 0.0, 1.0));
  // A touch of noise keeps the wide gradient from banding (interleaved
  // gradient noise: two products instead of a sine).
  float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  c += (n - 0.5) / 255.0;
  oColor = vec4(c, 1.0);
}
)";

// Positions are pixels from the top left with y down; the flip to clip space happens here. On a
// 1920 x 1080 frame, pixel (480, 270) becomes (-0.5, 0.5).
const char* kOverlayVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
// Vertex colour times texture: with the white texture bound, a quad shows its plain colour.
const char* kOverlayFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = vColor * texture(uTex, vUV); }
)";

// ---------------------------------------------------------------- helpers

float ToLinear(float c) { return c <= 0 ? 0 : std::pow(c, 2.2f); }

// The shader with our definitions after its #version line.
std::string WithDefines(const std::string& src) {
  // The fast curves hold for 0..1 only; at 1 they give about 0.9998 and 0.9996, so white stays
  // white. GAMMA_IN_FAST repeats its argument, so keep what is passed to it cheap.
  static const char* kDefines =
      "#define GAMMA_IN(c) pow(c, vec3(2.2))\n"
      "#define GAMMA_OUT(c) pow(c, vec3(1.0 / 2.2))\n"
      // Fitted to the two curves above over 0..1 (see toScreen).
      "#define GAMMA_IN_FAST(c) ((c) * (c) * (0.426382 - 0.183443 * (c) + 0.756877 * sqrt(c)))\n"
      "#define GAMMA_OUT_FAST(c) gammaOutFast(c)\n"
      "vec3 gammaOutFast(vec3 c) {\n"
      "  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"
      "  return 0.901401 * s1 + 0.174079 * s2 - 0.0378425 * s3 - 0.0380011 * c;\n"
      "}\n";
  // GLSL wants #version ahead of all other code, so the definitions go in after the first line
  // break. A source passed here must therefore have its #version as its first line.
  size_t nl = src.find('\n');
  return src.substr(0, nl + 1) + kDefines + src.substr(nl + 1);
}

// Returns 0 on failure, with the shader object already deleted and the driver's log in *err, so
// the caller has nothing to clean up. The log is cut at 2047 characters.
GLuint Compile(GLenum type, const std::string& src, std::string* err) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    if (err) *err = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 when either stage fails to compile or the pair fails to link, and names the program in
// *err. The fragment stage is not tried after a failed vertex stage, so the log in e belongs to
// the stage that failed.
GLuint Link(const std::string& vs, const std::string& fs, const char* name, std::string* err) {
  std::string e;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, &e);
  GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, &e) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (err) *err = Str("the ", name, " shader does not compile: ", e);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The program keeps its attached shaders alive, so they can be marked for deletion right after
  // linking; they go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
    if (err) *err = Str("the ", name, " shader does not link: ", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The vertex layout of the mesh buffers. Its fields match locations 0 to 3 of the lit vertex
// shader through the offsets set in UploadMesh, so a change here needs the same change there.
struct MeshVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t rgba[4];
};

// The 2D counterpart, matched to the overlay shader by the offsets set in Init.
struct OverlayVertex {
  float pos[2];
  float uv[2];
  uint8_t rgba[4];
};

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first because
// converting a float outside 0..255 to a byte is undefined in C++.
uint8_t Byte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }

// Uniform locations of one program, looked up once.
struct Uniforms {
  // Has to be set before the first lookup, as the locations below belong to this program. Init
  // fills it once, and it is not linked again afterwards.
  GLuint program = 0;
  std::unordered_map<std::string, GLint> loc;
  GLint operator[](const char* name) {
    auto it = loc.find(name);
    if (it != loc.end()) return it->second;
    GLint l = glGetUniformLocation(program, name);
    // A name the program doesn't have is stored as -1 like any other result. glUniform calls
    // ignore -1, so SetFog can set the same names on programs that use only some of them.
    loc.emplace(name, l);
    return l;
  }
};

// glm stores matrices by column, as GL expects, so no transpose is asked for. Like the other
// setters, it writes to the program in use, so glUseProgram has to come first.
void SetMat4(GLint l, const Mat4& m) { glUniformMatrix4fv(l, 1, GL_FALSE, &m[0][0]); }
void SetVec3(GLint l, const Vec3& v) { glUniform3f(l, v.x, v.y, v.z); }
Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
// For colours that enter the lit shader's sums. The sky and the sprites work in screen colours and
// take Rgb instead.
Vec3 LinearRgb(const Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// ---------------------------------------------------------------- backend

class GLBackend final : public RenderBackend {
 public:
  // Only stores references and registers the callbacks; no GL call is made before Init has made
  // the context current and loaded the functions. The callbacks get `this` as their context, so
  // the object must stay where it is.
  explicit GLBackend(Window& w) : window_(w), token_(w.contextToken()) {
    meshes.Bind(this, &UploadMeshCb, &ReleaseMeshCb);
    textures.Bind(this, &UploadTextureCb, &ReleaseTextureCb);
  }

  ~GLBackend() override {
    if (token_.expired()) return;  // the context is gone and took everything with it
    // GL deletes names in the context that is current, so the window's own has to be made current
    // before the first release.
    window_.MakeCurrent();
    meshes.ReleaseAll();
    textures.ReleaseAll();
    for (GLuint p : {lit_.program, depth_.program, sprite_.program, sky_.program, overlay_.program})
      if (p) glDeleteProgram(p);
    DestroyTargets();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    GLuint rbs[] = {sceneColorRb_, sceneDepthRb_};
    // GL ignores the name 0 when deleting, so the stores of the scaled target, made only on first
    // use, need no check of their own.
    glDeleteRenderbuffers(2, rbs);
    GLuint bufs[] = {spriteVbo_, overlayVbo_, overlayIbo_};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {spriteVao_, overlayVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
  }

  // Has to succeed before any other GL work. It loads the functions, checks the version, links the
  // five programs, then builds the buffers and vertex arrays that live as long as the backend. On
  // failure it returns false with the reason in *error.
  bool Init(std::string* error) {
    window_.MakeCurrent();
    const char* missing = nullptr;
    if (!LoadFunctions(&Window::GetProcAddress, &missing)) {
      if (error) *error = Str("OpenGL function ", missing ? missing : "?", " is missing");
      return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Both numbers are folded into one for the comparison: 4.1 gives 41 and passes, 3.2 gives 32
    // and is turned down.
    if (major * 10 + minor < 33) {
      if (error) *error = Str("OpenGL 3.3 is needed, the driver offers ", major, ".", minor);
      return false;
    }
    const std::string head = "#version 330 core\n";
    // The links form a chain, each tried only when the one before it worked. So *error keeps the
    // first failure, and checking the last program below is enough to know that all five are
    // there.
    lit_.program = Link(WithDefines(std::string(kLitVS) + kCommonGLSL + kLightsGLSL + kLitVSMain),
                        WithDefines(head + kCommonGLSL + kLightsGLSL + kLitFS), "lit", error);
    depth_.program = lit_.program ? Link(kDepthVS, kDepthFS, "shadow", error) : 0;
    sprite_.program =
        depth_.program ? Link(kSpriteVS, WithDefines(head + kCommonGLSL + kSpriteFS), "particle", error) : 0;
    sky_.program = sprite_.program ? Link(kSkyVS, kSkyFS, "sky", error) : 0;
    overlay_.program = sky_.program ? Link(kOverlayVS, kOverlayFS, "overlay", error) : 0;
    if (!overlay_.program) return false;

    // One white pixel stands in wherever no texture is given or uploaded. Multiplying by it
    // changes nothing, so the shaders need no untextured variant.
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. Without this line the texture would count as
    // incomplete and not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The core profile refuses to draw without a vertex array bound, even for the sky triangle,
    // which reads no attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE makes the bytes arrive as 0..1: 255 becomes 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // The index buffer binding is stored in the vertex array bound at that moment, so it is made
    // while overlayVao_ is bound. DrawOverlay relies on it and binds only the vertex array before
    // drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, rgba)));
    glBindVertexArray(0);

    // Samplers are program state, so these units are set once: 0 for the colour texture
    // (BindTexture) and 1 for the shadow map (SetSceneUniforms). Both must stay in step with the
    // glActiveTexture calls there.
    glUseProgram(lit_.program);
    glUniform1i(lit_["uTex"], 0);
    glUniform1i(lit_["uShadowMap"], 1);
    glUseProgram(sprite_.program);
    glUniform1i(sprite_["uTex"], 0);
    glUseProgram(overlay_.program);
    glUniform1i(overlay_["uTex"], 0);
    glUseProgram(0);

    Log::Info(Str("Renderer: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", OpenGL ",
                  reinterpret_cast<const char*>(glGetString(GL_VERSION))));
    // glGetError hands out one recorded error per call, so the loop runs until none is left and
    // later checks start from an empty state.
    while (glGetError() != GL_NO_ERROR) {}
    return true;
  }

  bool isNull() const override { return false; }

  void BeginFrame() override {
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    // A window without an area reports a zero size; the last size is then kept, so nothing that
    // divides by the screen size meets a zero.
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
  }

  // Draws one planned frame: picks the target, clears it, fills the shadow map, draws the cameras
  // in plan order, stretches a scaled view, lays the overlay on top and shows the result. The size
  // and path of the frame are noted at the end for ReadPixels.
  void Draw(const FramePlan& plan) override {
    window_.MakeCurrent();

    const int W = plan.width, H = plan.height;
    int dw = 0, dh = 0;
    window_.DrawableSize(dw, dh);
    // A frame nobody will read back, at full size and without multisampling,
    // is drawn in the window itself: no off-screen target, no copy.
    const bool direct =
        !plan.keepFrame && plan.settings.msaaSamples <= 0 && plan.renderScale >= 1.f && dw == W && dh == H;
    if (!direct && !EnsureTargets(W, H, std::clamp(plan.settings.msaaSamples, 0, 8))) return;
    // A scaled 3D view goes into its own smaller target and is stretched over
    // the frame before the overlay (not with multisampling, which can't be stretched).
    float scale = samples_ == 0 ? std::clamp(plan.renderScale, 0.25f, 1.f) : 1.f;
    // Rounded and at least 1: 1920 x 1080 at 0.5 gives 960 x 540, and a one pixel wide frame never
    // shrinks to nothing.
    const int SW = std::max(1, static_cast<int>(std::lround(W * scale)));
    const int SH = std::max(1, static_cast<int>(std::lround(H * scale)));
    const bool scaled = !direct && (SW != W || SH != H) && EnsureSceneTarget(SW, SH);
    const GLuint frameFbo = direct ? 0 : fbo_;
    const GLuint sceneFbo = scaled ? sceneFbo_ : frameFbo;
    // The scale goes back to 1 when there is no smaller target, also after a failed
    // EnsureSceneTarget. DrawCamera multiplies its rectangle by it, and the view would otherwise
    // fill just a corner of the full-size frame.
    if (!scaled) scale = 1.f;

    // A first camera over the whole view needs no clear of its own: the
    // frame's clear does it (in its colour), so depth is cleared once.
    bool firstCovers = false;
    if (!plan.cameras.empty()) {
      // The edges are rounded before comparing, so a rectangle 1919.7 pixels wide still counts as
      // covering 1920.
      const Rect2D& r = plan.cameras[0].pixelRect;
      firstCovers =
          std::lround(r.x) <= 0 && std::lround(r.y) <= 0 && std::lround(r.x + r.w) >= W && std::lround(r.y + r.h) >= H;
    }
    Color clear(0, 0, 0, 1);
    if (firstCovers && plan.cameras[0].clear == CameraClear::SolidColor) clear = plan.cameras[0].background;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, scaled ? SW : W, scaled ? SH : H);
    // glClear obeys the scissor box and the colour and depth masks, so all three are reset first.
    // A setting left from an earlier pass would leave old pixels or old depth in the frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // the view matrix mirrors Z, so outward faces wind clockwise on screen

    if (plan.shadow.enabled) DrawShadows(plan.shadow);
    // The shadow pass binds its own frame buffer, so the scene's has to be bound again. Its
    // viewport needs no repair, as DrawCamera sets one for each camera.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    for (size_t i = 0; i < plan.cameras.size(); ++i) DrawCamera(plan, plan.cameras[i], scale, i == 0 && firstCovers);
    if (scaled) {
      // Linear filtering smooths the stretched view. The full-size frame buffer is bound for
      // drawing afterwards, so the overlay is drawn at full resolution.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
      glBlitFramebuffer(0, 0, SW, SH, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    DrawOverlay(plan, W, H);

    // To the window.
    if (!direct) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      // Normally a copy pixel for pixel. Should the window have changed size since the plan was
      // made, the frame is stretched to the new size.
      glBlitFramebuffer(0, 0, W, H, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_.Swap();
    // Recorded after the swap: ReadPixels uses these to know how much of fbo_ holds the last
    // frame, or that the frame never went there.
    lastW_ = W;
    lastH_ = H;
    lastDirect_ = direct;
  }

  bool ReadPixels(TextureData& out) override {
    // A frame drawn into the window is gone once shown.
    if (!fbo_ || lastW_ <= 0 || lastDirect_) return false;
    window_.MakeCurrent();
    GLuint src = fbo_;
    if (samples_ > 0) {
      // Multisampled pixels have to be resolved before they can be read.
      if (!resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &resolveRb_);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
      // The store is sized anew for each read, so it follows the size of the last frame.
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, lastW_, lastH_);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, lastW_, lastH_, 0, 0, lastW_, lastH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      src = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The cast to size_t comes before the multiplication, so the byte count is not worked out in
    // int. The buffer is laid out in GL's bottom-up order and turned over below: with four rows,
    // row 0 of the result is row 3 here.
    std::vector<uint8_t> raw(static_cast<size_t>(lastW_) * lastH_ * 4);
    glReadPixels(0, 0, lastW_, lastH_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.width = lastW_;
    out.height = lastH_;
    out.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(lastW_) * 4;
    for (int y = 0; y < lastH_; ++y)  // GL rows run bottom to top
      std::memcpy(&out.rgba[y * row], &raw[(lastH_ - 1 - y) * row], row);
    // Blending leaves all sorts of alpha values in the frame; a picture of the screen is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    ++out.version;
    return true;
  }

  // Draws the plan's shadows and cameras but no overlay, and never swaps. The shadow map and the
  // lit program are shared with Draw: this may resize the map or overwrite its contents, which is
  // fine because Draw renders its own shadows before using them.
  bool DrawOffscreen(const FramePlan& plan, TextureData& out) override {
    window_.MakeCurrent();
    const int W = plan.width, H = plan.height;
    if (W < 1 || H < 1) return false;
    // A target of its own, made for this picture and dropped after it, so the
    // window's targets (and the frame being drawn) are left as they are.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    const bool ok = SizeTarget(fbo, color, depth, W, H);
    if (ok) {
      glViewport(0, 0, W, H);
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClearDepth(1.0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glFrontFace(GL_CW);
      if (plan.shadow.enabled) DrawShadows(plan.shadow);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      // Passing false lets each camera do its own clearing within its rectangle. What no camera
      // covers stays black from the clear above.
      for (const CameraPlan& cp : plan.cameras) DrawCamera(plan, cp, 1.f, false);
      glDisable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      glReadBuffer(GL_COLOR_ATTACHMENT0);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      std::vector<uint8_t> raw(static_cast<size_t>(W) * H * 4);
      glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
      out.width = W;
      out.height = H;
      out.rgba.resize(raw.size());
      const size_t row = static_cast<size_t>(W) * 4;
      for (int y = 0; y < H; ++y)  // GL rows run bottom to top
        std::memcpy(&out.rgba[y * row], &raw[(H - 1 - y) * row], row);
      for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
      ++out.version;
    } else {
      Log::Error(Str("Off-screen picture ", W, "x", H, " could not be drawn: no target"));
    }
    // Unbound before it is deleted, and deleted on failure as well, so no target outlives the
    // call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    return ok;
  }

 private:
  // The GL side of one mesh, kept in meshTable_. The vertex array remembers both buffers and the
  // layout, so drawing needs only vao and count.
  struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float maxEdge = 0;  // longest triangle edge, model units
  };

  // -------- uploads
  static uint32_t UploadMeshCb(void* ctx, const Mesh& m, uint32_t existing, bool* ok) {
    // The caches call plain function pointers; these wrappers turn the context pointer from the
    // constructor back into the backend.
    return static_cast<GLBackend*>(ctx)->UploadMesh(m, existing, ok);
  }
  static void ReleaseMeshCb(void* ctx, uint32_t h) { static_cast<GLBackend*>(ctx)->ReleaseMesh(h); }
  static uint32_t UploadTextureCb(void* ctx, const TextureData& t, uint32_t existing, bool* ok) {
    return static_cast<GLBackend*>(ctx)->UploadTexture(t, existing, ok);
  }
  static void ReleaseTextureCb(void* ctx, uint32_t h) {
    // Once the token has expired the context is gone, and the texture with it, so there is nothing
    // to delete and no context to do it in.
    if (static_cast<GLBackend*>(ctx)->token_.expired()) return;
    GLuint t = h;
    glDeleteTextures(1, &t);
  }

  // Fills a mesh's buffers and returns its handle. A handle passed as `existing` keeps its GL
  // objects and only gets new contents; 0 asks for a new one. Indices have to lie within the
  // vertex list, as the edge measurement below reads vertices through them unchecked.
  uint32_t UploadMesh(const Mesh& m, uint32_t existing, bool* ok) {
    std::vector<MeshVertex> verts(m.vertices.size());
    // An optional array counts only when it has one entry per vertex. A missing or shorter one is
    // replaced as a whole by a default: normals up, uv zero, colour white.
    const bool hasN = m.normals.size() == m.vertices.size();
    const bool hasUV = m.uv.size() == m.vertices.size();
    const bool hasC = m.colors.size() == m.vertices.size();
    for (size_t i = 0; i < verts.size(); ++i) {
      MeshVertex& v = verts[i];
      std::memcpy(v.pos, &m.vertices[i], sizeof(v.pos));
      Vec3 n = hasN ? m.normals[i] : Vec3(0, 1, 0);
      std::memcpy(v.normal, &n, sizeof(v.normal));
      Vec2 uv = hasUV ? m.uv[i] : Vec2(0);
      std::memcpy(v.uv, &uv, sizeof(v.uv));
      Color c = hasC ? m.colors[i] : Color::White();
      v.rgba[0] = Byte(c.r);
      v.rgba[1] = Byte(c.g);
      v.rgba[2] = Byte(c.b);
      v.rgba[3] = Byte(c.a);
    }
    uint32_t h = existing;
    if (!h) {
      // Slots given back by ReleaseMesh are used again before the table grows.
      if (!freeMeshes_.empty()) {
        h = freeMeshes_.back();
        freeMeshes_.pop_back();
      } else {
        meshTable_.emplace_back();
        // A handle is the slot's index plus one, taken here as the size after adding, so the first
        // mesh gets 1 and 0 stays free to mean no mesh.
        h = static_cast<uint32_t>(meshTable_.size());
      }
      // The reference is taken only after emplace_back, which can move the whole table.
      MeshGpu& g = meshTable_[h - 1];
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, rgba)));
    }
    MeshGpu& g = meshTable_[h - 1];
    // Binding the vertex array also selects this mesh's index buffer, so it has to come before the
    // index upload. Without it the indices would go into the buffer of another vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(MeshVertex), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    // The longest edge over all triangles, in the mesh's own units. DrawLitItem multiplies it by
    // the item's scale to decide whether lighting at the corners is fine enough.
    float longest = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      for (int e = 0; e < 3; ++e)
        longest =
            std::max(longest, glm::distance(m.vertices[m.indices[i + e]], m.vertices[m.indices[i + (e + 1) % 3]]));
    g.maxEdge = longest;
    *ok = true;
    return h;
  }

  // Empties the slot and puts it on the free list. Handle 0 and handles beyond the table are
  // ignored. With the context gone the GL deletes are skipped, yet the table is still kept in
  // order.
  void ReleaseMesh(uint32_t h) {
    if (h == 0 || h > meshTable_.size()) return;
    MeshGpu& g = meshTable_[h - 1];
    if (!token_.expired()) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ibo);
    }
    g = MeshGpu{};
    freeMeshes_.push_back(h);
  }

  // Texture handles are the GL names themselves, so unlike meshes they need no table. An existing
  // texture keeps its name and gets a new image, even of another size.
  uint32_t UploadTexture(const TextureData& t, uint32_t existing, bool* ok) {
    GLuint tex = existing;
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    // The same filter serves both ways. No mipmaps are made, so the minifying filter must be one
    // that doesn't ask for them.
    GLint f = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    // Clamping keeps linear filtering at an edge from mixing in pixels of the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    *ok = true;
    return tex;
  }

  // Binds to unit 0, the one the colour samplers read. No texture, or one that has not been
  // uploaded, falls back to white, so the draw still shows its own colour.
  void BindTexture(const TextureData* t) {
    GLuint h = t ? textures.Find(t) : 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, h ? h : whiteTex_);
  }

  // -------- targets
  void DestroyTargets() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveRb_) glDeleteRenderbuffers(1, &resolveRb_);
    // Setting the names to 0 makes EnsureTargets build new ones and ReadPixels report that there
    // is no frame.
    fbo_ = colorRb_ = depthRb_ = resolveFbo_ = resolveRb_ = 0;
  }

  bool EnsureTargets(int w, int h, int samples) {
    // Compared with the sample count asked for, not the one obtained. If the driver turned down 4
    // samples and the target was made with 0, comparing with samples_ would rebuild it every
    // frame.
    if (fbo_ && w == fboW_ && h == fboH_ && samples == requestedSamples_) return true;
    requestedSamples_ = samples;
    return MakeTargets(w, h, samples);
  }

  // Replaces the full-size target. samples_ ends up with the count that really worked, which may
  // be 0 after a request for more; Draw and ReadPixels go by that value.
  bool MakeTargets(int w, int h, int samples) {
    DestroyTargets();
    if (w <= 0 || h <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    if (samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      if (samples > 0) {
        Log::Warning(Str("Multisampling x", samples, " is not available; drawing without it"));
        // Tried again once at most, since the second call has no samples left to give up. It
        // begins with DestroyTargets, which frees the incomplete attempt.
        return MakeTargets(w, h, 0);
      }
      Log::Error(Str("Off-screen target ", w, "x", h, " could not be made (status ", status, ")"));
      DestroyTargets();
      return false;
    }
    fboW_ = w;
    fboH_ = h;
    samples_ = samples;
    return true;
  }

  // Gives a frame buffer a colour and a depth-stencil store of w x h and
  // leaves it bound; false when the driver can't draw into the result.
  static bool SizeTarget(GLuint fbo, GLuint color, GLuint depth, int w, int h) {
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  // Makes or resizes the smaller target of a scaled 3D view. The GL names are made once and only
  // their stores change with the size. It leaves the window's frame buffer bound, so Draw has to
  // bind its target afterwards.
  bool EnsureSceneTarget(int w, int h) {
    if (sceneFbo_ && w == sceneW_ && h == sceneH_) return true;
    if (!sceneFbo_) {
      glGenFramebuffers(1, &sceneFbo_);
      glGenRenderbuffers(1, &sceneColorRb_);
      glGenRenderbuffers(1, &sceneDepthRb_);
    }
    bool ok = SizeTarget(sceneFbo_, sceneColorRb_, sceneDepthRb_, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      Log::Warning("The scaled 3D view target could not be made; drawing at full size");
      // Zero matches no real size, so the next call tries again instead of taking the failed
      // target for a good one.
      sceneW_ = sceneH_ = 0;
      return false;
    }
    sceneW_ = w;
    sceneH_ = h;
    return true;
  }

  // Makes the depth texture for the sun's shadows, or resizes it when the planned size changes.
  // The outcome is kept in shadowOk_, which DrawShadows checks before drawing.
  void EnsureShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return;
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how far the reference depth passes the test instead of
    // the depth itself. Together with linear filtering this gives the soft edge that sunShadow
    // gets from a single lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise
    // desktop GL 3.3 may call the frame buffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowOk_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!shadowOk_) Log::Warning("Shadow map target could not be made; drawing without shadows");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored after a failure too, so a size that doesn't work is not tried, and warned about,
    // again every frame.
    shadowSize_ = size;
  }

  // -------- passes
  void DrawMesh(const DrawItem& it) {
    uint32_t h = meshes.Find(it.mesh.get());
    // A mesh that has no handle is skipped without an error, so one failed upload costs just that
    // object.
    if (!h || h > meshTable_.size()) return;
    const MeshGpu& g = meshTable_[h - 1];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  void DrawShadows(const ShadowPlan& sp) {
    EnsureShadowMap(sp.size);
    // Reset before the early return. If the target can't be used, SetSceneUniforms sees false and
    // turns shadow lookups off instead of reading a stale map.
    shadowDrawn_ = false;
    if (!shadowOk_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, sp.size, sp.size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The clear needs the depth mask on and the scissor test off, which is why both are set above
    // it.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep faces. It works
    // alongside the small depth bias and the normal push in the lit shader.
    glPolygonOffset(1.5f, 3.f);
    // Only the faces turned away from the sun: closed shapes cast the same
    // shadow, their lit sides can't shadow themselves (no acne), and a floor
    // facing the sun costs nothing here.
    // The light's view does not mirror Z: outward faces wind counter-clockwise there.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glUseProgram(depth_.program);
    SetMat4(depth_["uViewProj"], sp.viewProj);
    GLint model = depth_["uModel"];
    for (const DrawItem& it : sp.casters) {
      // A double-sided surface may be a single sheet whose only face is turned to the sun; culling
      // front faces would take its shadow away.
      if (it.material && it.material->doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      SetMat4(model, it.model);
      DrawMesh(it);
    }
    // The camera passes count on back-face culling and clockwise fronts. DrawCamera sets the cull
    // face itself but not the winding, so the winding must be put back here.
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowDrawn_ = true;
  }

  // Sets what all lit items of one camera share; DrawLitItem adds the rest per item. It must run
  // before the camera's first item, and its values stay in the lit program while the sky and
  // sprite programs are in use.
  void SetSceneUniforms(const FramePlan& plan, const CameraPlan& cp) {
    const RenderSettings& rs = plan.settings;
    Uniforms& u = lit_;
    glUseProgram(u.program);
    SetMat4(u["uViewProj"], cp.viewProj);
    SetVec3(u["uCamPos"], cp.position);
    // Without a sun the colour is black, so the direction adds nothing, but it stays a unit vector
    // for the shader's arithmetic. The sign is turned because the shader wants the way towards the
    // sun.
    SetVec3(u["uSunDir"], plan.hasSun ? -plan.sun.direction : Vec3(0, 1, 0));
    SetVec3(u["uSunColor"], plan.hasSun ? plan.sun.color : Vec3(0));
    SetVec3(u["uAmbSky"], LinearRgb(rs.ambientSkyColor) * rs.ambientIntensity);
    SetVec3(u["uAmbGround"], LinearRgb(rs.ambientGroundColor) * rs.ambientIntensity);
    SetVec3(u["uCharLight"], LinearRgb(rs.characterLight) * std::max(rs.characterLightIntensity, 0.f));
    charFog_ = Clamp01(rs.characterFog);
    // The local lights are chosen per item (UseLightsFor).
    lightsCam_ = &cp;
    // Neither value can come from UseLightsFor, so the first item uploads its lights anew. Another
    // camera may have other lights behind the same bits, and a mask kept from before would wrongly
    // count as unchanged.
    uploadedLights_ = ~0u;
    uploadedFirstPixel_ = -1;
    const ShadowPlan& sp = plan.shadow;
    bool shadows = sp.enabled && shadowDrawn_;
    glUniform1i(u["uShadowOn"], shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Unit 0 is made active again, so later texture calls don't replace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    if (shadows) {
      // Takes clip coordinates of -1..1 to texture coordinates of 0..1 by halving and then adding
      // a half: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1. The order matters, as translating
      // first would give other results.
      Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
      SetMat4(u["uShadowMat"], bias * sp.viewProj);
      glUniform4f(u["uShadowArea"], sp.center.x, sp.center.y, sp.center.z, sp.radius);
      glUniform2f(u["uShadowTexel"], 1.f / sp.size, sp.texelWorld);
      glUniform1f(u["uShadowStrength"], Clamp01(rs.shadowStrength));
    }
    SetFog(u, rs, true);
  }

  // Shared by the lit and sprite programs; u has to be the program in use. -1 as the mode makes
  // fogFactor return 1, so nothing is fogged. With linear fog from 10 to 50, a point 20 away keeps
  // (50 - 20) / (50 - 10) = 0.75 of its colour.
  void SetFog(Uniforms& u, const RenderSettings& rs, bool linear) {
    glUniform1i(u["uFogMode"], rs.fog ? static_cast<int>(rs.fogMode) : -1);
    glUniform3f(u["uFogParams"], rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity);
    glUniform1f(u["uExposure"], rs.exposure);
    SetVec3(u["uFogColor"], linear ? LinearRgb(rs.fogColor) : Rgb(rs.fogColor));
  }

  // Only the local lights whose reach touches the item: a light's falloff is
  // zero beyond its range, so the others would add nothing, yet each costs
  // every pixel of the item its share of the shader. `atVertex` takes them all
  // at the vertices (the shader's uFirstPixelLight parts the two kinds).
  void UseLightsFor(const DrawItem& it, bool atVertex) {
    const CameraPlan* cp = lightsCam_;
    if (!cp) return;
    uint32_t mask = 0;
    // The arrays below and in the shader have a fixed length, so further lights in the camera's
    // list are left out.
    int n = std::min(static_cast<int>(cp->lights.size()), kMaxLocalLights);
    const Vec3 lo = it.bounds.min(), hi = it.bounds.max();
    for (int i = 0; i < n; ++i) {
      const LightInfo& l = cp->lights[i];
      if (l.type == LightType::Directional) {
        mask |= 1u << i;
        continue;
      }
      // The point of the item's box nearest to the light. With a light at x = 0 and a box from x =
      // 3 to 6 in line with it, that is x = 3: a range of 5 reaches it (9 < 25), a range of 2 does
      // not (9 < 4 fails). Squares are compared to save the root.
      Vec3 q = glm::clamp(l.position, lo, hi);
      Vec3 d = q - l.position;
      if (glm::dot(d, d) < l.range * l.range) mask |= 1u << i;
    }
    Uniforms& u = lit_;
    // Neighbouring items are often lit by the same lights; the arrays are then left as they are.
    if (mask != uploadedLights_) {
      uploadedLights_ = mask;
      Vec4 pos[kMaxLocalLights], col[kMaxLocalLights], dir[kMaxLocalLights];
      int k = 0;
      for (int i = 0; i < n; ++i) {
        // The chosen lights are packed without gaps: mask 101 in binary puts lights 0 and 2 into
        // slots 0 and 1, and the count becomes 2.
        if (!(mask & (1u << i))) continue;
        const LightInfo& l = cp->lights[i];
        bool directional = l.type == LightType::Directional;
        // The fourth values double as flags for the shader. A range below zero means directional,
        // and an outer cosine of -2, below any real cosine, means there is no cone.
        pos[k] = Vec4(l.position, directional ? -1.f : l.range);
        col[k] = Vec4(l.color, l.cosInner);
        dir[k] = Vec4(l.direction, l.type == LightType::Spot ? l.cosOuter : -2.f);
        ++k;
      }
      uploadedCount_ = k;
      glUniform1i(u["uLightCount"], k);
      if (k > 0) {
        glUniform4fv(u["uLightPos"], k, &pos[0][0]);
        glUniform4fv(u["uLightColor"], k, &col[0][0]);
        glUniform4fv(u["uLightDir"], k, &dir[0][0]);
      }
    }
    // Either all the lights are taken at the corners or none. This is checked apart from the mask
    // because two items with the same lights can differ in triangle size: with 3 lights, a small
    // one needs 3 here and a large one 0.
    int firstPixel = atVertex ? uploadedCount_ : 0;
    if (firstPixel != uploadedFirstPixel_) {
      uploadedFirstPixel_ = firstPixel;
      glUniform1i(u["uFirstPixelLight"], firstPixel);
    }
  }

  float charFog_ = 1.f;  // the fog share of characters in this frame

  // Local lights and fog per vertex when no triangle of the item is longer than this.
  static constexpr float kVertexLightEdge = 0.75f;

  // Draws one mesh with the lit program, which must be in use with the camera's values set. Blend
  // factors are set only in the see-through pass, where DrawCamera has turned blending on. An item
  // without an uploaded mesh is skipped; the material must not be null.
  void DrawLitItem(const DrawItem& it, bool transparentPass) {
    Uniforms& u = lit_;
    uint32_t handle = meshes.Find(it.mesh.get());
    if (!handle || handle > meshTable_.size()) return;
    // The columns of the model matrix are its scaled axes, and the longest one gives the largest
    // stretch. A 0.5 edge scaled by 2 is 1 m long, over the 0.75 limit, so that item is lit per
    // pixel.
    float scale =
        std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])), glm::length(Vec3(it.model[2]))});
    bool small = meshTable_[handle - 1].maxEdge * scale <= kVertexLightEdge;
    UseLightsFor(it, small);
    glUniform1i(u["uVertexFog"], small ? 1 : 0);
    const Material& m = *it.material;
    Color c = m.drawColor();
    int mode = m.shader == ShaderKind::Unlit ? 1 : m.shader == ShaderKind::Additive ? 2 : 0;
    if (transparentPass) {
      if (m.shader == ShaderKind::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (m.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    SetMat4(u["uModel"], it.model);
    // Normals need the inverse transpose to stay upright under uneven scale. With x scaled by 2,
    // the normal (1, 1, 0) becomes (0.5, 1, 0); the plain matrix would tilt it the wrong way. The
    // shader normalises the length.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    glUniformMatrix3fv(u["uNormalMat"], 1, GL_FALSE, &nm[0][0]);
    glUniform4f(u["uColor"], ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a);
    Color e = m.emission();
    glUniform3f(u["uEmission"], ToLinear(e.r), ToLinear(e.g), ToLinear(e.b));
    // A material without this property gets 0, which makes the shader skip the highlight and its
    // pow.
    glUniform1f(u["uGloss"], Clamp01(m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.f));
    glUniform1i(u["uMode"], mode);
    glUniform1i(u["uReceive"], it.receiveShadows ? 1 : 0);
    glUniform1i(u["uCharacter"], it.character ? 1 : 0);
    glUniform1f(u["uFogShare"], it.character ? charFog_ : 1.f);
    const TextureData* tex = m.mainTexture.get();
    // The flag asks for an uploaded texture, not merely a set one. While it is 0 the shader
    // doesn't sample at all, and the item shows its plain colour.
    glUniform1i(u["uTextured"], tex && textures.Find(tex) ? 1 : 0);
    BindTexture(tex);
    const MeshGpu& g = meshTable_[handle - 1];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  // Fills the pixels the opaque pass left at the far plane. It runs after that pass, so hidden sky
  // costs no shading, and before the see-through things, which blend over it.
  void DrawSky(const FramePlan& plan, const CameraPlan& cp) {
    const RenderSettings& rs = plan.settings;
    Uniforms& u = sky_;
    glUseProgram(u.program);
    SetMat4(u["uInvViewProj"], glm::inverse(cp.viewProj));
    SetVec3(u["uTop"], Rgb(rs.skyTopColor));
    SetVec3(u["uHorizon"], Rgb(rs.skyHorizonColor));
    SetVec3(u["uGround"], Rgb(rs.skyGroundColor));
    SetVec3(u["uSunDir"], plan.hasSun ? -plan.sun.direction : Vec3(0, 1, 0));
    // Each channel is capped at 1.5, so a very strong sun doesn't turn the wide glow around it
    // into a white patch.
    Vec3 tint = plan.hasSun ? glm::min(plan.sun.color, Vec3(1.5f)) : Vec3(0);
    SetVec3(u["uSunTint"], tint);
    glUniform1i(u["uSunDisc"], rs.sunDisc && plan.hasSun ? 1 : 0);
    glUniform1i(u["uFog"], rs.fog ? 1 : 0);
    SetVec3(u["uFogColor"], Rgb(rs.fogColor));
    glDisable(GL_CULL_FACE);
    // The triangle's depth equals the cleared depth of 1, and GL_LESS would reject every pixel.
    // Both depth settings are put back below for the passes that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }

  // Draws one camera into the bound frame buffer: clear, opaque items, sky, then see-through
  // things. `scale` shrinks its rectangle to fit a smaller target; `cleared` says the frame's own
  // clear has already served this camera.
  void DrawCamera(const FramePlan& plan, const CameraPlan& cp, float scale, bool cleared) {
    GLint x = static_cast<GLint>(std::lround(cp.pixelRect.x * scale));
    GLint w = static_cast<GLint>(std::lround(cp.pixelRect.w * scale));
    GLint h = static_cast<GLint>(std::lround(cp.pixelRect.h * scale));
    GLint y = static_cast<GLint>(std::lround(cp.pixelRect.y * scale));  // both bottom-left origin
    glViewport(x, y, w, h);
    // The viewport doesn't limit glClear but the scissor box does, so a camera covering part of
    // the frame clears only its own part.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (cleared ? CameraClear::Nothing : cp.clear) {
      // Colour needn't be cleared, since the sky is going to cover each pixel that no opaque
      // surface takes.
      case CameraClear::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClear::SolidColor:
        glClearColor(cp.background.r, cp.background.g, cp.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClear::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    SetSceneUniforms(plan, cp);
    for (const DrawItem& it : cp.opaque) DrawLitItem(it, false);

    if (cp.clear == CameraClear::Sky) DrawSky(plan, cp);

    if (!cp.transparent.empty()) {
      glEnable(GL_BLEND);
      // See-through things are tested against the scene but don't write depth, so one can't hide
      // another drawn after it. Their list is drawn in the order the plan gives.
      glDepthMask(GL_FALSE);
      if (!cp.spriteVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        // All of the camera's sprites go up in one buffer, and each batch draws its range of it.
        // Streaming fits contents that are replaced for each camera and frame.
        glBufferData(GL_ARRAY_BUFFER, cp.spriteVertices.size() * sizeof(SpriteVertex), cp.spriteVertices.data(),
                     GL_STREAM_DRAW);
      }
      // The sprite program's camera and fog values are set once here. Uniforms stay with their
      // program, so switching between sprites and meshes below doesn't lose them.
      glUseProgram(sprite_.program);
      SetMat4(sprite_["uViewProj"], cp.viewProj);
      SetVec3(sprite_["uCamPos"], cp.position);
      SetFog(sprite_, plan.settings, false);
      // Starts as no program, so the first entry, sprite or mesh, selects its own. After that the
      // program changes only where the two kinds meet.
      GLuint current = 0;
      for (const TransparentRef& ref : cp.transparent) {
        if (ref.sprite) {
          const SpriteBatch& b = cp.sprites[ref.index];
          if (current != sprite_.program) {
            glUseProgram(sprite_.program);
            current = sprite_.program;
          }
          // Sprites are flat and may be seen from either side. Meshes set culling for themselves,
          // so it has to be turned off again for each batch.
          glDisable(GL_CULL_FACE);
          if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
          else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          glUniform4f(sprite_["uTint"], b.tint.r, b.tint.g, b.tint.b, b.tint.a);
          glUniform1i(sprite_["uAdditive"], b.additive ? 1 : 0);
          glUniform1i(sprite_["uUnfogged"], b.ui ? 1 : 0);
          BindTexture(b.texture.get());
          glBindVertexArray(spriteVao_);
          glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        } else {
          if (current != lit_.program) {
            glUseProgram(lit_.program);
            current = lit_.program;
          }
          DrawLitItem(cp.transparentMeshes[ref.index], true);
        }
      }
      // Depth writing has to be on again before the next camera, whose depth clear would otherwise
      // do nothing.
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }

  // Draws the 2D quads over the finished frame in batch order, without depth. W and H are the full
  // frame's size, also when the 3D view was scaled. Four vertices are built per quad, and the
  // batches point into them by quad number.
  void DrawOverlay(const FramePlan& plan, int W, int H) {
    if (!plan.overlay || plan.overlayBatches.empty()) return;
    const auto& quads = plan.overlay->quads();
    overlayVerts_.resize(quads.size() * 4);
    for (size_t i = 0; i < quads.size(); ++i) {
      const Quad2D& q = quads[i];
      uint8_t c[4] = {Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
      for (int k = 0; k < 4; ++k) {
        OverlayVertex& v = overlayVerts_[i * 4 + k];
        v.pos[0] = q.pos[k].x;
        v.pos[1] = q.pos[k].y;
        v.uv[0] = q.uv[k].x;
        v.uv[1] = q.uv[k].y;
        std::memcpy(v.rgba, c, 4);
      }
    }
    size_t needIdx = quads.size() * 6;
    glBindVertexArray(overlayVao_);
    // The index pattern is the same for any quads, so the buffer is rebuilt only when more are
    // needed than ever before, and a smaller frame uses its beginning. It relies on overlayVao_
    // being bound.
    if (overlayIdxCount_ < needIdx) {
      std::vector<uint32_t> idx(needIdx);
      for (size_t i = 0; i < quads.size(); ++i) {
        uint32_t b = static_cast<uint32_t>(i * 4);
        uint32_t* o = &idx[i * 6];
        // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 starts at vertex 4
        // and gives 4, 5, 6 and 4, 6, 7.
        o[0] = b;
        o[1] = b + 1;
        o[2] = b + 2;
        o[3] = b;
        o[4] = b + 2;
        o[5] = b + 3;
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
      overlayIdxCount_ = needIdx;
    }
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, overlayVerts_.size() * sizeof(OverlayVertex), overlayVerts_.data(), GL_STREAM_DRAW);

    // The last camera may have left a viewport that covers only part of the frame.
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_.program);
    glUniform2f(overlay_["uScreen"], static_cast<float>(W), static_cast<float>(H));
    for (const OverlayBatch& b : plan.overlayBatches) {
      if (b.clipped) {
        GLint x = static_cast<GLint>(std::floor(b.clip.x));
        GLint y0 = static_cast<GLint>(std::floor(b.clip.y));
        // The box is rounded outwards, so pixels partly inside it are kept: from x = 10.4 with a
        // width of 5.2, it runs from 10 to 16. The clamp matters because glScissor rejects
        // negative sizes.
        GLint w = std::max(0, static_cast<GLint>(std::ceil(b.clip.x + b.clip.w)) - x);
        GLint h = std::max(0, static_cast<GLint>(std::ceil(b.clip.y + b.clip.h)) - y0);
        glEnable(GL_SCISSOR_TEST);
        // Clips count from the top while GL counts from the bottom. On a frame 1080 high, a clip
        // at y0 = 100 with h = 50 starts at 1080 - 100 - 50 = 930.
        glScissor(x, H - y0 - h, w, h);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      BindTexture(b.texture.get());
      // Six indices per quad; the last argument is an offset into the index buffer in bytes, not a
      // real pointer. A batch starting at quad 10 begins 10 * 6 * 4 = 240 bytes in.
      glDrawElements(GL_TRIANGLES, b.quadCount * 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
    }
    // Left on, the last clip would also cut the copy to the window and later clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
  }

  Window& window_;
  // Held weakly, so it tells whether the context still exists without keeping it alive. The
  // destructor and release callbacks look at it before they call GL.
  std::weak_ptr<void> token_;
  Uniforms lit_, depth_, sprite_, sky_, overlay_;
  // Points into the plan being drawn and is set again for each camera; don't use it outside a
  // camera's passes.
  const CameraPlan* lightsCam_ = nullptr;  // whose lights the lit program holds
  uint32_t uploadedLights_ = ~0u;          // which of them, as a bit set
  int uploadedCount_ = 0, uploadedFirstPixel_ = -1;
  std::vector<MeshGpu> meshTable_;
  // Handles, not indices: each is one more than its slot in meshTable_.
  std::vector<uint32_t> freeMeshes_;
  GLuint whiteTex_ = 0;
  GLuint emptyVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
  // How many indices overlayIbo_ holds. It only ever grows.
  size_t overlayIdxCount_ = 0;
  // Kept between frames so that its memory is used again.
  std::vector<OverlayVertex> overlayVerts_;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0, resolveFbo_ = 0, resolveRb_ = 0;
  // The sample count in use and the one asked for differ when the driver refused multisampling.
  // The request starts at -1, which matches no count Draw asks for.
  int fboW_ = 0, fboH_ = 0, samples_ = 0, requestedSamples_ = -1;
  int lastW_ = 0, lastH_ = 0;
  bool lastDirect_ = false;  // the last frame went straight into the window
  GLuint sceneFbo_ = 0, sceneColorRb_ = 0, sceneDepthRb_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  // The first says the target can be used, the second that the latest shadow pass really filled
  // it. Lookups need the second.
  bool shadowOk_ = false, shadowDrawn_ = false;
};

}  // namespace

// Builds the backend and hands it to a RenderSystem only once Init has succeeded. On failure the
// reason is logged and copied to *error if given, and the backend is destroyed on return. The
// window is kept by reference and has to outlive the result.
std::unique_ptr<RenderSystem> RenderSystem::CreateGL(Window& window, std::string* error) {
  auto backend = std::make_unique<GLBackend>(window);
  std::string err;
  if (!OutsideLeakCheck([&] { return backend->Init(&err); })) {
    Log::Error(Str("OpenGL renderer unavailable: ", err));
    if (error) *error = err;
    return nullptr;
  }
  // The constructor is private, so std::make_unique can't reach it; a plain new inside this member
  // can.
  return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(backend)));
}

}  // namespace eng
