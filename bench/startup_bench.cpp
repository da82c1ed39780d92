// Start-up as the player waits for it, timed the same way for the game and for glref: from the
// spawn of the process to its first frame presented and finished. Both run with
// shelfshot-first-frame preloaded (firstframe/FirstFrame.c): at the program's first
// SDL_GL_SwapWindow it waits for the frame with glFinish and reports the moment on a pipe, so
// neither program's own account of its start is trusted and neither is timed to its exit.
// The game runs `shelfshot --frames 1` with the device clock, video on the offscreen driver and
// sound on the dummy one, in two ways: a returning player (a real save with the terms accepted,
// the notification question answered, and the pictures the first session drew kept beside it)
// and a first start (an empty data folder every run: the terms question shows and every picture
// the first frame needs is drawn). The reference is `glref W H 1` (a GL 3.3 window through the
// same driver, one program compiled, one full-screen pass). Runs alternate, glref before each
// game run, --runs times (7 by default): each game run is divided by the glref run beside it,
// and the min/median/max of those ratios are printed with the medians of the times. A first,
// unmeasured run of each warms the file cache (and draws the returning player's pictures). The
// game's own start-up line (its steps, from its log) is shown for the last returning run.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Bench.h"
#include "Reference.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartupLine = "start-up (ms):";
constexpr const char* kFirstFrameLine = "first-frame ";

struct Run {
  double firstFrameMs = -1.0;  // spawn to the first finished frame
  std::string timeline;        // the game's own start-up line, when it logs one
};

double monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs argv to its end with the preloaded reporter writing to fd 3 of a pipe (where the game's
// log goes too, with --log /dev/fd/3); stdout and stderr go to /dev/null.
Run runTimed(const std::vector<std::string>& argv, const std::string& reporter, bool exitAtFirstFrame) {
  Run run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  setenv("LD_PRELOAD", reporter.c_str(), 1);
  setenv("SHELF_FIRST_FRAME_FD", "3", 1);
  if (exitAtFirstFrame) setenv("SHELF_FIRST_FRAME_EXIT", "1", 1);
  const double t0 = monotonicMs();
  const pid_t pid = shelf::bench::spawnQuiet(argv, fds[1]);
  unsetenv("LD_PRELOAD");
  unsetenv("SHELF_FIRST_FRAME_FD");
  unsetenv("SHELF_FIRST_FRAME_EXIT");
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return run;
  }
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return Run();
  const size_t at = out.find(kFirstFrameLine);
  if (at == std::string::npos) return Run();
  run.firstFrameMs = std::strtod(out.c_str() + at + std::strlen(kFirstFrameLine), nullptr) / 1e6 - t0;
  const size_t line = out.find(kStartupLine);
  if (line != std::string::npos) run.timeline = out.substr(line, out.find('\n', line) - line);
  return run;
}

struct Series {
  std::vector<double> ms, ratios;
  void add(double game, double ref) {
    ms.push_back(game);
    ratios.push_back(game / ref);
  }
};

void printSeries(const char* name, const Series& s) {
  std::printf("startup: %s (ms):", name);
  for (double v : s.ms) std::printf(" %.0f", v);
  std::printf("; against the glref run beside each:");
  for (double v : s.ratios) std::printf(" %.2f", v);
  std::printf("\n");
}

}  // namespace

