// The booth as the player gets it: start-up to the first rendered frame (prize pictures
// included), then the frame time at 1280 x 720 through the offscreen driver while the curtain
// goes up and down and prizes are knocked about. Each frame is timed to glFinish.
// Particles: with the fireworks stopped and 2,000 held alive in the standby view's sky (1,600
// glowing sparks and 400 paper squares, as the fireworks and the confetti draw them), frames
// that simulate and draw them alternate with frames that skip them; the median difference
// within each pair is what they add (alternating frame by frame keeps the machine's load out).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Bench.h"
#include "BenchWindow.h"
#include "content/Booth.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Localization.h"
#include "engine/data/Settings.h"
#include "engine/net/RealtimeClient.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlWindow.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"

namespace {

int intArg(const std::vector<std::string>& args, const char* name, int fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return std::atoi(args[i + 1].c_str());
  return fallback;
}

}  // namespace

SHELF_BENCH(booth, "the booth at 1280x720 offscreen [--frames N]: start-up ms, frame ms") {
  const int frames = std::max(10, intArg(args, "--frames", 300));
  using Clock = std::chrono::steady_clock;

  shelf::Assets::setRoot(shelf::Assets::defaultRoot());
  shelf::Settings settings = shelf::Settings::load(shelf::Assets::path("settings.toml"));
  shelf::Settings::setCurrent(&settings);
  shelf::Localization loc = shelf::Localization::loadDirectory(shelf::Assets::path("strings"));
  loc.setLocale("ja");
  shelf::Localization::setCurrent(&loc);
  auto prefs = shelf::PrefsStore::inMemory();
  prefs->setInt("IsCheckTerms", 1);
  shelf::PrefsStore::setCurrent(prefs.get());
  // The device clock: the benchmark measures the booth, not the network.
  shelf::RealtimeClient clock;
  shelf::ClockSettings clockSettings;
  clockSettings.source = shelf::ClockSourceKind::Device;
  clock.setSettings(clockSettings);
  shelf::RealtimeClient::setCurrent(&clock);

  const auto t0 = Clock::now();
  auto window = shelf::bench::openBenchWindow("booth");
  if (!window) return 1;
  auto scene = std::make_unique<shelf::Scene>(1);
  shelf::buildBooth(*scene);
  scene->start();
  auto& rs = scene->system<shelf::RenderSystem>();
  rs.setMsaaSamples(window->defaultMsaaSamples());
  const float dt = 1.0f / 60.0f;
  auto drawFrame = [&] {
    clock.poll();
    shelf::bench::drawBenchFrame(*window, *scene, rs, dt);
  };
  drawFrame();
  const double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

  shelf::GameManager* gm = nullptr;
  if (shelf::GameObject* o2 = scene->find("GameManager")) gm = o2->getComponent<shelf::GameManager>();
  // Two passes: the booth as it stands between shots, then with the respawn running now and
  // then (curtain across the screen, every prize replaced and its shadow redrawn).
  auto measure = [&](bool respawns) {
    std::vector<double> ms;
    const int warmup = 60;
    for (int i = 0; i < warmup + frames; ++i) {
      if (respawns && gm && i % 240 == 120) gm->PushRespawnButton();
      const auto f0 = Clock::now();
      drawFrame();
      const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
      if (i >= warmup) ms.push_back(elapsed);
    }
    return ms;
  };
  const std::vector<double> still = measure(false);
  const std::vector<double> busy = measure(true);

  // The sky emptied: no launches, the last fireworks gone.
  if (shelf::GameObject* spawner = scene->find("SpawnFireWorks")) spawner->setActive(false);
  for (int i = 0; i < 7 * 60; ++i) drawFrame();
  auto& particles = scene->system<shelf::ParticleSystem>();
  // Eight streams that each keep 250 alive: a steady 2,000.
  shelf::GameObject& sky = scene->createObject("benchParticles");
  for (int k = 0; k < 8; ++k) {
    shelf::ParticleSettings p;
    p.maxParticles = 250;
    p.rate = 250.0f;
    p.lifetimeMin = p.lifetimeMax = 1.0f;
    p.speedMin = 8.0f, p.speedMax = 30.0f;
    p.drag = 1.0f;
    p.acceleration = shelf::Vec3(0, -3, 0);
    p.sizeStart = 5.0f, p.sizeEnd = 2.0f;
    p.flicker = 0.2f;
    p.ramp({{0.0f, shelf::Color(1, 0.9f, 0.6f, 1)}, {1.0f, shelf::Color(1, 0.4f, 0.2f, 0)}});
    if (k >= 6) {  // paper
      p.blend = shelf::ParticleBlend::Alpha;
      p.shape = shelf::ParticleShape::Square;
      p.spin = 400.0f;
    }
    shelf::GameObject& e = scene->createObject("stream", &sky);
    e.transform().setPosition(shelf::Vec3(-40.0f + 12.0f * float(k), 85.0f, 275.0f));
    e.addComponent<shelf::ParticleEmitter>(p);
  }
  for (int i = 0; i < 90; ++i) drawFrame();
  const size_t loadedCount = particles.liveParticles();
  std::vector<double> bare, loaded;
  int bareDraws = 0, loadedDraws = 0;
  for (int i = 0; i < 2 * frames; ++i) {
    const bool on = i % 2 == 0;
    particles.setShown(on);
    particles.setMode(on ? shelf::ParticleSystem::Mode::WithPicture : shelf::ParticleSystem::Mode::Never);
    const auto f0 = Clock::now();
    drawFrame();
    (on ? loaded : bare).push_back(std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
    (on ? loadedDraws : bareDraws) = rs.lastFrameStats().drawCalls;
  }
  particles.setShown(true);
  particles.setMode(shelf::ParticleSystem::Mode::WithPicture);
  std::printf("booth: %s, %dx%d, %d draw calls\n", window->describe().c_str(), window->drawableWidth(),
              window->drawableHeight(), rs.lastFrameStats().drawCalls);
  std::printf("booth: with respawns median %.3f ms p99 %.3f ms\n", shelf::bench::percentile(busy, 0.5),
              shelf::bench::percentile(busy, 0.99));
  const double bareMs = shelf::bench::percentile(bare, 0.5), loadedMs = shelf::bench::percentile(loaded, 0.5);
  // Each frame with them against the frame right after it without: the median of those pairs.
  std::vector<double> added;
  for (size_t i = 0; i < loaded.size() && i < bare.size(); ++i) added.push_back(loaded[i] - bare[i]);
  const double addedMs = shelf::bench::percentile(added, 0.5);
  std::printf("booth: %zu live particles: median %.3f ms without, %.3f ms with; draw calls %d -> %d\n",
              loadedCount, bareMs, loadedMs, bareDraws, loadedDraws);
  std::printf("booth startup_ms=%.1f frame_ms_median=%.3f frame_ms_p99=%.3f respawn_frame_ms_p99=%.3f "
              "particles=%zu particles_added_ms=%.3f frames=%d\n",
              startupMs, shelf::bench::percentile(still, 0.5), shelf::bench::percentile(still, 0.99),
              shelf::bench::percentile(busy, 0.99), loadedCount, addedMs, frames);
  scene.reset();
  shelf::RealtimeClient::setCurrent(nullptr);
  shelf::PrefsStore::setCurrent(nullptr);
  shelf::Localization::setCurrent(nullptr);
  shelf::Settings::setCurrent(nullptr);
  return 0;
}
