// Headless speed: the whole process `shelfshot --headless --fixed-dt 0.0166667 --frames N --seed 5`
// (36,000 frames, ten minutes of game time), timed from the spawn to the exit; the figure is game
// time over wall time. The booth is played by script as a returning player at the top level (every
// prize kind on the shelves, the largest gun capacity) would: turn after turn the gun is readied,
// aimed by dragging onto the next shelf slot and fired on the release; every fourth turn the
// rewarded advert refills an empty gun and the respawn restocks the shelves. The slots come from a
// dump of an untimed first run of the same booth (same seed); the aim follows the drag sensitivity.
// The shots fired (from the run's log) and the prizes won (from its save) are printed beside it; a run
// that fires no shot fails, since an idle booth is no measure of play.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Bench.h"
#include "Reference.h"
#include "engine/core/Math.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// The aiming view as the gun is readied: the eye's place and the drag sensitivity (the default
// setting, degrees per reference pixel).
constexpr float kEyeX = 0.0f, kEyeY = 4.0f, kEyeZ = 7.0f;
constexpr float kDegreesPerPixel = 0.1f;
// Aim this far above a prize's base: about the middle of most prizes.
constexpr float kAimAbove = 0.16f;
constexpr int kTopLevel = 50;

std::vector<std::string> gameCommand(const std::string& game, const fs::path& dir, const std::string& settings,
                                     const fs::path& script, const std::string& seed) {
  return {game,       "--headless", "--data-dir", dir.string(), "--settings", settings, "--clock",  "device",
          "--locale", "ja",         "--fixed-dt", "0.0166667",  "--seed",     seed,     "--script", script.string()};
}

