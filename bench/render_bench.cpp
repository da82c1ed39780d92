// What the UI costs over the booth: the booth being played (a turn every 3 s, the respawn every
// fourth) at the settings' window size through the offscreen driver and the game's present,
// with the HUD drawn on even frames and not on odd ones, interleaved frame by frame in one run,
// so both halves see the same scene, the same load on the machine and the same warm caches.
// Each frame is timed to glFinish; ui_ms is the mean of the differences of each pair of
// neighbouring frames (with minus without), with its median beside it.
#include <chrono>
#include <cstdio>

#include "Bench.h"
#include "BoothRun.h"
#include "Reference.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

SHELF_BENCH(render, "the booth with and without the UI, frame by frame, at 1280x720 [--frames N]: frame ms, UI ms") {
  namespace b = shelf::bench;
  using Clock = std::chrono::steady_clock;
  const int pairs = std::max(100, b::intArg(args, "--frames", 1080) / 2);
  b::BoothRun run;
  std::string error;
  if (!run.open(error)) {
    std::fprintf(stderr, "render: no window: %s\n", error.c_str());
    return 1;
  }
  auto& ui = run.scene().system<shelf::UiSystem>();
  for (int i = 0; i < 60; ++i) run.frame(true);
  b::BoothPlayer player(run.scene(), 5);
  std::vector<double> with, without, diff;
  int drawCalls = 0, uiCalls = 0, uiQuads = 0;
  for (int i = 0; i < 2 * pairs; ++i) {
    const bool drawn = i % 2 == 0;
    ui.setDrawn(drawn);
    player.beforeFrame();
    const auto t0 = Clock::now();
    run.frame(true);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (drawn) {
      with.push_back(ms);
      drawCalls = std::max(drawCalls, run.renderer().lastFrameStats().drawCalls);
      uiCalls = std::max(uiCalls, ui.lastDrawCalls());
      uiQuads = std::max(uiQuads, ui.lastQuads());
    } else {
      without.push_back(ms);
      diff.push_back(with.back() - ms);
    }
  }
  ui.setDrawn(true);
  std::printf("render: %dx%d, LP_NUM_THREADS=%s, %d pairs of frames, %d shots, %d respawns\n", run.width(),
              run.height(), b::rasteriserThreads().c_str(), pairs, player.shots(), player.respawns());
  std::printf("render: with the UI mean %.3f p99 %.3f ms; without mean %.3f p99 %.3f ms\n", b::mean(with),
              b::percentile(with, 0.99), b::mean(without), b::percentile(without, 0.99));
  std::printf(
      "render threads=%s frame_ms_mean=%.3f frame_ms_p99=%.3f no_ui_ms_mean=%.3f ui_ms=%.3f "
      "ui_ms_median=%.3f draw_calls=%d ui_draw_calls=%d ui_quads=%d pairs=%d\n",
      b::rasteriserThreads().c_str(), b::mean(with), b::percentile(with, 0.99), b::mean(without), b::mean(diff),
      b::percentile(diff, 0.5), drawCalls, uiCalls, uiQuads, pairs);
  return 0;
}
