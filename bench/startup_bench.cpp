// Start-up as the player waits for it: from the spawn of the process to its first presented
// booth frame. The game runs `shelfshot --frames 1` (its first frame is the booth with every
// picture that frame shows made, and it exits after presenting it) with a real save file in a
// fresh data folder (terms accepted and the notification question answered, as for a returning
// player), the device clock, video on the offscreen driver and sound on the dummy one. Its log
// goes to a pipe (--log /dev/fd/3); the moment its start-up line ("start-up (ms): ...", written
// right after the first frame was presented) arrives ends the measurement. The time to the
// process's exit is shown too (exit_ms: the first frame plus shutting down). The bare start
// beside it is `glref W H 1` (a GL 3.3 window through the same driver and its first frames),
// timed from its spawn to its exit. Runs alternate, one of each, seven times; medians are
// compared. A first, unmeasured run of each warms the file cache; its time (with empty caches
// of the game's own) is shown as cold_ms.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Bench.h"
#include "Reference.h"

extern char** environ;

namespace {

constexpr const char* kStartupLine = "start-up (ms):";

struct GameRun {
  double firstFrameMs = -1.0;  // spawn to the start-up line
  double exitMs = -1.0;        // spawn to the exit
  std::string timeline;        // the game's own line
};

// Runs the game with its log on fd 3 of a pipe; stdout and stderr go to /dev/null.
GameRun runGame(const std::vector<std::string>& argv) {
  GameRun run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  const pid_t pid = shelf::bench::spawnQuiet(argv, fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return run;
  }
  const auto ms = [&t0] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
  std::string log;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    log.append(buf, size_t(n));
    if (run.firstFrameMs < 0.0) {
      const size_t at = log.find(kStartupLine);
      if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
        run.firstFrameMs = ms();
        run.timeline = log.substr(at, log.find('\n', at) - at);
      }
    }
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return GameRun();
  run.exitMs = ms();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return GameRun();
  return run;
}

}  // namespace

SHELF_BENCH(
    startup,
    "spawn to the first presented booth frame, 7 runs beside 7 of glref [--runs N] [--game PATH] [--glref PATH]") {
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

  const std::string tmpl = b::makeTempDir("shelfshot-startup");
  if (tmpl.empty()) return 1;
  const fs::path dataDir = tmpl;
  const std::string settings = b::prepareReturningPlayer(dataDir.string());
  const std::vector<std::string> gameArgv = {game,      "--data-dir", dataDir.string(), "--settings", settings,
                                             "--clock", "device",     "--locale",       "ja",         "--frames",
                                             "1",       "--log",      "/dev/fd/3"};
  const std::vector<std::string> refArgv = {glref, "1280", "720", "1"};

  const GameRun cold = runGame(gameArgv);
  b::timeProcessMs(refArgv);
  std::vector<double> gameMs, exitMs, refMs;
  std::string timeline = cold.timeline;
  bool failed = cold.firstFrameMs < 0.0;
  for (int i = 0; i < runs && !failed; ++i) {
    refMs.push_back(b::timeProcessMs(refArgv));
    const GameRun run = runGame(gameArgv);
    failed = run.firstFrameMs < 0.0;
    gameMs.push_back(run.firstFrameMs);
    exitMs.push_back(run.exitMs);
    timeline = run.timeline;
  }
  fs::remove_all(dataDir, ec);
  if (failed) {
    std::fprintf(stderr, "startup: %s failed or logged no start-up line\n", game.c_str());
    return 1;
  }
  for (double v : refMs)
    if (v < 0) {
      std::fprintf(stderr, "startup: %s failed\n", glref.c_str());
      return 1;
    }
  const double g = b::percentile(gameMs, 0.5), x = b::percentile(exitMs, 0.5), r = b::percentile(refMs, 0.5);
  std::printf("startup: LP_NUM_THREADS=%s; game runs to the first frame (ms):", b::rasteriserThreads().c_str());
  for (double v : gameMs) std::printf(" %.0f", v);
  std::printf("; to the exit:");
  for (double v : exitMs) std::printf(" %.0f", v);
  std::printf("; glref runs (ms):");
  for (double v : refMs) std::printf(" %.0f", v);
  std::printf("\nstartup: the last run's own %s\n", timeline.c_str());
  std::printf(
      "startup threads=%s game_ms=%.1f glref_ms=%.1f ratio=%.2f exit_ms=%.1f exit_ratio=%.2f cold_ms=%.1f runs=%d\n",
      b::rasteriserThreads().c_str(), g, r, g / r, x, x / r, cold.firstFrameMs, runs);
  return 0;
}
