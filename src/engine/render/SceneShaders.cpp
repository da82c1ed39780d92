#include "engine/render/SceneShaders.h"

namespace shelf::shaders {

const char* const kLitVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowCoord;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  // Vertex colours are authored sRGB; linearise here, once per vertex, not per pixel.
  vColor = vec4(pow(max(aColor.rgb, vec3(0.0)), vec3(2.2)), aColor.a);
  vShadowCoord = uShadowMatrix * world;
  gl_Position = uViewProj * world;
}
)GLSL";

// Light adds up in linear space and goes back to sRGB at the end. Base and emissive colours
// arrive linearised already; textures are sampled as authored (sRGB) and linearised here.
const char* const kLitFragment = R"GLSL(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowCoord;

uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform int uUnlit;
uniform int uOpaque;
uniform int uDoubleSided;
uniform int uUseTexture;
uniform sampler2D uTexture;

uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uShadowsOn;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];

out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

float sunVisibility(float ndl) {
  if (uShadowsOn == 0 || uReceiveShadows == 0) return 1.0;
  vec3 c = vShadowCoord.xyz / vShadowCoord.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  // Steeper surfaces need more bias against acne.
  float bias = mix(0.004, 0.0008, ndl);
  // Four bilinear comparisons half a texel apart: a soft edge for the price of four taps.
  float ref = c.z - bias;
  vec2 o = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), ref)) +
              texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), ref)) +
              texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), ref)) +
              texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), ref));
  lit *= 0.25;
  return mix(1.0 - uShadowStrength, 1.0, lit);
}

void main() {
  vec4 base = uBaseColor * vColor;
  if (uUseTexture != 0) {
    vec4 t = texture(uTexture, vUv);
    base *= vec4(toLinear(t.rgb), t.a);
  }
  vec3 albedo = base.rgb;
  vec3 color = albedo;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (uDoubleSided != 0 && !gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    float ndl = dot(n, uSunDirection);
    if (ndl > 0.0) light += uSunColor * ndl * sunVisibility(ndl);
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 toLight = uPointPosRange[i].xyz - vWorldPos;
      float d2 = dot(toLight, toLight);
      float r2 = uPointPosRange[i].w * uPointPosRange[i].w;
      if (d2 >= r2) continue;
      // Inverse square, faded smoothly to nothing at the range.
      float q = d2 / r2;
      float fade = (1.0 - q * q);
      float falloff = fade * fade / (1.0 + d2);
      light += uPointColor[i] * falloff * max(dot(n, toLight * inversesqrt(max(d2, 1e-8))), 0.0);
    }
    color = albedo * light;
  }
  color += uEmissive;
  fragColor = vec4(toSrgb(color), uOpaque != 0 ? 1.0 : base.a);
}
)GLSL";

const char* const kDepthVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)GLSL";

const char* const kDepthFragment = R"GLSL(
void main() {}
)GLSL";

}  // namespace shelf::shaders
