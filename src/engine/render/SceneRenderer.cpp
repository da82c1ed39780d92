// SceneRenderer's frame: readiness, the frame target, overlays, the end of a frame and reading it back.
#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SheetOcclusion.h"

namespace shelf {

// Picks where a frame's pixels go and carries them from there to the overlays and the readback.
// beginFrame settles m_intoWindow and m_scaled from the sizes and samples asked for, and the later
// steps branch on those two flags, so the order is beginFrame, the 3D pass, resolveScene,
// beginOverlays, endFrame. endFrame leaves a fence behind, which readWindow waits on before it
// copies pixels out of the window's framebuffer.
SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() {
  if (m_windowDrawn && m_windowFenceContext == gpu::contextGeneration() && gpu::contextAlive())
    glDeleteSync(static_cast<GLsync>(m_windowDrawn));
}

bool SceneRenderer::ready() {
  if (m_ready) return true;
  // A failure sticks: later calls return false at once, without building again or logging again.
  if (m_failed) return false;
  std::string error;
  // Four shadow taps per pixel cost a CPU rasteriser more than all the lanterns together.
  m_lit.setOneTapShadows(gpu::softwareRasteriser());
  if (!m_lit.ready(error) || !m_shadows.ready(error)) {
    logError("the 3D renderer is off: {}", error);
    m_failed = true;
    return false;
  }
  m_ready = true;
  return true;
}

bool SceneRenderer::beginFrame(int width, int height, int sceneWidth, int sceneHeight, int samples, bool clear,
                               bool intoWindow) {
  m_width = std::max(1, width);
  m_height = std::max(1, height);
  sceneWidth = std::clamp(sceneWidth, 1, m_width);
  sceneHeight = std::clamp(sceneHeight, 1, m_height);
  m_scaled = sceneWidth != m_width || sceneHeight != m_height;
  // A scaled 3D pass can end in the window even when multisampled, as it is drawn offscreen and
  // copied there: 960x540 with 4 samples in a 1920x1080 frame uses m_frame, then the window. At
  // full size, 4 samples turn the window off and the frame stays in m_frame.
  m_intoWindow = intoWindow && (m_scaled || samples <= 1);
  if ((!m_intoWindow || m_scaled) && !m_frame.ensure(sceneWidth, sceneHeight, samples)) {
    logError("cannot make a {}x{} frame with {} samples", sceneWidth, sceneHeight, samples);
    return false;
  }
  if (m_scaled && !m_intoWindow && !m_output.ensure(m_width, m_height, 1)) {
    logError("cannot make a {}x{} frame", m_width, m_height);
    return false;
  }
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  m_baked.beginFrame();
  if (!clear) return true;
  // glClear obeys the depth mask, so with depth writes left off the old depths would survive.
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void SceneRenderer::bindTarget() const {
  if (!m_intoWindow || m_scaled) {
    m_frame.bindForDrawing();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m_width, m_height);
}

void SceneRenderer::beginOverlays() {
  if (m_intoWindow) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
  } else {
    frame().bindResolvedForDrawing();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::resolveScene() {
  if (m_intoWindow && !m_scaled) return;
  m_frame.resolve();
  // Scaled up (bilinear) over the whole frame: nothing of the frame needs clearing.
  if (m_scaled) m_frame.blitTo(m_intoWindow ? 0 : m_output.framebuffer(), m_width, m_height);
}

void SceneRenderer::endFrame() {
  glDisable(GL_BLEND);
  if (!m_intoWindow) {
    (m_scaled ? m_output : m_frame).fenceDrawn();
    return;
  }
  // A sync object belongs to the context that made it, so one from an earlier generation is
  // overwritten, not deleted.
  if (m_windowDrawn && m_windowFenceContext == gpu::contextGeneration()) glDeleteSync(static_cast<GLsync>(m_windowDrawn));
  m_windowDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  m_windowFenceContext = gpu::contextGeneration();
}

bool SceneRenderer::readWindow(std::vector<uint8_t>& rgba) const {
  if (!m_intoWindow || m_windowFenceContext != gpu::contextGeneration()) return false;
  // As for the offscreen target: wait for the frame's own fence, so no tile the threaded
  // software rasteriser has not finished yet is read.
  if (m_windowDrawn) glClientWaitSync(static_cast<GLsync>(m_windowDrawn), GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000ull);
  GLint oldRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Widened before multiplying, so the byte count is not computed in int. RGBA8 rows are multiples
  // of 4 bytes, so the pack alignment of 4 adds no padding.
  rgba.resize(size_t(m_width) * size_t(m_height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  return true;
}

}  // namespace shelf
