#include "engine/render/SceneShaders.h"

namespace shelf::shaders {

// The lit stages are built per variant with these defines in front (see LitPrograms):
// POINT_LIGHTS (how many lanterns this draw takes, 0..8), UNLIT, TEXTURED, SHADOWED,
// VERTEX_LIGHTS (all but the shadow lit per vertex: small objects far from every lantern,
// where per pixel would look the same), BAKED_LIGHTS (with VERTEX_LIGHTS and no POINT_LIGHTS:
// the lanterns' light arrives summed already, as vertex attribute 4) and SHADOW_ONE_TAP (one filtered comparison instead of four,
// for software rasterisers); the vertex stage also gets VERTEX_STAGE. Each variant computes
// only what it uses: a software rasteriser runs every branch of a shader with masks, so an
// unused path still costs, even behind a uniform switch.
const char* const kLitCommon = R"GLSL(
#ifndef UNLIT
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
#endif
#if POINT_LIGHTS > 0 && !defined(UNLIT) && (defined(VERTEX_STAGE) == defined(VERTEX_LIGHTS))
uniform vec4 uPointPosRange[POINT_LIGHTS];  // xyz position, w 1 / range^2
uniform vec3 uPointColor[POINT_LIGHTS];

// Inverse square, faded smoothly to nothing at the range; `n` is unit length.
vec3 pointLights(vec3 n, vec3 at) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 toLight = uPointPosRange[i].xyz - at;
    float d2 = dot(toLight, toLight);
    float q = d2 * uPointPosRange[i].w;
    float fade = max(1.0 - q * q, 0.0);
    float facing = max(dot(n, toLight), 0.0) * inversesqrt(max(d2, 1e-8));
    sum += uPointColor[i] * (fade * fade * facing / (1.0 + d2));
  }
  return sum;
}
#define HAS_POINT_LIGHTS
#endif
)GLSL";

const char* const kLitVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;  // linear already: converted once at upload
#ifdef BAKED_LIGHTS
layout(location = 4) in vec3 aLanterns;  // the lanterns' light, summed where it stands still
#endif

uniform mat4 uModel;
uniform mat4 uViewProj;
#ifndef UNLIT
uniform mat3 uNormalMatrix;
#ifdef VERTEX_LIGHTS
out vec3 vLightBase;  // ambient and lanterns
out vec4 vSunLight;   // the sun before its shadow; alpha: its cosine
#else
#if POINT_LIGHTS > 0
out vec3 vWorldPos;
#endif
out vec3 vNormal;
#endif
#endif
#ifdef SHADOWED
uniform mat4 uShadowMatrix;  // orthographic: w stays 1
out vec3 vShadowCoord;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if defined(VERTEX_LIGHTS) && !defined(UNLIT)
  vec3 n = normalize(uNormalMatrix * aNormal);
  float ndl = max(dot(n, uSunDirection), 0.0);
  vSunLight = vec4(uSunColor * ndl, ndl);
  vLightBase = uAmbient;
#ifdef BAKED_LIGHTS
  vLightBase += aLanterns;
#endif
#ifdef HAS_POINT_LIGHTS
  vLightBase += pointLights(n, world.xyz);
#endif
#elif !defined(UNLIT)
#if POINT_LIGHTS > 0
  vWorldPos = world.xyz;
#endif
  vNormal = uNormalMatrix * aNormal;
#endif
#ifdef SHADOWED
  vShadowCoord = (uShadowMatrix * world).xyz;
#endif
#ifdef TEXTURED
  vUv = aUv;
#endif
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)GLSL";

// Light adds up in linear space and goes back to sRGB (gamma 2.2) at the end. Base and
// emissive colours arrive linearised already; textures are sampled as authored (sRGB) and
// linearised here. Both conversions are fits of the 2.2 power, within 0.25 of a level of 255
// on [0, 1], several times cheaper per pixel than pow().
const char* const kLitFragment = R"GLSL(
#if defined(VERTEX_LIGHTS) && !defined(UNLIT)
in vec3 vLightBase;
in vec4 vSunLight;
#elif !defined(UNLIT)
#if POINT_LIGHTS > 0
in vec3 vWorldPos;
#endif
in vec3 vNormal;
#endif
#ifdef SHADOWED
in vec3 vShadowCoord;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec4 vColor;

uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform int uOpaque;

#ifndef UNLIT
uniform int uDoubleSided;
#ifdef SHADOWED
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
#endif
#endif

out vec4 fragColor;

vec3 toLinear(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return c * c * (0.6444716 + c * (0.5366800 - 0.1819969 * c));
}
vec3 toSrgb(vec3 c) {
  // Written as 8 bits: everything above 1 ends up 255 anyway.
  c = clamp(c, 0.0, 1.0);
  // c^(1/2), c^(1/4) and their product c^(3/4): two square roots, within 0.11 of a level.
  vec3 s1 = sqrt(c);
  vec3 s2 = sqrt(s1);
  return 1.2411202 * s1 + 0.0334424 * s2 - 0.4153815 * (s1 * s2) + 0.1412442 * c;
}

#if defined(SHADOWED) && !defined(UNLIT)
float sunVisibility(float ndl) {
  vec3 c = vShadowCoord;
  // Steeper surfaces need more bias against acne.
  float bias = mix(0.004, 0.0008, ndl);
  float ref = c.z - bias;
#ifdef SHADOW_ONE_TAP
  float lit = texture(uShadowMap, vec3(c.xy, ref));
#else
  // Four bilinear comparisons half a texel apart: a soft edge for the price of four taps.
  vec2 o = uShadowTexel * 0.75;
  float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), ref)) +
                      texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), ref)) +
                      texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), ref)) +
                      texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), ref)));
#endif
  float v = mix(1.0 - uShadowStrength, 1.0, lit);
  bool outside = c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0;
  return outside ? 1.0 : v;
}
#endif

void main() {
  vec4 base = uBaseColor * vColor;
#ifdef TEXTURED
  vec4 t = texture(uTexture, vUv);
  base *= vec4(toLinear(t.rgb), t.a);
#endif
  vec3 color = base.rgb;
#if defined(VERTEX_LIGHTS) && !defined(UNLIT)
#ifdef SHADOWED
  color *= vLightBase + vSunLight.rgb * sunVisibility(vSunLight.a);
#else
  color *= vLightBase + vSunLight.rgb;
#endif
#elif !defined(UNLIT)
  vec3 n = normalize(vNormal);
  if (uDoubleSided != 0 && !gl_FrontFacing) n = -n;
  vec3 light = uAmbient;
  float ndl = max(dot(n, uSunDirection), 0.0);
#ifdef SHADOWED
  light += uSunColor * (ndl * sunVisibility(ndl));
#else
  light += uSunColor * ndl;
#endif
#ifdef HAS_POINT_LIGHTS
  light += pointLights(n, vWorldPos);
#endif
  color *= light;
#endif
  color += uEmissive;
  fragColor = vec4(toSrgb(color), uOpaque != 0 ? 1.0 : base.a);
}
)GLSL";

// One matrix per draw (light view-projection times model), worked out on the CPU.
const char* const kDepthVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelLightViewProj;
void main() { gl_Position = uModelLightViewProj * vec4(aPosition, 1.0); }
)GLSL";

const char* const kDepthFragment = R"GLSL(
void main() {}
)GLSL";

}  // namespace shelf::shaders
