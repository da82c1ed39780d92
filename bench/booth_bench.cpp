// The booth as the player gets it: start-up to the first rendered frame (prize pictures
// included), then the frame time at 1280 x 720 through the offscreen driver while the curtain
// goes up and down and prizes are knocked about. Each frame is timed to glFinish.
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
  std::printf("booth: %s, %dx%d, %d draw calls\n", window->describe().c_str(), window->drawableWidth(),
              window->drawableHeight(), rs.lastFrameStats().drawCalls);
  std::printf("booth: with respawns median %.3f ms p99 %.3f ms\n", shelf::bench::percentile(busy, 0.5),
              shelf::bench::percentile(busy, 0.99));
  std::printf("booth startup_ms=%.1f frame_ms_median=%.3f frame_ms_p99=%.3f respawn_frame_ms_p99=%.3f frames=%d\n",
              startupMs, shelf::bench::percentile(still, 0.5), shelf::bench::percentile(still, 0.99),
              shelf::bench::percentile(busy, 0.99), frames);
  scene.reset();
  shelf::RealtimeClient::setCurrent(nullptr);
  shelf::PrefsStore::setCurrent(nullptr);
  shelf::Localization::setCurrent(nullptr);
  shelf::Settings::setCurrent(nullptr);
  return 0;
}
