// The booth as the player gets it, at the settings' window size (1280 x 720, or --width and
// --height) through the offscreen driver and the game's own present: the still booth and the
// booth being played (a turn every 3 s: ready, aim at a prize, fire; every fourth turn the
// respawn, so prizes fall, awards show and the shelves refill). Each is measured in --pairs
// blocks (5 by default), and before every block glref draws its full-screen pass at the same
// size with the same LP_NUM_THREADS (a process of its own, 240 frames), so the reference runs
// alternately with the game and meets the same load on the machine. A block's figures are
// divided by the glref pass just before it ("passes"); min/median/max over the blocks are
// printed. Throughput: frames as the game runs them, with no wait for the rasteriser, the
// block's wall time over its frame count. Latency: each frame timed to glFinish, mean and p99.
// Then 2,000 more particles are held alive in the sky and the played booth is measured once
// more; and, as what they add, frames with them simulated and drawn alternate with frames that
// skip them (median of the pairs' differences, each timed to glFinish). The 3D view is drawn at
// full size (as a fixed-step run keeps it) unless --render-scale S asks for the scale a slow
// software rasteriser falls back to; the scale is printed with the figures.
// Waits: how often each program's threads blocked a frame (voluntary context switches from
// /proc, on this driver futex waits; threadwaits/TaskSwitches.c), counted the same way for both:
// the game's over its throughput frames in this process, glref's over its timed frames through
// shelfshot-thread-waits.so preloaded into it. Each is given for the main thread, the
// rasteriser's threads (llvmpipe-N) and all threads, with the preemptions (involuntary switches)
// beside, and the time each spent on a core a frame (schedstat), median over the blocks. Time
// on a core moves far less with the machine's load than wall time does.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Bench.h"
#include "BoothRun.h"
#include "Reference.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Waits a frame of one measured stretch, by thread.
struct WaitsPerFrame {
  double main = 0, raster = 0, all = 0, preempted = 0;
  double mainCpuMs = 0, rasterCpuMs = 0;  // time on a core a frame: the main thread, the rasteriser's threads together
  WaitsPerFrame() = default;
  WaitsPerFrame(const ShelfTaskSwitches& d, long frames) {
    const double n = double(std::max(1L, frames));
    mainCpuMs = double(d.mainRunNs) / 1e6 / n;
    rasterCpuMs = double(d.rasterRunNs) / 1e6 / n;
    main = double(d.mainWaits) / n;
    raster = double(d.rasterWaits) / n;
    all = double(d.mainWaits + d.rasterWaits + d.otherWaits) / n;
    preempted = double(d.mainPreempted + d.rasterPreempted + d.otherPreempted) / n;
  }
};

// Mean frame time without a per-frame finish (one at the end, so queued work is counted).
double throughputMs(shelf::bench::BoothRun& run, shelf::bench::BoothPlayer* player, int frames,
                    WaitsPerFrame* waits = nullptr) {
  ShelfTaskSwitches before{}, after{};
  shelf_task_switches(&before);
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    if (player) player->beforeFrame();
    run.frame(false);
  }
  run.frame(true);
  const double ms = msSince(t0) / double(frames + 1);
  shelf_task_switches(&after);
  if (waits) *waits = WaitsPerFrame(shelf_task_switches_since(&before, &after), frames + 1);
  return ms;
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

// One part of the booth measured in blocks, each after a glref pass.
struct Blocks {
  std::vector<double> ref, throughput, latency, passes, p99Passes;
  std::vector<WaitsPerFrame> waits, refWaits;
  void add(double refMs, double throughputMs, const std::vector<double>& lat, const WaitsPerFrame& w,
           const WaitsPerFrame& refW) {
    waits.push_back(w);
    refWaits.push_back(refW);
    namespace b = shelf::bench;
    ref.push_back(refMs);
    throughput.push_back(throughputMs);
    latency.insert(latency.end(), lat.begin(), lat.end());
    passes.push_back(throughputMs / refMs);
    p99Passes.push_back(b::percentile(lat, 0.99) / refMs);
  }
};

double med(const std::vector<double>& v) { return shelf::bench::percentile(v, 0.5); }
double lo(const std::vector<double>& v) { return shelf::bench::percentile(v, 0.0); }
double hi(const std::vector<double>& v) { return shelf::bench::percentile(v, 1.0); }