// The prizes' bases on the shelves at the start, row by row from the bottom, left to right.
std::vector<shelf::Vec3> shelfSlots(const fs::path& dumpFile) {
  std::vector<shelf::Vec3> slots;
  std::ifstream in(dumpFile);
  const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  if (dump.is_discarded()) return slots;
  for (const auto& o : dump.value("objects", nlohmann::json::array())) {
    if (o.value("tag", "") != "Goods" || !o.contains("position")) continue;
    const auto& p = o["position"];
    slots.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  std::sort(slots.begin(), slots.end(), [](const shelf::Vec3& a, const shelf::Vec3& b) {
    if (std::abs(a.y - b.y) > 0.05f) return a.y < b.y;
    return a.x < b.x;
  });
  return slots;
}

// Ten minutes of play (see the top of this file) as a script.
void writePlayScript(const fs::path& file, const std::vector<shelf::Vec3>& slots, double seconds) {
  std::ofstream out(file);
  out << "# turns of ready, aim, fire; every fourth the advert refill and the respawn\nwait 0.5\n";
  double t = 0.5;
  size_t next = 0;
  for (int turn = 0; t < seconds; ++turn) {
    if (turn % 4 == 3) {
      // An empty gun's tap brought up the advert offer: yes, let it play, close it, take the
      // bullets. With bullets left these presses land on the bare booth and do nothing.
      out << "press 1180 400\nrelease\nwait 2.5\npress 1830 990\nrelease\nwait 0.5\npress 960 420\nrelease\n"
             "wait 0.5\ntap respawnButton\nwait 2.9\n";
      t += 6.4;
      continue;
    }
    const shelf::Vec3& s = slots[next++ % slots.size()];
    const float dx = s.x - kEyeX, dy = s.y + kAimAbove - kEyeY, dz = s.z - kEyeZ;
    const float pitch = -glm::degrees(std::asin(dy / std::sqrt(dx * dx + dy * dy + dz * dz)));
    const float yaw = glm::degrees(std::atan2(dx, dz));
    char drag[96];
    std::snprintf(drag, sizeof drag, "drag 900 600 %.1f %.1f 0.3\n", 900.0f + yaw / kDegreesPerPixel,
                  600.0f - pitch / kDegreesPerPixel);
    out << "tap bulletButton\nwait 1.5\npress 900 600\n" << drag << "release\nwait 1.2\n";
    t += 3.0;
  }
}

int countLines(const fs::path& log, const char* text) {
  std::ifstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

// Prizes won, by the save's per-prize counters.
int prizesWon(const fs::path& dir) {
  int n = 0;
  for (const auto& e : shelf::PrefsStore::open(dir)->entries())
    if (e.key.rfind("NumberOfGoodsWon", 0) == 0 && e.type == shelf::PrefsStore::Type::Int) n += std::get<int>(e.value);
  return n;
}

}  // namespace

SHELF_BENCH(headless,
            "headless booth, 36000 frames with shooting [--frames N] [--seed N] [--game PATH]: times real time") {
  namespace b = shelf::bench;
  const int frames = std::max(600, b::intArg(args, "--frames", 36000));
  const std::string seed = std::to_string(b::intArg(args, "--seed", 5));
  std::error_code ec;
  const std::string game =
      b::stringArg(args, "--game", (fs::read_symlink("/proc/self/exe", ec).parent_path() / "shelfshot").string());
  const std::string tmpl = b::makeTempDir("shelfshot-headless");
  if (tmpl.empty()) return 1;
  const fs::path work = tmpl;
  const fs::path dir = work / "save";
  fs::create_directories(dir);
  const std::string settings = b::prepareReturningPlayer(dir.string());
  {
    auto prefs = shelf::PrefsStore::open(dir.string());
    prefs->setInt("PlayerLevel", kTopLevel);
    // Answered long ago: otherwise the review request stands over the booth and takes every tap.
    prefs->setInt("ReviewRequestAnswered", 1);
    prefs->save();
  }
  std::ofstream(settings, std::ios::app) << "[ads.a]\nrewarded_seconds = 2.0\n";
  unsetenv("SDL_AUDIODRIVER");

  // Where the prizes stand, from a first run on a copy of the save.
  const fs::path probeDir = work / "probe";
  fs::copy(dir, probeDir, fs::copy_options::recursive, ec);
  const fs::path probe = work / "probe.txt";
  std::ofstream(probe) << "wait 0.5\ndump " << (work / "start.json").string() << "\nquit\n";
  const double probeMs = b::timeProcessMs(gameCommand(game, probeDir, settings, probe, seed));
  const std::vector<shelf::Vec3> slots = shelfSlots(work / "start.json");
  if (probeMs < 0 || slots.empty()) {
    std::fprintf(stderr, "headless: the first run found no prizes on the shelves\n");
    fs::remove_all(work, ec);
    return 1;
  }

  const fs::path script = work / "play.txt";
  const double gameSeconds = frames * 0.0166667;
  writePlayScript(script, slots, gameSeconds);
  const fs::path log = work / "game.log";
  auto argv = gameCommand(game, dir, settings, script, seed);
  for (const std::string& a : {std::string("--frames"), std::to_string(frames), std::string("--log"), log.string()})
    argv.push_back(a);
  long peakKb = 0;
  const double ms = b::timeProcessMs(argv, &peakKb);
  const int shots = countLines(log, "弾を発射します");
  const int won = prizesWon(dir);
  fs::remove_all(work, ec);
  if (ms < 0) {
    std::fprintf(stderr, "headless: the run failed\n");
    return 1;
  }
  // An idle booth runs several times faster than a played one: that figure would say nothing.
  if (shots == 0) {
    std::fprintf(stderr, "headless: the script fired no shot (something stands over the booth)\n");
    return 1;
  }
  std::printf("headless: %d frames (%.0f s of game time, %d shots fired, %d prizes won) in %.2f s\n", frames,
              gameSeconds, shots, won, ms / 1000.0);
  std::printf("headless frames=%d wall_s=%.2f times_real_time=%.0f frame_us=%.1f shots=%d won=%d peak_mb=%.1f\n",
              frames, ms / 1000.0, gameSeconds * 1000.0 / ms, ms * 1000.0 / frames, shots, won, peakKb / 1024.0);
  return 0;
}
