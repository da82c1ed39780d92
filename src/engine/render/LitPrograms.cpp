/*
 * Turns a draw's LitVariant into a compiled program with up-to-date uniforms. index() maps the
 * variant to a slot in a fixed table, use() fills an empty slot through build(), and a failed slot
 * is marked so that later draws don't compile it again. Uniforms are refreshed lazily by comparing
 * stamps: beginView() advances the view's stamp, and a program holding an older one gets the
 * values when it is next used. So beginView() comes first, then use(), then setPointLights() on
 * the program just returned.
 */
#include "engine/render/LitPrograms.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/ShaderProgram.h"

namespace shelf {

LitPrograms::LitPrograms() = default;
LitPrograms::~LitPrograms() = default;

// Options that have no effect are masked out, so that variants with the same source share a slot;
// these masks must match the ones in build(). Textured and shadowed with 2 point lights gives
// flags 2 + 4 = 6 and slot 6 * (kMaxPointLights + 1) + 2.
int LitPrograms::index(const LitVariant& v) {
  const int lights = v.unlit ? 0 : std::clamp(v.pointLights, 0, shaders::kMaxPointLights);
  const int flags = (v.unlit ? 1 : 0) | (v.textured ? 2 : 0) | (v.shadowed && !v.unlit ? 4 : 0) |
                    (v.vertexLights && !v.unlit ? 8 : 0) |
                    (v.bakedLights && v.vertexLights && !v.unlit ? 16 : 0);
  return flags * (shaders::kMaxPointLights + 1) + lights;
}

std::unique_ptr<LitPrograms::Program> LitPrograms::build(const LitVariant& v, std::string& error) const {
  const int lights = v.unlit ? 0 : std::clamp(v.pointLights, 0, shaders::kMaxPointLights);
  std::string defines = fmt::format("#define POINT_LIGHTS {}\n", lights);
  if (v.unlit) defines += "#define UNLIT\n";
  if (v.textured) defines += "#define TEXTURED\n";
  if (v.shadowed && !v.unlit) defines += "#define SHADOWED\n";
  if (v.vertexLights && !v.unlit) defines += "#define VERTEX_LIGHTS\n";
  if (v.bakedLights && v.vertexLights && !v.unlit) defines += "#define BAKED_LIGHTS\n";
  // Not part of index(): a program already built keeps the shadow filter it was compiled with.
  if (m_oneTapShadows) defines += "#define SHADOW_ONE_TAP\n";
  const std::string vertex = defines + "#define VERTEX_STAGE\n" + shaders::kLitCommon + shaders::kLitVertex;
  const std::string fragment = defines + shaders::kLitCommon + shaders::kLitFragment;
  auto program = ShaderProgram::build(vertex, fragment, error);
  if (!program) return nullptr;
  auto p = std::make_unique<Program>();
  program->use();
  // Sampler units are stored in the program object, so setting them once after the build is
  // enough.
  program->set("uTexture", 0);
  program->set("uShadowMap", 1);
  p->model = program->location("uModel");
  p->normalMatrix = program->location("uNormalMatrix");
  p->baseColor = program->location("uBaseColor");
  p->emissive = program->location("uEmissive");
  p->opaque = program->location("uOpaque");
  p->doubleSided = program->location("uDoubleSided");
  p->pointPosRange = program->location("uPointPosRange");
  p->pointColor = program->location("uPointColor");
  p->program = std::move(program);
  return p;
}

bool LitPrograms::ready(std::string& error) {
  const LitVariant plain;
  const int i = index(plain);
  if (m_programs[i]) return true;
  m_programs[i] = build(plain, error);
  if (!m_programs[i]) m_failed[i] = true;
  m_current = nullptr;  // build() left its program in use
  glUseProgram(0);
  return m_programs[i] != nullptr;
}

void LitPrograms::beginView(const LitView& view) {
  m_view = view;
  ++m_viewStamp;
  m_current = nullptr;  // others may have used programs since
}

LitPrograms::Program* LitPrograms::use(const LitVariant& v) {
  const int i = index(v);
  if (!m_programs[i]) {
    if (m_failed[i]) return nullptr;
    std::string error;
    m_programs[i] = build(v, error);
    m_current = nullptr;
    if (!m_programs[i]) {
      m_failed[i] = true;
      logError("a lit shader variant does not build: {}", error);
      return nullptr;
    }
  }
  Program& p = *m_programs[i];
  if (m_current != &p) {
    p.program->use();
    m_current = &p;
  }
  if (p.viewStamp != m_viewStamp) {
    p.viewStamp = m_viewStamp;
    const ShaderProgram& s = *p.program;
    s.set("uViewProj", m_view.viewProj);
    if (!v.unlit) {
      s.set("uAmbient", m_view.ambient);
      s.set("uSunDirection", m_view.sunDirection);
      s.set("uSunColor", m_view.sunColor);
    }
    if (v.shadowed && !v.unlit) {
      s.set("uShadowMatrix", m_view.shadowMatrix);
      s.set("uShadowStrength", m_view.shadowStrength);
      s.set("uShadowTexel", Vec2(m_view.shadowTexel));
    }
  }
  return &p;
}

void LitPrograms::setPointLights(Program& p, uint32_t mask, const Vec4* posInvRange2, const Vec3* colors) {
  if (p.pointPosRange < 0) return;
  // The mask refers to this view's lights, so the same mask under a new stamp still needs an
  // upload.
  if (p.lightsStamp == m_viewStamp && p.lightsUploaded == mask) return;
  p.lightsStamp = m_viewStamp;
  p.lightsUploaded = mask;
  Vec4 pos[shaders::kMaxPointLights];
  Vec3 col[shaders::kMaxPointLights];
  int n = 0;
  for (int i = 0; i < shaders::kMaxPointLights; ++i)
    if (mask >> i & 1u) {
      // Lights are packed to the front: mask 5 (binary 101) puts lights 0 and 2 into slots 0 and
      // 1.
      pos[n] = posInvRange2[i];
      col[n] = colors[i];
      ++n;
    }
  if (n == 0) return;
  // glUniform writes to the program in use, so `p` must still be the current one here.
  glUniform4fv(p.pointPosRange, n, &pos[0].x);
  glUniform3fv(p.pointColor, n, &col[0].x);
}

}  // namespace shelf