// The median over blocks of each figure of the waits.
WaitsPerFrame medianWaits(const std::vector<WaitsPerFrame>& blocks) {
  std::vector<double> m, r, a, p, mc, rc;
  for (const WaitsPerFrame& w : blocks) {
    m.push_back(w.main);
    r.push_back(w.raster);
    a.push_back(w.all);
    p.push_back(w.preempted);
    mc.push_back(w.mainCpuMs);
    rc.push_back(w.rasterCpuMs);
  }
  WaitsPerFrame out;
  out.main = med(m), out.raster = med(r), out.all = med(a), out.preempted = med(p);
  out.mainCpuMs = med(mc), out.rasterCpuMs = med(rc);
  return out;
}

}  // namespace

SHELF_BENCH(booth,
            "the booth still and played [--frames N] [--played-frames N] [--pairs N] [--width W --height H] "
            "[--render-scale S] [--glref PATH]: throughput, latency, glref passes alternating") {
  namespace b = shelf::bench;
  const int pairs = std::max(1, b::intArg(args, "--pairs", 5));
  const int frames = std::max(60, b::intArg(args, "--frames", 600)) / pairs;
  const int played = std::max(b::BoothPlayer::kTurnFrames, b::intArg(args, "--played-frames", 1080) / pairs);
  const std::string glref = b::glrefPath(args);
  if (glref.empty()) return 1;
  const std::string waitsPreload = b::threadWaitsPreload();
  if (waitsPreload.empty()) return 1;
  const int width = b::intArg(args, "--width", 0), height = b::intArg(args, "--height", 0);
  std::string sizeDir, sizeFile;
  if (width > 0 && height > 0) {
    sizeDir = b::makeTempDir("shelfshot-booth");
    if (sizeDir.empty()) return 1;
    sizeFile = sizeDir + "/window.toml";
    std::ofstream(sizeFile) << "[window]\nwidth = " << width << "\nheight = " << height << "\n";
  }

  b::BoothRun run(sizeFile);
  std::string error;
  const bool opened = run.open(error);
  if (!sizeDir.empty()) {
    unlink(sizeFile.c_str());
    rmdir(sizeDir.c_str());
  }
  if (!opened) {
    std::fprintf(stderr, "booth: no window: %s\n", error.c_str());
    return 1;
  }
  const float scale = float(std::atof(b::stringArg(args, "--render-scale", "1").c_str()));
  run.renderer().setRenderScale(scale);
  bool refFailed = false;
  WaitsPerFrame refWaits;
  const auto refPass = [&] {
    ShelfTaskSwitches w{};
    long n = 0;
    const double ms = b::glrefPassMs(glref, run.width(), run.height(), 240, waitsPreload, &w, &n);
    refFailed |= ms <= 0;
    refWaits = WaitsPerFrame(w, n);
    return ms;
  };
  for (int i = 0; i < 60; ++i) run.frame(true);  // shaders, shadow map and pictures settle

  Blocks still, busy, sparks;
  for (int i = 0; i < pairs && !refFailed; ++i) {
    const double ref = refPass();
    WaitsPerFrame w;
    const double t = throughputMs(run, nullptr, frames, &w);
    still.add(ref, t, latencyMs(run, nullptr, frames), w, refWaits);
  }
  const int stillCalls = run.renderer().lastFrameStats().drawCalls;
  const int stillTriangles = run.renderer().lastFrameStats().triangles;

  b::BoothPlayer player(run.scene(), 7);
  for (int i = 0; i < pairs && !refFailed; ++i) {
    const double ref = refPass();
    WaitsPerFrame w;
    const double t = throughputMs(run, &player, played, &w);
    busy.add(ref, t, latencyMs(run, &player, played), w, refWaits);
  }

  auto& particles = run.scene().system<shelf::ParticleSystem>();
  b::addSkyParticles(run.scene());
  for (int i = 0; i < 90; ++i) run.frame(true);
  const size_t liveParticles = particles.liveParticles();
  for (int i = 0; i < pairs && !refFailed; ++i) {
    const double ref = refPass();
    WaitsPerFrame w;
    const double t = throughputMs(run, &player, played, &w);
    sparks.add(ref, t, latencyMs(run, &player, played), w, refWaits);
  }
  std::vector<double> added;
  for (int i = 0; i < frames * pairs; ++i) {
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
  if (refFailed) {
    std::fprintf(stderr, "booth: glref failed\n");
    return 1;
  }

  std::vector<double> refs = still.ref;
  refs.insert(refs.end(), busy.ref.begin(), busy.ref.end());
  refs.insert(refs.end(), sparks.ref.begin(), sparks.ref.end());
  const double ref = med(refs);
  std::printf(
      "booth: %dx%d, render scale %.2f, LP_NUM_THREADS=%s, %d draw calls and %d triangles still, %d pairs; glref "
      "pass (ms):",
      run.width(), run.height(), run.renderer().renderScale(), b::rasteriserThreads().c_str(), stillCalls,
      stillTriangles, pairs);
  for (double v : refs) std::printf(" %.3f", v);
  std::printf("\n");
  const auto line = [](const char* name, const Blocks& k) {
    std::printf(
        "booth: %-7s throughput %.3f ms, %.2f passes (min %.2f max %.2f); latency mean %.3f p99 %.3f ms, "
        "p99 %.2f passes (min %.2f max %.2f)\n",
        name, med(k.throughput), med(k.passes), lo(k.passes), hi(k.passes), b::mean(k.latency),
        b::percentile(k.latency, 0.99), med(k.p99Passes), lo(k.p99Passes), hi(k.p99Passes));
  };
  line("still", still);
  line("played", busy);
  line("sparks", sparks);
  std::vector<WaitsPerFrame> allRefWaits = still.refWaits;
  allRefWaits.insert(allRefWaits.end(), busy.refWaits.begin(), busy.refWaits.end());
  const WaitsPerFrame gw = medianWaits(allRefWaits), sw = medianWaits(still.waits), pw = medianWaits(busy.waits);
  const auto waitLine = [](const char* name, const WaitsPerFrame& w) {
    std::printf(
        "booth: waits a frame, %-7s main thread %.2f, rasteriser threads %.2f, all threads %.2f; preempted %.2f; "
        "on a core %.3f ms main thread, %.3f ms rasteriser threads\n",
        name, w.main, w.raster, w.all, w.preempted, w.mainCpuMs, w.rasterCpuMs);
  };
  waitLine("glref", gw);
  waitLine("still", sw);
  waitLine("played", pw);
  std::printf("booth: with %zu live particles; they add %.3f ms (median of %d pairs)\n", liveParticles,
              b::percentile(added, 0.5), frames * pairs);
  std::printf("booth: played %d shots, %d awards, %d respawns\n", player.shots(), player.awards(), player.respawns());
  std::printf(
      "booth threads=%s width=%d height=%d scale=%.2f pairs=%d glref_ms=%.3f still_ms=%.3f still_passes=%.2f "
      "still_passes_min=%.2f still_passes_max=%.2f still_lat_mean_ms=%.3f still_lat_p99_ms=%.3f played_ms=%.3f "
      "played_passes=%.2f played_lat_mean_ms=%.3f played_lat_p99_ms=%.3f played_p99_passes=%.2f "
      "played_p99_passes_min=%.2f played_p99_passes_max=%.2f shots=%d awards=%d respawns=%d particles=%zu "
      "particles_ms=%.3f particles_p99_passes=%.2f particles_added_ms=%.3f glref_waits_main=%.2f "
      "glref_waits_raster=%.2f glref_waits_all=%.2f still_waits_main=%.2f still_waits_raster=%.2f "
      "still_waits_all=%.2f played_waits_main=%.2f played_waits_raster=%.2f played_waits_all=%.2f "
      "glref_core_main_ms=%.3f glref_core_raster_ms=%.3f still_core_main_ms=%.3f still_core_raster_ms=%.3f "
      "played_core_main_ms=%.3f played_core_raster_ms=%.3f\n",
      b::rasteriserThreads().c_str(), run.width(), run.height(), run.renderer().renderScale(), pairs, ref,
      med(still.throughput), med(still.passes), lo(still.passes), hi(still.passes), b::mean(still.latency),
      b::percentile(still.latency, 0.99), med(busy.throughput), med(busy.passes), b::mean(busy.latency),
      b::percentile(busy.latency, 0.99), med(busy.p99Passes), lo(busy.p99Passes), hi(busy.p99Passes), player.shots(),
      player.awards(), player.respawns(), liveParticles, med(sparks.throughput), med(sparks.p99Passes),
      b::percentile(added, 0.5), gw.main, gw.raster, gw.all, sw.main, sw.raster, sw.all, pw.main, pw.raster,
      pw.all, gw.mainCpuMs, gw.rasterCpuMs, sw.mainCpuMs, sw.rasterCpuMs, pw.mainCpuMs, pw.rasterCpuMs);
  return 0;
}
