// The game's own share of memory: the peak resident size of the windowed booth beside that of a
// trivial window that only clears (`shelfshot-bare-window`: an SDL window and GL context made as
// the game makes them, nothing linked but SDL and GL), both through the same video driver
// (offscreen, Mesa) at the same size (the game's window size is set in its settings file). The
// booth is played for ten seconds of game time (`shelfshot --script`: a shot every 3 s and a
// respawn, --fixed-dt 1/60, dummy sound; the script takes no screenshot, so the frames go
// straight into the window as a player's do), twice on one save: the player's first session (a
// save that has agreed to the terms and nothing else, so every prize and weapon picture is drawn
// and kept with the save), then the returning player's next session, whose figures are the ones
// compared (its pictures are read back from the save). Peaks are the
// kernel's accounting of each finished child (ru_maxrss). The runs are interleaved, --runs times
// (5 by default); the figures are medians, with the spread of the game's share (min..max of the
// per-run differences). Also shown: the headless booth's peak, and glref's (a window drawing one
// lit, textured pass a frame) where it is found: every program gets the same window size and
// the same environment (video driver, LP_NUM_THREADS, Mesa's shader cache), and the game's
// figure is given beside glref's of the same run as a difference and a ratio, min/median/max
// over the runs, with what glref pays above the bare window (one shader compiled and drawn).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Bench.h"
#include "Reference.h"
#include "ShotScript.h"

SHELF_BENCH(memory,
            "peak resident memory of the windowed booth beside a window that only clears [--runs N] [--width W] "
            "[--height H] [--game PATH] [--bare PATH] [--glref PATH]") {
  namespace b = shelf::bench;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const std::string game = b::stringArg(args, "--game", (here / "shelfshot").string());
  const std::string bare = b::stringArg(args, "--bare", (here / "shelfshot-bare-window").string());
  const int runs = std::max(1, b::intArg(args, "--runs", 5));
  const int width = b::intArg(args, "--width", 1280), height = b::intArg(args, "--height", 720);
  if (access(bare.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "memory: no bare window program at \"%s\" (pass --bare PATH)\n", bare.c_str());
    return 1;
  }
  std::string glref;
  if (!b::stringArg(args, "--glref", "").empty() || std::getenv("SHELF_GLREF") ||
      access((here / "glref").c_str(), X_OK) == 0)
    glref = b::glrefPath(args);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::vector<double> firstSession, windowed, bareWindow, own, headless, reference;
  for (int run = 0; run < runs; ++run) {
    const std::string tmpl = b::makeTempDir("shelfshot-memory");
    if (tmpl.empty()) return 1;
    const fs::path dir = tmpl;
    const std::string settings = b::prepareReturningPlayer(dir.string());
    std::ofstream(settings, std::ios::app) << "\n[window]\nwidth = " << width << "\nheight = " << height << "\n";
    const fs::path script = dir / "play.txt";
    b::writeShotScript(script, 4);
    const std::vector<std::string> common = {"--data-dir", dir.string(), "--settings", settings,       "--clock",
                                             "device",     "--locale",   "ja",         "--fixed-dt",   "0.0166667",
                                             "--seconds",  "10",         "--script",   script.string()};
    std::vector<std::string> playWindowed = {game};
    playWindowed.insert(playWindowed.end(), common.begin(), common.end());
    std::vector<std::string> playHeadless = playWindowed;
    playHeadless.push_back("--headless");
    long firstKb = 0, gameKb = 0, bareKb = 0, headlessKb = 0, refKb = 0;
    const bool ok =
        b::timeProcessMs(playWindowed, &firstKb) >= 0 && b::timeProcessMs(playWindowed, &gameKb) >= 0 &&
        b::timeProcessMs({bare, std::to_string(width), std::to_string(height), "600"}, &bareKb) >= 0 &&
        b::timeProcessMs(playHeadless, &headlessKb) >= 0 &&
        (glref.empty() || b::timeProcessMs({glref, std::to_string(width), std::to_string(height), "600"}, &refKb) >= 0);
    fs::remove_all(dir, ec);
    if (!ok) {
      std::fprintf(stderr, "memory: a run failed (the game, the bare window or glref exited with an error)\n");
      return 1;
    }
    firstSession.push_back(firstKb / 1024.0);
    windowed.push_back(gameKb / 1024.0);
    bareWindow.push_back(bareKb / 1024.0);
    own.push_back((gameKb - bareKb) / 1024.0);
    headless.push_back(headlessKb / 1024.0);
    if (!glref.empty()) reference.push_back(refKb / 1024.0);
    std::printf(
        "memory run %d: windowed %.1f MB (first session %.1f MB), bare window %.1f MB, own %.1f MB, "
        "headless %.1f MB",
        run + 1, windowed.back(), firstSession.back(), bareWindow.back(), own.back(), headless.back());
    if (!glref.empty()) std::printf(", glref %.1f MB", reference.back());
    std::printf("\n");
  }
  std::vector<double> beyond, ratio;
  if (!reference.empty()) {
    std::vector<double> glrefOwn;
    for (size_t i = 0; i < reference.size(); ++i) {
      glrefOwn.push_back(reference[i] - bareWindow[i]);
      beyond.push_back(windowed[i] - reference[i]);
      ratio.push_back(windowed[i] / reference[i]);
    }
    std::sort(beyond.begin(), beyond.end());
    std::sort(ratio.begin(), ratio.end());
    std::printf(
        "memory beside glref over %d runs: the game's beyond glref %.1f / %.1f / %.1f MB (min / median / max), "
        "%.3f / %.3f / %.3f x glref's peak; glref's own above the bare window (one lit textured pass) %.1f MB\n",
        runs, beyond.front(), b::percentile(beyond, 0.5), beyond.back(), ratio.front(), b::percentile(ratio, 0.5),
        ratio.back(), b::percentile(glrefOwn, 0.5));
  }
  const auto [lo, hi] = std::minmax_element(own.begin(), own.end());
  std::printf(
      "memory threads=%s size=%dx%d runs=%d windowed_mb=%.1f bare_window_mb=%.1f own_mb=%.1f own_spread_mb=%.1f..%.1f "
      "first_session_mb=%.1f first_session_own_mb=%.1f headless_mb=%.1f",
      b::rasteriserThreads().c_str(), width, height, runs, b::percentile(windowed, 0.5), b::percentile(bareWindow, 0.5),
      b::percentile(own, 0.5), *lo, *hi, b::percentile(firstSession, 0.5),
      b::percentile(firstSession, 0.5) - b::percentile(bareWindow, 0.5), b::percentile(headless, 0.5));
  if (reference.empty()) std::printf(" glref_mb=none\n");
  else
    std::printf(" glref_mb=%.1f beyond_glref_mb=%.1f beyond_glref_spread_mb=%.1f..%.1f ratio_to_glref=%.3f\n",
                b::percentile(reference, 0.5), b::percentile(beyond, 0.5), beyond.front(), beyond.back(),
                b::percentile(ratio, 0.5));
  return 0;
}
