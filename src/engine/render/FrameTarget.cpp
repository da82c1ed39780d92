/*
 * Manages a framebuffer whose picture always ends up in a plain texture, with separate
 * multisampled storage in front of it when more than one sample is in use. The usual order is
 * ensure(), bindForDrawing(), resolve(), optional drawing over the result, fenceDrawn(), then
 * blitTo() or read(). Every GL name belongs to the context generation stored with it, and names
 * from an older generation are dropped, not freed.
 */
#include "engine/render/FrameTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GpuResources.h"

namespace shelf {
namespace {
// Longer than any frame takes, even on a software rasteriser under load.
constexpr GLuint64 kReadWaitNs = 5'000'000'000ull;
}  // namespace

FrameTarget::~FrameTarget() { destroy(); }

void FrameTarget::destroy() {
  // Names of another context generation may by now belong to other objects, so they are only
  // forgotten. The fence is deleted directly, which needs a live context; the rest goes through
  // gpu::release.
  if (m_context == gpu::contextGeneration()) {
    if (m_drawn && gpu::contextAlive()) glDeleteSync(static_cast<GLsync>(m_drawn));
    gpu::release(gpu::Kind::Framebuffer, m_msaaFbo);
    gpu::release(gpu::Kind::Renderbuffer, m_msaaColor);
    gpu::release(gpu::Kind::Renderbuffer, m_depth);
    gpu::release(gpu::Kind::Framebuffer, m_resolveFbo);
    gpu::release(gpu::Kind::Texture, m_texture);
  }
  m_msaaFbo = m_msaaColor = m_depth = m_resolveFbo = m_texture = 0;
  m_drawn = nullptr;
  m_width = m_height = m_samples = 0;
  // No real request equals -1, so the next ensure() builds anew.
  m_askedSamples = -1;
}

bool FrameTarget::ensure(int width, int height, int samples) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Compares the samples asked for, not those granted: asking for 8 where GL offers 4 stores 4,
  // and comparing with that would rebuild the target on every call.
  if (valid() && m_context == gpu::contextGeneration() && width == m_width && height == m_height &&
      samples == m_askedSamples)
    return true;
  if (m_context != gpu::contextGeneration()) {
    // Names from a context that is gone are dead; nothing to free.
    m_msaaFbo = m_msaaColor = m_depth = m_resolveFbo = m_texture = 0;
    m_drawn = nullptr;
  }
  destroy();
  // Set only after destroy(), which uses the old value to decide whether the old names can be
  // freed.
  m_context = gpu::contextGeneration();
  m_width = width;
  m_height = height;
  m_askedSamples = samples;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  m_samples = std::clamp(samples, 1, std::max(1, int(maxSamples)));

  // The caller's texture and framebuffer bindings are put back before returning, so a rebuild in
  // mid-frame doesn't redirect its drawing; the renderbuffer binding is left at 0.
  GLint oldTex = 0, oldFbo = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTex);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);

  GLuint name = 0;
  glGenTextures(1, &name);
  m_texture = name;
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTex));

  glGenRenderbuffers(1, &name);
  m_depth = name;
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  // All attachments of a framebuffer must have the same sample count, so depth matches whichever
  // framebuffer is drawn into.
  if (m_samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH24_STENCIL8, width, height);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);

  glGenFramebuffers(1, &name);
  m_resolveFbo = name;
  glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
  // With one sample the scene is drawn straight into the texture's framebuffer, which then needs
  // the depth buffer. With more, depth goes to the multisampled one and the resolved picture has
  // none.
  if (m_samples <= 1) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  if (ok && m_samples > 1) {
    glGenRenderbuffers(1, &name);
    m_msaaColor = name;
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, width, height);
    glGenFramebuffers(1, &name);
    m_msaaFbo = name;
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
  // A failed build leaves nothing half made: valid() turns false and a later ensure() tries again.
  if (!ok) destroy();
  return ok;
}

void FrameTarget::bindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo ? m_msaaFbo : m_resolveFbo);
  glViewport(0, 0, m_width, m_height);
}

void FrameTarget::resolve() const {
  if (!m_msaaFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
  // GL resolves samples only between rectangles of equal size, so any scaling waits for blitTo().
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
}

void FrameTarget::bindResolvedForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
  glViewport(0, 0, m_width, m_height);
}

// Reads the resolved picture, so resolve() has to come first when multisampling. Leaves `fbo`
// bound for drawing.
void FrameTarget::blitTo(uint32_t fbo, int width, int height) const {
  if (!valid()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  const bool same = width == m_width && height == m_height;
  glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// Call it after resolve() and any drawing on top, as the fence covers only commands already given.
// A new fence replaces the last.
void FrameTarget::fenceDrawn() {
  if (!valid() || m_context != gpu::contextGeneration()) return;
  if (m_drawn) glDeleteSync(static_cast<GLsync>(m_drawn));
  m_drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool FrameTarget::read(std::vector<uint8_t>& rgba) const {
  if (!valid() || m_context != gpu::contextGeneration()) return false;
  // Read back after the frame was presented, on a busy machine Mesa's threaded software
  // rasteriser handed out 64x64 tiles it had not finished drawing: wait for the frame's own
  // fence first, so the read never depends on how the driver tracks the target.
  if (m_drawn) glClientWaitSync(static_cast<GLsync>(m_drawn), GL_SYNC_FLUSH_COMMANDS_BIT, kReadWaitNs);
  // Kept after the wait, the fence lets further reads of the same picture pass at once.
  GLint oldRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
  // Four bytes a pixel make every row a multiple of the pack alignment, so rows have no padding:
  // 100 by 50 takes 20000 bytes.
  rgba.resize(size_t(m_width) * size_t(m_height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  return true;
}

void FrameTarget::freeNow() {
  // Queues the names first; collect() then deletes what is queued.
  destroy();
  gpu::collect();
}

uint32_t FrameTarget::takeTexture() {
  const uint32_t t = m_texture;
  // Cleared so that destroy() doesn't free a texture the caller now owns.
  m_texture = 0;
  return t;
}

}  // namespace shelf
