// Start-up as the player waits for it: whole processes timed from the spawn to their exit.
// The game runs `shelfshot --frames 1` (it exits right after presenting its first booth frame,
// prize pictures included) with a real save file in a fresh data folder (terms accepted and the
// notification question answered, as for a returning player), the device clock, video on the offscreen driver and sound on the dummy
// one; the bare start beside it is `glref W H 1` (a GL 3.3 window through the same driver and
// its first frames). Runs alternate, one of each, seven times; medians are compared. A first,
// unmeasured run of each warms the file cache; its time (with empty caches of the game's own)
// is shown as cold_ms.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Bench.h"
#include "Reference.h"

SHELF_BENCH(
    startup,
    "whole-process start to the first booth frame, 7 runs beside 7 of glref [--runs N] [--game PATH] [--glref PATH]") {
  namespace b = shelf::bench;
  namespace fs = std::filesystem;
  const int runs = std::max(1, b::intArg(args, "--runs", 7));
  const std::string glref = b::glrefPath(args);
  if (glref.empty()) return 1;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const std::string game = b::stringArg(args, "--game", (self.parent_path() / "shelfshot").string());
  if (access(game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "startup: no game binary at %s (pass --game PATH)\n", game.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  char tmpl[] = "/tmp/shelfshot-startup-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dataDir = tmpl;
  const std::string settings = b::prepareReturningPlayer(dataDir.string());
  const std::vector<std::string> gameArgv = {game,      "--data-dir", dataDir.string(), "--settings", settings,
                                             "--clock", "device",     "--locale",       "ja",         "--frames",
                                             "1"};
  const std::vector<std::string> refArgv = {glref, "1280", "720", "1"};

  const double cold = b::timeProcessMs(gameArgv);
  b::timeProcessMs(refArgv);
  std::vector<double> gameMs, refMs;
  for (int i = 0; i < runs; ++i) {
    refMs.push_back(b::timeProcessMs(refArgv));
    gameMs.push_back(b::timeProcessMs(gameArgv));
  }
  fs::remove_all(dataDir, ec);
  for (double v : gameMs)
    if (v < 0) {
      std::fprintf(stderr, "startup: %s failed\n", game.c_str());
      return 1;
    }
  const double g = b::percentile(gameMs, 0.5), r = b::percentile(refMs, 0.5);
  std::printf("startup: LP_NUM_THREADS=%s; game runs (ms):", b::rasteriserThreads().c_str());
  for (double v : gameMs) std::printf(" %.0f", v);
  std::printf("; glref runs (ms):");
  for (double v : refMs) std::printf(" %.0f", v);
  std::printf("\nstartup threads=%s game_ms=%.1f glref_ms=%.1f ratio=%.2f cold_ms=%.1f runs=%d\n",
              b::rasteriserThreads().c_str(), g, r, g / r, cold, runs);
  return 0;
}