SHELF_BENCH(startup,
            "spawn to the first finished frame, game (returning and first start) beside glref, alternating "
            "[--runs N] [--game PATH] [--glref PATH] [--reporter PATH]") {
  namespace b = shelf::bench;
  const int runs = std::max(1, b::intArg(args, "--runs", 7));
  const std::string glref = b::glrefPath(args);
  if (glref.empty()) return 1;
  std::error_code ec;
  const fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const std::string game = b::stringArg(args, "--game", (here / "shelfshot").string());
  const std::string reporter = b::stringArg(args, "--reporter", (here / "shelfshot-first-frame.so").string());
  if (access(game.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "startup: no game binary at %s (pass --game PATH)\n", game.c_str());
    return 1;
  }
  if (access(reporter.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "startup: no first-frame reporter at %s (pass --reporter PATH)\n", reporter.c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  const std::string tmpl = b::makeTempDir("shelfshot-startup");
  if (tmpl.empty()) return 1;
  const fs::path work = tmpl;
  const fs::path returning = work / "returning";
  fs::create_directories(returning);
  const std::string settings = b::prepareReturningPlayer(returning.string());
  const auto gameArgv = [&](const fs::path& dir, bool withSettings) {
    std::vector<std::string> argv = {game, "--data-dir", dir.string()};
    if (withSettings) argv.insert(argv.end(), {"--settings", settings});
    argv.insert(argv.end(), {"--clock", "device", "--locale", "ja", "--frames", "1", "--log", "/dev/fd/3"});
    return argv;
  };
  const std::vector<std::string> refArgv = {glref, "1280", "720", "1"};
  int firstStarts = 0;
  const auto firstStart = [&] {
    const fs::path dir = work / ("first" + std::to_string(firstStarts++));
    fs::create_directories(dir);
    const Run r = runTimed(gameArgv(dir, false), reporter, false);
    fs::remove_all(dir, ec);
    return r;
  };

  const Run cold = runTimed(gameArgv(returning, true), reporter, false);
  const Run coldFirst = firstStart();
  const Run coldRef = runTimed(refArgv, reporter, true);
  bool failed = cold.firstFrameMs < 0 || coldFirst.firstFrameMs < 0 || coldRef.firstFrameMs < 0;
  Series back, first, ref;
  std::string timeline = cold.timeline;
  for (int i = 0; i < runs && !failed; ++i) {
    const Run r1 = runTimed(refArgv, reporter, true);
    const Run g1 = runTimed(gameArgv(returning, true), reporter, false);
    const Run r2 = runTimed(refArgv, reporter, true);
    const Run g2 = firstStart();
    failed = r1.firstFrameMs < 0 || g1.firstFrameMs < 0 || r2.firstFrameMs < 0 || g2.firstFrameMs < 0;
    if (failed) break;
    ref.ms.push_back(r1.firstFrameMs);
    ref.ms.push_back(r2.firstFrameMs);
    back.add(g1.firstFrameMs, r1.firstFrameMs);
    first.add(g2.firstFrameMs, r2.firstFrameMs);
    timeline = g1.timeline;
  }
  fs::remove_all(work, ec);
  if (failed) {
    std::fprintf(stderr, "startup: a run failed or reported no finished frame\n");
    return 1;
  }
  printSeries("returning player", back);
  printSeries("first start", first);
  std::printf("startup: glref (ms):");
  for (double v : ref.ms) std::printf(" %.0f", v);
  std::printf("\nstartup: the last returning run's own %s\n", timeline.c_str());
  const auto p = [](const std::vector<double>& v, double q) { return b::percentile(v, q); };
  std::printf(
      "startup threads=%s glref_ms=%.1f returning_ms=%.1f returning_ratio=%.2f returning_ratio_min=%.2f "
      "returning_ratio_max=%.2f first_ms=%.1f first_ratio=%.2f first_ratio_min=%.2f first_ratio_max=%.2f "
      "cold_returning_ms=%.1f cold_first_ms=%.1f cold_glref_ms=%.1f pairs=%d\n",
      b::rasteriserThreads().c_str(), p(ref.ms, 0.5), p(back.ms, 0.5), p(back.ratios, 0.5), p(back.ratios, 0.0),
      p(back.ratios, 1.0), p(first.ms, 0.5), p(first.ratios, 0.5), p(first.ratios, 0.0), p(first.ratios, 1.0),
      cold.firstFrameMs, coldFirst.firstFrameMs, coldRef.firstFrameMs, runs);
  return 0;
}
