/*
 * Draws the particles of a camera's visible emitters as GL points over a scene already drawn. For
 * each camera, draw gathers the particles into one staging array, grouped by blend and shape,
 * uploads it once and issues one draw call per group. The vertex array and buffer are made by
 * ready on first need and again when the GL context changes; program compiles a shader variant
 * when a group first uses it. A failed compile sets m_failed, after which ready refuses and
 * nothing more is drawn.
 */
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

// Per particle one point: centre and edge (metres), colour, angle and height share (the
// flutter of paper). A point is rasterised as one screen square, far cheaper on a software
// rasteriser than two triangles or an instanced quad.
constexpr int kFloatsPerParticle = 10;

// The point's edge in pixels is its edge in metres times the scale at one metre, divided by clip
// w: 0.1 m at 800 pixels per metre and w 4 gives 20 pixels. The lower limits keep far particles at
// one pixel and avoid dividing by zero.
const char* const kVertex = R"GLSL(
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aSpin;
uniform mat4 uViewProj;
uniform float uPixelsPerMetre;  // at one metre of depth
out vec4 vColor;
out vec2 vSpin;
void main() {
  gl_Position = uViewProj * vec4(aCentreSize.xyz, 1.0);
  gl_PointSize = max(1.0, aCentreSize.w * uPixelsPerMetre / max(gl_Position.w, 1e-3));
  vColor = aColor;
  vSpin = aSpin;
}
)GLSL";

// Built once per blend and shape (the defines in front): a software rasteriser runs every
// branch of a shader, so each variant holds only its own.
const char* const kFragment = R"GLSL(
in vec4 vColor;
in vec2 vSpin;
out vec4 fragColor;
void main() {
  vec2 vUv = gl_PointCoord * 2.0 - 1.0;
  vec3 rgb = vColor.rgb;
#if defined(SHAPE_GLOW)
  float d = length(vUv);
  float f = max(1.0 - d, 0.0);
  float a = f * sqrt(f);
  rgb = mix(rgb, vec3(1.0), clamp(1.0 - d * 3.0, 0.0, 1.0) * 0.35);  // a white-hot core
#elif defined(SHAPE_DISC)
  float a = 1.0 - smoothstep(0.75, 1.0, length(vUv));
#else
  // A paper square turned by its spin, its height fluttering, inside the point's square.
  float c = cos(vSpin.x), s = sin(vSpin.x);
  vec2 q = vec2(c * vUv.x + s * vUv.y, -s * vUv.x + c * vUv.y) * 1.41421;
  float a = step(abs(q.x), 1.0) * step(abs(q.y), vSpin.y);
#endif
  a *= vColor.a;
#ifdef ADDITIVE
  fragColor = vec4(rgb * a, 0.0);  // premultiplied: added as it is
#else
  fragColor = vec4(rgb, a);
#endif
}
)GLSL";

// What covers first, then what adds light over it.
constexpr ParticleBlend kBlends[] = {ParticleBlend::Alpha, ParticleBlend::Additive};
constexpr ParticleShape kShapes[] = {ParticleShape::Glow, ParticleShape::Disc, ParticleShape::Square};

}  // namespace

ParticlePass::ParticlePass() = default;

ParticlePass::~ParticlePass() {
  // After a context change the stored names belong to the old context, and in the new one they
  // could name other objects, so they are not released.
  if (m_vao == 0 || m_context != gpu::contextGeneration()) return;
  gpu::release(gpu::Kind::VertexArray, m_vao);
  gpu::release(gpu::Kind::Buffer, m_vertices);
}

ShaderProgram* ParticlePass::program(ParticleBlend blend, ParticleShape shape) {
  // Alpha variants take slots 0 to 2 and additive ones 3 to 5, which relies on the shape values
  // running from 0 to 2: additive with shape value 1 lands in slot 4.
  const size_t index = size_t(blend == ParticleBlend::Additive) * 3 + size_t(shape);
  if (m_programs[index]) return m_programs[index].get();
  std::string defines = blend == ParticleBlend::Additive ? "#define ADDITIVE\n" : "";
  // Square needs no define, since it is the fragment shader's #else branch.
  defines += shape == ParticleShape::Glow   ? "#define SHAPE_GLOW\n"
             : shape == ParticleShape::Disc ? "#define SHAPE_DISC\n"
                                            : "";
  std::string error;
  m_programs[index] = ShaderProgram::build(kVertex, defines + kFragment, error);
  if (!m_programs[index]) {
    logError("particles are off: {}", error);
    m_failed = true;
  }
  return m_programs[index].get();
}

