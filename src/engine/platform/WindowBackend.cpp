#include "engine/platform/WindowBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Settings.h"
#include "engine/platform/Host.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GpuResources.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"

namespace shelf {

WindowBackend::WindowBackend() = default;
WindowBackend::~WindowBackend() { close(); }

bool WindowBackend::open(const Options& options, std::string& error) {
  m_realTime = options.fixedDt <= 0.0f;
  // Screenshots read frames after they were shown: a run that takes them keeps its frames
  // offscreen (7 MB at 1280x720); any other draws straight into the window, as a player's does.
  m_readBack = !options.screenshotFile.empty() ||
               (!options.scriptFile.empty() && ScriptRunner::takesScreenshots(options.scriptFile));
  const Settings& s = Settings::current();
  GlWindowOptions o;
  o.width = s.getInt("window.width", 1280);
  o.height = s.getInt("window.height", 720);
  o.glEs = host::prefersGlEs();
  m_window = GlWindow::open(o, error);
  if (!m_window) return false;
  if (const std::string gpu = host::gpuName(); !gpu.empty()) {
    gpu::setRendererName(gpu);
    logInfo("GPU: {}", gpu);
  }
  return true;
}

bool WindowBackend::pumpEvents(Scene& scene) {
  if (!m_window) return false;
  const GlWindow::Pump p = m_window->pumpEvents();
  if (p.pause >= 0) m_pauseChange = p.pause;
  // Every windowed scene draws, whether or not it has a camera yet.
  RenderSystem& rs = scene.system<RenderSystem>();
  if (m_configured != &scene) {
    const Settings& s = Settings::current();
    // Without a setting, multisampling follows the GPU: a software rasteriser (Mesa's llvmpipe
    // on a machine without graphics) cannot afford 4x at 60 frames a second.
    int samples = s.getInt("render.msaa_samples", -1);
    if (samples < 0) samples = m_window->defaultMsaaSamples();
    rs.setMsaaSamples(samples);
    rs.setShadowMapSize(s.getInt("render.shadow_map_size", rs.shadowMapSize()));
    m_autoScale.reset();
    if (s.has("render.scale")) {
      const double scale = s.getFloat("render.scale", 1.0);
      if (scale < 0.5 || scale > 1.0)
        logError("render.scale in {}: {} is outside 0.5 .. 1; the 3D view is drawn at full size", s.origin("render.scale"),
                 scale);
      else rs.setRenderScale(float(scale));
    } else if (m_realTime && m_window->isSoftwareRenderer()) {
      // Fixed-step runs (tests, benchmarks, scripts) keep full size, so their pictures agree.
      m_autoScale = std::make_unique<AutoRenderScale>();
    }
    m_configured = &scene;
  }
  if (m_readBack) rs.setWindowOutput(0, 0);
  else rs.setWindowOutput(m_window->drawableWidth(), m_window->drawableHeight());
  return !p.quit;
}

void WindowBackend::present(Scene& scene) {
  if (!m_window) return;
  const int w = m_window->drawableWidth(), h = m_window->drawableHeight();
  glDisable(GL_SCISSOR_TEST);
  // The frame covers the whole window (copied and stretched there, or drawn there); only a
  // window with no frame yet is cleared.
  RenderSystem* rs = scene.findSystem<RenderSystem>();
  if (!rs || !rs->blitToWindow(w, h)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  m_window->swap();
  // The first frame counts as out (the start-up line's "present") only once it is drawn: a
  // driver that queues the work (a software rasteriser, the offscreen driver) would otherwise
  // report it presented before its first pixel.
  if (m_lastPresentTicks == 0) glFinish();
  // Without vsync (offscreen, Xvfb, a minimised window) a real-time run would spin as fast
  // as it can; keep it near 60 frames a second. Fixed-step runs (tests, benchmarks) go flat out.
  const uint64_t now = SDL_GetPerformanceCounter();
  const double ms = double(now - m_lastPresentTicks) * 1000.0 / double(SDL_GetPerformanceFrequency());
  if (m_autoScale && m_lastPresentTicks != 0 && m_autoScale->addFrame(ms) && rs) {
    rs->setRenderScale(m_autoScale->scale());
    logInfo("render scale {}: frames took {:.1f} ms, too long for 60 a second on the software rasteriser",
            m_autoScale->scale(), m_autoScale->decidingMs());
  }
  if (m_realTime && m_lastPresentTicks != 0 && !host::framesPacedByHost()) {
    const double wanted = m_window->minimised() ? 100.0 : 1000.0 / 60.0;
    if (ms < wanted - 1.0) SDL_Delay(Uint32(wanted - ms));
  }
  m_lastPresentTicks = SDL_GetPerformanceCounter();
}

bool WindowBackend::screenshot(Scene& scene, const std::string& file) {
  const RenderSystem* rs = scene.findSystem<RenderSystem>();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!m_window || !rs || !rs->readFrame(rgba, w, h)) {
    logError("no frame drawn yet: screenshot {} not written", file);
    return false;
  }
  if (!writePng(file, w, h, rgba)) {
    logError("cannot write the screenshot {}", file);
    return false;
  }
  logInfo("screenshot: {} ({}x{})", file, w, h);
  return true;
}

int WindowBackend::pollPauseChange() {
  const int change = m_pauseChange;
  m_pauseChange = -1;
  return change;
}

void WindowBackend::close() {
  m_window.reset();
  m_configured = nullptr;
}

}  // namespace shelf
