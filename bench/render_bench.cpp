// Frame time of the UI demo (lit booth with shadows behind every widget) at 1280 x 720
// through the offscreen video driver. A frame is the whole loop: updates, animators, the 3D
// pass, the UI overlay, the blit to the window and the swap, timed to glFinish so the GPU's
// share counts.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Bench.h"
#include "BenchWindow.h"
#include "content/demo/UiDemo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {

struct Pass {
  std::vector<double> ms;
  int drawCalls = 0, uiCalls = 0, uiQuads = 0;
};

// Runs the demo for `frames` measured frames after a warm-up; `withUi` false hides the canvas
// so the difference shows what the UI costs.
Pass runPass(shelf::GlWindow& window, int frames, bool withUi, int msaa, int shadowMap) {
  Pass p;
  shelf::Scene scene(1);
  shelf::buildUiDemo(scene);
  auto& rs = scene.system<shelf::RenderSystem>();
  rs.setMsaaSamples(msaa > 0 ? msaa : window.defaultMsaaSamples());
  if (shadowMap > 0) rs.setShadowMapSize(shadowMap);
  if (!withUi) scene.find("Canvas")->setActive(false);
  auto* curtain = scene.findIncludingInactive(shelf::uidemo::kButton)->getComponent<shelf::Button>();
  const float dt = 1.0f / 60.0f;
  const int warmup = 60;
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < warmup + frames; ++i) {
    // The curtain goes up and down now and then, so animators and UI changes are in the mix.
    if (i % 90 == 0) curtain->click();
    const auto t0 = Clock::now();
    shelf::bench::drawBenchFrame(window, scene, rs, dt);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i >= warmup) p.ms.push_back(elapsed);
  }
  p.drawCalls = rs.lastFrameStats().drawCalls;
  p.uiCalls = scene.system<shelf::UiSystem>().lastDrawCalls();
  p.uiQuads = scene.system<shelf::UiSystem>().lastQuads();
  return p;
}

int intArg(const std::vector<std::string>& args, const char* name, int fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return std::atoi(args[i + 1].c_str());
  return fallback;
}

}  // namespace

SHELF_BENCH(render, "UI demo at 1280x720 offscreen [--frames N] [--msaa N] [--shadow N]: frame ms, draw calls") {
  const int frames = std::max(10, intArg(args, "--frames", 300));
  const int msaa = intArg(args, "--msaa", 0);
  const int shadow = intArg(args, "--shadow", 0);

  auto window = shelf::bench::openBenchWindow("render");
  if (!window) return 1;
  std::printf("render: %s, %dx%d\n", window->describe().c_str(), window->drawableWidth(),
              window->drawableHeight());

  const Pass bare = runPass(*window, frames, false, msaa, shadow);
  const Pass full = runPass(*window, frames, true, msaa, shadow);
  const double median = shelf::bench::percentile(full.ms, 0.5);
  std::printf("render: without the UI median %.3f ms p99 %.3f ms, %d draw calls\n",
              shelf::bench::percentile(bare.ms, 0.5), shelf::bench::percentile(bare.ms, 0.99),
              bare.drawCalls);
  std::printf("render frame_ms_median=%.3f frame_ms_p99=%.3f draw_calls=%d ui_draw_calls=%d "
              "ui_quads=%d ui_ms_median=%.3f frames=%d\n",
              median, shelf::bench::percentile(full.ms, 0.99), full.drawCalls, full.uiCalls,
              full.uiQuads, median - shelf::bench::percentile(bare.ms, 0.5), frames);
  return 0;
}
