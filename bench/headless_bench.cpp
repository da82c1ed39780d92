// Headless speed: the whole process `shelfshot --headless --fixed-dt 0.0166667 --frames N`
// (36,000 frames, ten minutes of game time) playing the booth by script (a turn every 3 s: ready,
// aim, fire; the respawn every fourth), a fresh save and the device clock, timed from the spawn
// to the exit; the figure is game time over wall time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Bench.h"
#include "Reference.h"
#include "ShotScript.h"

SHELF_BENCH(headless, "headless booth, 36000 frames with shooting [--frames N] [--game PATH]: times real time") {
  namespace b = shelf::bench;
  namespace fs = std::filesystem;
  const int frames = std::max(600, b::intArg(args, "--frames", 36000));
  std::error_code ec;
  const std::string game =
      b::stringArg(args, "--game", (fs::read_symlink("/proc/self/exe", ec).parent_path() / "shelfshot").string());
  char tmpl[] = "/tmp/shelfshot-headless-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  const std::string settings = b::prepareReturningPlayer(dir.string());
  const fs::path script = dir / "play.txt";
  const int turns = int(frames / 180);
  b::writeShotScript(script, turns);
  long peakKb = 0;
  unsetenv("SDL_AUDIODRIVER");
  const double ms = b::timeProcessMs(
      {game, "--headless", "--data-dir", dir.string(), "--settings", settings, "--clock", "device", "--locale", "ja",
       "--fixed-dt", "0.0166667", "--frames", std::to_string(frames), "--script", script.string()},
      &peakKb);
  fs::remove_all(dir, ec);
  if (ms < 0) {
    std::fprintf(stderr, "headless: the run failed\n");
    return 1;
  }
  const double gameSeconds = frames * 0.0166667;
  std::printf("headless: %d frames (%.0f s of game time, %d turns) in %.2f s\n", frames, gameSeconds, turns,
              ms / 1000.0);
  std::printf("headless frames=%d wall_s=%.2f times_real_time=%.0f frame_us=%.1f peak_mb=%.1f\n", frames, ms / 1000.0,
              gameSeconds * 1000.0 / ms, ms * 1000.0 / frames, peakKb / 1024.0);
  return 0;
}
