// The game's own share of memory: the peak resident size of the windowed booth played for ten
// seconds (`shelfshot --script` with a shot every 3 s and a respawn, --fixed-dt 1/60, offscreen
// video, dummy sound, a fresh save) beside that of a bare window through the same driver at the
// same size (`glref W H 600`: a GL 3.3 context drawing one full-screen pass a frame), both read
// from the kernel's accounting of the finished child (ru_maxrss). The headless booth's peak is
// shown too.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Bench.h"
#include "Reference.h"
#include "ShotScript.h"

SHELF_BENCH(memory, "peak resident memory of the windowed booth beside a bare GL window [--game PATH] [--glref PATH]") {
  namespace b = shelf::bench;
  namespace fs = std::filesystem;
  const std::string glref = b::glrefPath(args);
  if (glref.empty()) return 1;
  std::error_code ec;
  const std::string game =
      b::stringArg(args, "--game", (fs::read_symlink("/proc/self/exe", ec).parent_path() / "shelfshot").string());
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  char tmpl[] = "/tmp/shelfshot-memory-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  const std::string settings = b::prepareReturningPlayer(dir.string());
  const fs::path script = dir / "play.txt";
  b::writeShotScript(script, 4);
  long gameKb = 0, headlessKb = 0, refKb = 0;
  const std::vector<std::string> common = {"--data-dir", dir.string(), "--settings", settings,       "--clock",
                                           "device",     "--locale",   "ja",         "--fixed-dt",   "0.0166667",
                                           "--seconds",  "10",         "--script",   script.string()};
  std::vector<std::string> windowed = {game};
  windowed.insert(windowed.end(), common.begin(), common.end());
  std::vector<std::string> headless = windowed;
  headless.push_back("--headless");
  const double gameMs = b::timeProcessMs(windowed, &gameKb);
  const double headlessMs = b::timeProcessMs(headless, &headlessKb);
  const double refMs = b::timeProcessMs({glref, "1280", "720", "600"}, &refKb);
  fs::remove_all(dir, ec);
  if (gameMs < 0 || headlessMs < 0 || refMs < 0) {
    std::fprintf(stderr, "memory: a run failed (game %.0f ms, headless %.0f ms, glref %.0f ms)\n", gameMs, headlessMs,
                 refMs);
    return 1;
  }
  std::printf("memory: windowed %.1f MB, bare window %.1f MB, headless %.1f MB\n", gameKb / 1024.0, refKb / 1024.0,
              headlessKb / 1024.0);
  std::printf("memory threads=%s windowed_mb=%.1f bare_window_mb=%.1f own_mb=%.1f headless_mb=%.1f\n",
              b::rasteriserThreads().c_str(), gameKb / 1024.0, refKb / 1024.0, (gameKb - refKb) / 1024.0,
              headlessKb / 1024.0);
  return 0;
}
