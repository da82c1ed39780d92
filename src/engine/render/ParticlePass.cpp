#include "engine/render/ParticlePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderProgram.h"

namespace shelf {
namespace {

// Per instance: centre and edge, colour, angle and height share (the flutter of paper).
constexpr int kFloatsPerInstance = 10;

const char* const kVertex = R"GLSL(
layout(location = 0) in vec2 aCorner;   // -0.5 .. 0.5
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSpin;     // angle (radians), height share
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  float c = cos(aSpin.x), s = sin(aSpin.x);
  vec2 q = vec2(aCorner.x, aCorner.y * aSpin.y);
  vec2 r = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
  vec3 p = aCentreSize.xyz + (uRight * r.x + uUp * r.y) * aCentreSize.w;
  gl_Position = uViewProj * vec4(p, 1.0);
  vUv = aCorner * 2.0;
  vColor = aColor;
}
)GLSL";

const char* const kFragment = R"GLSL(
in vec2 vUv;
in vec4 vColor;
uniform int uShape;     // 0 glow, 1 disc, 2 square
uniform int uAdditive;  // additive output is premultiplied
out vec4 fragColor;
void main() {
  float d = length(vUv);
  vec3 rgb = vColor.rgb;
  float a;
  if (uShape == 0) {
    float f = max(1.0 - d, 0.0);
    a = f * sqrt(f);
    rgb = mix(rgb, vec3(1.0), clamp(1.0 - d * 3.0, 0.0, 1.0) * 0.35);  // a white-hot core
  } else if (uShape == 1) {
    a = 1.0 - smoothstep(0.75, 1.0, d);
  } else {
    a = 1.0;
  }
  a *= vColor.a;
  if (a <= 0.002) discard;
  fragColor = uAdditive != 0 ? vec4(rgb * a, 0.0) : vec4(rgb, a);
}
)GLSL";

// What covers first, then what adds light over it.
constexpr ParticleBlend kBlends[] = {ParticleBlend::Alpha, ParticleBlend::Additive};
constexpr ParticleShape kShapes[] = {ParticleShape::Glow, ParticleShape::Disc, ParticleShape::Square};

}  // namespace

ParticlePass::ParticlePass() = default;

ParticlePass::~ParticlePass() {
  if (m_vao == 0 || m_context != gpu::contextGeneration()) return;
  gpu::release(gpu::Kind::VertexArray, m_vao);
  gpu::release(gpu::Kind::Buffer, m_quad);
  gpu::release(gpu::Kind::Buffer, m_instances);
}

bool ParticlePass::ready() {
  if (m_failed) return false;
  if (m_program && m_context == gpu::contextGeneration()) return true;
  std::string error;
  m_program = ShaderProgram::build(kVertex, kFragment, error);
  if (!m_program) {
    logError("particles are off: {}", error);
    m_failed = true;
    return false;
  }
  m_context = gpu::contextGeneration();
  GLuint vao = 0, buffers[2] = {0, 0};
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  m_vao = vao;
  m_quad = buffers[0];
  m_instances = buffers[1];
  m_capacity = 0;
  glBindVertexArray(m_vao);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, m_quad);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, m_instances);
  const GLsizei stride = kFloatsPerInstance * sizeof(float);
  const int sizes[] = {4, 4, 2};
  size_t offset = 0;
  for (int i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(GLuint(i + 1));
    glVertexAttribPointer(GLuint(i + 1), sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    glVertexAttribDivisor(GLuint(i + 1), 1);
    offset += size_t(sizes[i]);
  }
  glBindVertexArray(0);
  return true;
}

void ParticlePass::upload(size_t instances) {
  glBindBuffer(GL_ARRAY_BUFFER, m_instances);
  const size_t bytes = instances * kFloatsPerInstance * sizeof(float);
  if (instances > m_capacity) {
    // Grows by doubling: after the first busy frames the buffer is only refilled.
    m_capacity = std::max(instances, m_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_capacity * kFloatsPerInstance * sizeof(float)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_staging.data());
}

void ParticlePass::draw(const CameraPose& pose, const int viewport[4], uint32_t cullingMask,
                        const std::vector<ParticleEmitter*>& emitters, FrameStats& stats) {
  bool any = false;
  for (const ParticleEmitter* e : emitters)
    if (e->particleCount() > 0 && (cullingMask >> e->layer() & 1u)) any = true;
  if (!any || viewport[2] <= 0 || viewport[3] <= 0 || !ready()) return;

  const float aspect = float(viewport[2]) / float(viewport[3]);
  const Mat4 viewProj = pose.projection(aspect) * pose.view();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  m_program->use();
  m_program->set("uViewProj", viewProj);
  m_program->set("uRight", pose.rotation * Vec3(1, 0, 0));
  m_program->set("uUp", pose.rotation * Vec3(0, 1, 0));
  glBindVertexArray(m_vao);

  for (ParticleBlend blend : kBlends)
    for (ParticleShape shape : kShapes) {
      m_staging.clear();
      for (const ParticleEmitter* e : emitters) {
        const ParticleSimulation* sim = e->simulation();
        if (!sim || sim->count() == 0 || !(cullingMask >> e->layer() & 1u)) continue;
        const ParticleSettings& s = sim->settings();
        if (s.blend != blend || s.shape != shape) continue;
        const bool flutter = s.spin != 0.0f;
        for (const Particle& p : sim->particles()) {
          const Color c = sim->colorOf(p);
          const float height = flutter ? 0.25f + 0.75f * std::fabs(std::cos(p.angle * 1.7f)) : 1.0f;
          const float v[kFloatsPerInstance] = {p.position.x, p.position.y, p.position.z,
                                               sim->sizeOf(p), c.r, c.g, c.b, c.a, p.angle, height};
          m_staging.insert(m_staging.end(), v, v + kFloatsPerInstance);
        }
      }
      if (m_staging.empty()) continue;
      const size_t n = m_staging.size() / kFloatsPerInstance;
      upload(n);
      const bool additive = blend == ParticleBlend::Additive;
      // The frame's alpha stays as the scene left it.
      if (additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
      else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      m_program->set("uShape", int(shape == ParticleShape::Glow ? 0 : shape == ParticleShape::Disc ? 1 : 2));
      m_program->set("uAdditive", additive ? 1 : 0);
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(n));
      ++stats.drawCalls;
      stats.triangles += int(n) * 2;
    }

  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace shelf