bool ParticlePass::ready() {
  if (m_failed) return false;
  if (m_vao != 0 && m_context == gpu::contextGeneration()) return true;
  // Programs die with their context too, so they are dropped here and compiled again on demand.
  for (auto& p : m_programs) p.reset();
  m_context = gpu::contextGeneration();
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  m_vao = vao;
  m_vertices = buffer;
  glBindVertexArray(m_vao);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must come
  // before the loop.
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
  const GLsizei stride = kFloatsPerParticle * sizeof(float);
  // Floats per attribute: centre with edge, colour, then angle with height. They start at floats
  // 0, 4 and 8 and add up to kFloatsPerParticle.
  const int sizes[] = {4, 4, 2};
  size_t offset = 0;
  for (int i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(GLuint(i));
    glVertexAttribPointer(GLuint(i), sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += size_t(sizes[i]);
  }
  glBindVertexArray(0);
  return true;
}

// Fills whichever buffer is bound to GL_ARRAY_BUFFER, so draw binds m_vertices first.
void ParticlePass::upload() {
  // All of the frame's particles in one upload, into new storage each frame (the old is let
  // go): a buffer rewritten while draws that read it are still queued must wait for them.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_staging.size() * sizeof(float)), m_staging.data(), GL_STREAM_DRAW);
}

void ParticlePass::draw(const CameraPose& pose, const int viewport[4], uint32_t cullingMask,
                        const std::vector<ParticleEmitter*>& emitters, FrameStats& stats) {
  // Looks for one visible particle before touching GL. Layer 3 is seen by a mask with bit 3 set: 8
  // >> 3 & 1 is 1.
  bool any = false;
  for (const ParticleEmitter* e : emitters)
    if (e->particleCount() > 0 && (cullingMask >> e->layer() & 1u)) any = true;
  // ready comes last, so no GL objects are made while there is nothing to draw.
  if (!any || viewport[2] <= 0 || viewport[3] <= 0 || !ready()) return;

  const float aspect = float(viewport[2]) / float(viewport[3]);
  // Kept apart from viewProj because proj[1][1] sets the pixel scale: a value of 1 in a viewport
  // 720 pixels high makes 360 pixels per metre.
  const Mat4 proj = pose.projection(aspect);
  const Mat4 viewProj = proj * pose.view();
  // A metre across at one metre of depth, in pixels of this viewport.
  const float pixelsPerMetre = proj[1][1] * 0.5f * float(viewport[3]);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Particles are hidden by nearer scene surfaces but write no depth, so they don't cut holes in
  // one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Desktop GL ignores gl_PointSize unless this is enabled; OpenGL ES has no such switch and
  // always uses it.
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);
  glBindVertexArray(m_vao);
  // The vertex array does not hold this binding, and upload needs it.
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);

  struct Group {
    ParticleBlend blend;
    ParticleShape shape;
    // Counted in particles, not floats, as glDrawArrays expects.
    size_t first, count;
  };
  std::vector<Group> groups;
  m_staging.clear();
  // Going over the emitters once per blend and shape makes each group one unbroken run: 30 alpha
  // discs and 20 additive glows become first 0, count 30 and first 30, count 20.
  for (ParticleBlend blend : kBlends)
    for (ParticleShape shape : kShapes) {
      const size_t first = m_staging.size() / kFloatsPerParticle;
      for (const ParticleEmitter* e : emitters) {
        const ParticleSimulation* sim = e->simulation();
        if (!sim || sim->count() == 0 || !(cullingMask >> e->layer() & 1u)) continue;
        const ParticleSettings& s = sim->settings();
        if (s.blend != blend || s.shape != shape) continue;
        const bool flutter = s.spin != 0.0f;
        for (const Particle& p : sim->particles()) {
          const Color c = sim->colorOf(p);
          // The share swings between 0.25 and 1 as the angle grows, like paper tilting; without
          // spin it stays at the full 1.
          const float height = flutter ? 0.25f + 0.75f * std::fabs(std::cos(p.angle * 1.7f)) : 1.0f;
          // The order must match the attribute sizes in ready and the locations in kVertex.
          const float v[kFloatsPerParticle] = {p.position.x, p.position.y, p.position.z, sim->sizeOf(p), c.r,
                                               c.g,          c.b,          c.a,          p.angle,        height};
          m_staging.insert(m_staging.end(), v, v + kFloatsPerParticle);
        }
      }
      const size_t count = m_staging.size() / kFloatsPerParticle - first;
      if (count > 0) groups.push_back({blend, shape, first, count});
    }
  if (!groups.empty()) upload();
  for (const Group& g : groups) {
    ShaderProgram* prog = program(g.blend, g.shape);
    // Leaving the loop rather than returning lets the GL state below be restored.
    if (!prog) break;
    prog->use();
    prog->set("uViewProj", viewProj);
    prog->set("uPixelsPerMetre", pixelsPerMetre);
    // The frame's alpha stays as the scene left it.
    if (g.blend == ParticleBlend::Additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDrawArrays(GL_POINTS, GLint(g.first), GLsizei(g.count));
    ++stats.drawCalls;
    // A point counts as the two triangles its square would take, so 50 particles add 100.
    stats.triangles += int(g.count) * 2;
  }

  if (epoxy_is_desktop_gl()) glDisable(GL_PROGRAM_POINT_SIZE);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // Clearing the depth buffer obeys this mask as well, so leaving it off would carry old depth
  // into the next frame.
  glDepthMask(GL_TRUE);
}

}  // namespace shelf
