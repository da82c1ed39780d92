#pragma once
// What the drawing benchmarks share: a hidden 1280 x 720 window through the offscreen driver,
// and one whole frame drawn into it.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderSystem.h"

namespace shelf::bench {

/// The benchmark window (SDL_VIDEODRIVER=offscreen unless set); null, with the reason printed
/// under `name`, when no GL context can be made.
inline std::unique_ptr<GlWindow> openBenchWindow(const char* name) {
  std::string error;
  auto window = GlWindow::openOffscreen(1280, 720, error);
  if (!window) {
    std::fprintf(stderr, "%s: no GL window: %s\n", name, error.c_str());
    return nullptr;
  }
  window->pumpEvents();
  return window;
}

/// One frame as the game draws it: events, the scene's frame, the blit to the window and the
/// swap, timed to glFinish so the GPU's share counts.
inline void drawBenchFrame(GlWindow& window, Scene& scene, RenderSystem& rs, float dt) {
  window.pumpEvents();
  scene.frame(dt);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
  rs.blitToWindow(window.drawableWidth(), window.drawableHeight());
  window.swap();
  glFinish();
}

}  // namespace shelf::bench
