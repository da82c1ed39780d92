// The preference store's save: the game saves on the main thread right after a purchase or a
// prize award, and the store's writer thread commits it (WAL, synchronous FULL). Measures what a
// save of 1 and of 30 pending keys costs the main thread, and how long until it is on disk, on a
// real file with the disk quiet and with another writer keeping it busy (fsync after each 8 MB);
// then kills a process 100 ms after its save and checks that the save is on disk.
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// Keys the game writes: the record's own and the per-prize win counters.
const char* const kKeys[] = {"PlayerPoint",    "PlayerEXP",    "PlayerLevel",       "FullRecoveryTime", "ShotMode",
                             "NormalGunLevel", "ShotGunLevel", "DoubleChanceLevel", "IsCheckTerms",     "BoostEndTime"};

double microsSince(BenchClock::time_point t0) {
  return std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count();
}

// Another program writing to the same disk: 8 MB, fsync, again, until stopped.
class BusyDisk {
 public:
  explicit BusyDisk(const std::filesystem::path& file) : m_file(file) {
    m_thread = std::thread([this] {
      const std::vector<char> block(1 << 20, 'x');
      const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return;
      while (!m_stop) {
        if (lseek(fd, 0, SEEK_SET) < 0) break;
        for (int i = 0; i < 8 && !m_stop; ++i)
          if (write(fd, block.data(), block.size()) < 0) break;
        fsync(fd);
        ++m_flushes;
      }
      ::close(fd);
    });
  }
  ~BusyDisk() {
    m_stop = true;
    m_thread.join();
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
  }
  int flushes() const { return m_flushes; }

 private:
  std::filesystem::path m_file;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_flushes{0};
  std::thread m_thread;
};

struct SaveTimes {
  std::vector<double> save1, save30, disk;  // main-thread cost of save(); save() to on disk
};

bool timeSaves(const std::filesystem::path& dir, int reps, SaveTimes& t) {
  using namespace shelf;
  auto store = PrefsStore::open(dir);
  if (!store->isPersistent()) return false;
  // A store the size of a long-played save: every key and 24 prize counters.
  for (const char* k : kKeys) store->setInt(k, 1);
  for (int n = 0; n < 24; ++n) store->setInt(fmt::format("NumberOfGoodsWon{}", n), n);
  store->setFloat("SEVolume", 0.8f);
  store->setFloat("BGMVolume", 0.6f);
  bool ok = store->save() && store->flush();
  auto timedSave = [&](std::vector<double>& into) {
    const auto t0 = BenchClock::now();
    ok &= store->save();
    into.push_back(microsSince(t0));
    ok &= store->flush();
    t.disk.push_back(microsSince(t0));
  };
  for (int i = 0; i < reps; ++i) {
    // One key, as after a purchase.
    store->setInt("PlayerPoint", 1000 + i);
    timedSave(t.save1);
    // Thirty keys, as after a long session without a save of its own.
    for (int k = 0; k < 30; ++k) {
      if (k < 24) store->setInt(fmt::format("NumberOfGoodsWon{}", k), i + k);
      else store->setInt(kKeys[k - 24], i);
    }
    timedSave(t.save30);
  }
  store->close();
  return ok;
}

// A child saves and says so; 100 ms later it is killed. Returns the kills whose save is missing.
int killsThatLoseASave(const std::filesystem::path& dir, int kills) {
  using namespace shelf;
  int lost = 0;
  for (int k = 1; k <= kills; ++k) {
    int ready[2];
    if (pipe(ready) != 0) return kills;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      auto store = PrefsStore::open(dir);
      store->setInt("PlayerPoint", k);
      store->setInt("PlayerEXP", 2 * k);
      store->save();
      const char said = 'y';
      if (write(ready[1], &said, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(ready[1]);
    char said = 0;
    const bool heard = read(ready[0], &said, 1) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGKILL);
    int ws = 0;
    waitpid(child, &ws, 0);
    auto store = PrefsStore::open(dir);
    if (!heard || store->getInt("PlayerPoint", 0) != k || store->getInt("PlayerEXP", 0) != 2 * k) ++lost;
  }
  return lost;
}

}  // namespace

SHELF_BENCH(prefs, "preference store save: main-thread cost and time to disk, quiet and busy disk, kills [DIR] [REPS] [KILLS]") {
  using namespace shelf;
  // A temp dir beside the working directory by default: /tmp is often in memory, where a
  // synchronous commit would look faster than on the player's disk.
  const std::filesystem::path parent =
      args.size() > 0 ? std::filesystem::path(args[0]) : std::filesystem::current_path();
  const int reps = args.size() > 1 ? std::max(10, std::stoi(args[1])) : 400;
  const int kills = args.size() > 2 ? std::max(1, std::stoi(args[2])) : 20;
  std::string pattern = (parent / "prefs-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    fmt::print(stderr, "prefs: cannot make a directory under {}\n", parent.string());
    return 1;
  }
  const std::filesystem::path dir = pattern;

  SaveTimes quiet, busy;
  int quietLost = 0, busyLost = 0, busyFlushes = 0;
  bool ok = timeSaves(dir / "quiet", reps, quiet);
  quietLost = killsThatLoseASave(dir / "kill-quiet", kills);
  {
    BusyDisk disk(dir / "busy.bin");
    ok &= timeSaves(dir / "busy", reps, busy);
    busyLost = killsThatLoseASave(dir / "kill-busy", kills);
    busyFlushes = disk.flushes();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (!ok) {
    fmt::print(stderr, "prefs: a save failed\n");
    return 1;
  }

  auto report = [&](const char* name, const SaveTimes& t) {
    std::vector<double> all = t.save1;
    all.insert(all.end(), t.save30.begin(), t.save30.end());
    fmt::print(
        "prefs: {} disk: main thread save1 p50={:.1f} p99={:.1f} us, save30 p50={:.1f} p99={:.1f} us, all p99={:.1f} "
        "max={:.1f} us; save to disk p50={:.0f} p99={:.0f} max={:.0f} us\n",
        name, bench::percentile(t.save1, 0.5), bench::percentile(t.save1, 0.99), bench::percentile(t.save30, 0.5),
        bench::percentile(t.save30, 0.99), bench::percentile(all, 0.99), bench::percentile(all, 1.0),
        bench::percentile(t.disk, 0.5), bench::percentile(t.disk, 0.99), bench::percentile(t.disk, 1.0));
    return bench::percentile(all, 0.99);
  };
  fmt::print("prefs: {} saves of 1 key and {} of 30 keys each, quiet and busy, in {}\n", quiet.save1.size(),
             quiet.save30.size(), parent.string());
  const double quietP99 = report("quiet", quiet);
  const double busyP99 = report("busy", busy);
  fmt::print("prefs: busy disk flushed 8 MB {} times meanwhile\n", busyFlushes);
  fmt::print("prefs: killed 100 ms after a save: {} of {} lost it (quiet), {} of {} (busy)\n", quietLost, kills,
             busyLost, kills);
  fmt::print(
      "prefs main_us_p99_quiet={:.1f} main_us_p99_busy={:.1f} target_us=500 ratio_busy={:.4f} disk_us_p99_busy={:.0f} "
      "kill_lost_quiet={} kill_lost_busy={}\n",
      quietP99, busyP99, busyP99 / 500.0, bench::percentile(busy.disk, 0.99), quietLost, busyLost);
  return quietLost + busyLost > 0 ? 2 : 0;
}
