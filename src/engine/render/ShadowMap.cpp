/*
 * Owns a depth texture with its framebuffer, and works out the orthographic matrix that depth is
 * drawn with. ShadowPass keeps two of these, live and baked: ensure() has to succeed on both
 * before it binds, clears or copies them, and a copy then replaces just the texels that changed.
 * The static half needs no GL: lightBox() measures the casters in the light's view and project()
 * turns that box into a matrix, which lets ShadowFit hold or enlarge the box in between.
 */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GpuResources.h"

namespace shelf {

ShadowMap::~ShadowMap() { destroy(); }

// Names are released only in the context generation that made them; after a change the same
// numbers could belong to other objects, so they are just forgotten.
void ShadowMap::destroy() {
  if (m_context == gpu::contextGeneration()) {
    gpu::release(gpu::Kind::Framebuffer, m_fbo);
    gpu::release(gpu::Kind::Texture, m_texture);
  }
  m_fbo = m_texture = 0;
  m_size = 0;
}

bool ShadowMap::ensure(int size) {
  // The clamped size is what gets stored, so callers must work from size(), not from what they
  // asked for: 10000 gives 8192.
  size = std::clamp(size, 16, 8192);
  if (m_fbo && m_size == size && m_context == gpu::contextGeneration()) return true;
  if (m_context != gpu::contextGeneration()) m_fbo = m_texture = 0;
  destroy();
  m_context = gpu::contextGeneration();
  m_size = size;
  GLint oldTex = 0, oldFbo = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTex);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  GLuint name = 0;
  glGenTextures(1, &name);
  m_texture = name;
  glBindTexture(GL_TEXTURE_2D, m_texture);
  // 16 bits: the light's box is fitted round the casters, a few metres deep, so a step is well
  // under the shadow bias, and two maps (live and baked) take half the memory of 24-bit ones.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // With the comparison mode below, linear filtering blends comparison results, not depths; LEQUAL
  // yields 1 where the reference is no farther than the stored depth, meaning lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &name);
  m_fbo = name;
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTex));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
  if (!ok) destroy();
  return ok;
}

void ShadowMap::begin() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glViewport(0, 0, m_size, m_size);
  // The depth mask gates glClear too, so it must be on first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glViewport(0, 0, m_size, m_size);
  glDepthMask(GL_TRUE);
}

void ShadowMap::copyFrom(const ShadowMap& other) const { copyFrom(other, 0, 0, other.m_size, other.m_size); }

void ShadowMap::copyFrom(const ShadowMap& other, int x0, int y0, int x1, int y1) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, other.m_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);  // a blit honours the scissor
  glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
}

Mat4 ShadowMap::fit(const Quat& lightRotation, const std::vector<Bounds>& casters,
                    const std::vector<Bounds>& receivers) {
  float farZ = 0.0f;
  const Bounds box = lightBox(lightRotation, casters, receivers, farZ);
  return project(lightRotation, box, farZ);
}

Bounds ShadowMap::lightBox(const Quat& lightRotation, const std::vector<Bounds>& casters,
                           const std::vector<Bounds>& receivers, float& farZ) {
  const Mat4 lightView = glm::transpose(glm::mat4_cast(glm::normalize(lightRotation)));
  Bounds box;
  for (const Bounds& b : casters) box.add(b.transformed(lightView));
  // Without casters `farZ` is left untouched, so callers initialise it.
  if (box.empty()) return box;
  // Receivers only push the far plane out: a shadow can fall on anything behind a caster.
  farZ = box.max.z;
  for (const Bounds& b : receivers) {
    const Bounds r = b.transformed(lightView);
    if (!r.empty()) farZ = std::max(farZ, r.max.z);
  }
  return box;
}

Mat4 ShadowMap::project(const Quat& lightRotation, const Bounds& box, float farZ) {
  if (box.empty()) return Mat4(1.0f);
  const Mat4 lightView = glm::transpose(glm::mat4_cast(glm::normalize(lightRotation)));
  // The fixed part keeps a flat box from collapsing to zero width. A box 4 across gets 0.08 + 0.05
  // = 0.13 on each side, 4.26 in all.
  const Vec3 pad = box.size() * 0.02f + Vec3(0.05f);
  const Mat4 proj = glm::orthoLH_NO(box.min.x - pad.x, box.max.x + pad.x, box.min.y - pad.y, box.max.y + pad.y,
                                    box.min.z - pad.z - 0.5f, farZ + 0.5f);
  return proj * lightView;
}

}  // namespace shelf
