// The booth as the player gets it, at the settings' window size (1280 x 720) through the
// offscreen driver and the game's own present, in four parts: the still booth and the booth
// being played (a turn every 3 s: ready, aim at a prize, fire; every fourth turn the respawn,
// so prizes fall, awards show and the shelves refill), each measured twice. Throughput: frames
// as the game runs them, with no wait for the rasteriser, whole wall time over the frame count.
// Latency: each frame timed to glFinish, mean and p99. glref's full-screen pass is timed at the
// same size before and after, with the same LP_NUM_THREADS, and the figures are also given as
// multiples of it ("passes"). Then 2,000 more particles are held alive in the sky and the played
// booth is measured once more; and, as what they add, frames with them simulated and drawn
// alternate with frames that skip them (median of the pairs' differences, each timed to
// glFinish, so the machine's load falls on both alike). The 3D view is drawn at full size (as a
// fixed-step run keeps it) unless --render-scale S asks for the scale a slow software
// rasteriser falls back to; the scale is printed with the figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Bench.h"
#include "BoothRun.h"
#include "Reference.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Mean frame time without a per-frame finish (one at the end, so queued work is counted).
double throughputMs(shelf::bench::BoothRun& run, shelf::bench::BoothPlayer* player, int frames) {
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    if (player) player->beforeFrame();
    run.frame(false);
  }
  run.frame(true);
  return msSince(t0) / double(frames + 1);
}

std::vector<double> latencyMs(shelf::bench::BoothRun& run, shelf::bench::BoothPlayer* player, int frames) {
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    if (player) player->beforeFrame();
    const auto t0 = Clock::now();
    run.frame(true);
    ms.push_back(msSince(t0));
  }
  return ms;
}

}  // namespace

SHELF_BENCH(booth,
            "the booth still and played at 1280x720 [--frames N] [--render-scale S] [--glref PATH]: throughput, "
            "latency, glref passes") {
  namespace b = shelf::bench;
  const int frames = std::max(60, b::intArg(args, "--frames", 600));
  const int played = std::max(4 * b::BoothPlayer::kTurnFrames, b::intArg(args, "--played-frames", 1080));
  const std::string glref = b::glrefPath(args);
  if (glref.empty()) return 1;

  b::BoothRun run;
  std::string error;
  if (!run.open(error)) {
    std::fprintf(stderr, "booth: no window: %s\n", error.c_str());
    return 1;
  }
  const float scale = float(std::atof(b::stringArg(args, "--render-scale", "1").c_str()));
  run.renderer().setRenderScale(scale);
  const double refBefore = b::glrefPassMs(glref, run.width(), run.height(), 600);
  for (int i = 0; i < 60; ++i) run.frame(true);  // shaders, shadow map and pictures settle

  const double stillThroughput = throughputMs(run, nullptr, frames);
  const std::vector<double> still = latencyMs(run, nullptr, frames);
  const int stillCalls = run.renderer().lastFrameStats().drawCalls;

  b::BoothPlayer player(run.scene(), 7);
  const double playedThroughput = throughputMs(run, &player, played);
  const std::vector<double> busy = latencyMs(run, &player, played);

  auto& particles = run.scene().system<shelf::ParticleSystem>();
  b::addSkyParticles(run.scene());
  for (int i = 0; i < 90; ++i) run.frame(true);
  const size_t liveParticles = particles.liveParticles();
  const double sparkThroughput = throughputMs(run, &player, played);
  const std::vector<double> sparks = latencyMs(run, &player, played);
  std::vector<double> added;
  for (int i = 0; i < frames; ++i) {
    double pair[2];
    for (int on = 1; on >= 0; --on) {
      particles.setShown(on == 1);
      particles.setMode(on ? shelf::ParticleSystem::Mode::WithPicture : shelf::ParticleSystem::Mode::Never);
      player.beforeFrame();
      const auto t0 = Clock::now();
      run.frame(true);
      pair[on] = msSince(t0);
    }
    added.push_back(pair[1] - pair[0]);
  }
  particles.setShown(true);
  particles.setMode(shelf::ParticleSystem::Mode::WithPicture);
  const double refAfter = b::glrefPassMs(glref, run.width(), run.height(), 600);
  if (refBefore <= 0 || refAfter <= 0) {
    std::fprintf(stderr, "booth: glref failed\n");
    return 1;
  }
  const double ref = 0.5 * (refBefore + refAfter);
  const double stillMean = b::mean(still), busyP99 = b::percentile(busy, 0.99);

  std::printf(
      "booth: %dx%d, render scale %.2f, LP_NUM_THREADS=%s, %d draw calls still, glref pass %.3f ms before and %.3f ms "
      "after\n",
      run.width(), run.height(), run.renderer().renderScale(), b::rasteriserThreads().c_str(), stillCalls, refBefore,
      refAfter);
  std::printf("booth: still   throughput %.3f ms (%.1f fps, %.2f passes); latency mean %.3f p99 %.3f ms\n",
              stillThroughput, 1000.0 / stillThroughput, stillThroughput / ref, stillMean, b::percentile(still, 0.99));
  std::printf(
      "booth: played  throughput %.3f ms (%.1f fps, %.2f passes); latency mean %.3f p99 %.3f ms (%.2f passes)\n",
      playedThroughput, 1000.0 / playedThroughput, playedThroughput / ref, b::mean(busy), busyP99, busyP99 / ref);
  std::printf(
      "booth: with %zu live particles throughput %.3f ms (%.2f passes); latency mean %.3f p99 %.3f ms (%.2f passes); "
      "they add %.3f ms (median of %d pairs)\n",
      liveParticles, sparkThroughput, sparkThroughput / ref, b::mean(sparks), b::percentile(sparks, 0.99),
      b::percentile(sparks, 0.99) / ref, b::percentile(added, 0.5), frames);
  std::printf("booth: played %d shots, %d awards, %d respawns\n", player.shots(), player.awards(), player.respawns());
  std::printf(
      "booth threads=%s width=%d height=%d scale=%.2f glref_ms=%.3f still_ms=%.3f still_passes=%.2f "
      "still_lat_mean_ms=%.3f still_lat_p99_ms=%.3f played_ms=%.3f played_passes=%.2f "
      "played_lat_mean_ms=%.3f played_lat_p99_ms=%.3f played_p99_passes=%.2f shots=%d awards=%d "
      "respawns=%d particles=%zu particles_ms=%.3f particles_lat_p99_ms=%.3f particles_p99_passes=%.2f "
      "particles_added_ms=%.3f\n",
      b::rasteriserThreads().c_str(), run.width(), run.height(), run.renderer().renderScale(), ref, stillThroughput, stillThroughput / ref, stillMean,
      b::percentile(still, 0.99), playedThroughput, playedThroughput / ref, b::mean(busy), busyP99, busyP99 / ref,
      player.shots(), player.awards(), player.respawns(), liveParticles, sparkThroughput, b::percentile(sparks, 0.99),
      b::percentile(sparks, 0.99) / ref, b::percentile(added, 0.5));
  return 0;
}
