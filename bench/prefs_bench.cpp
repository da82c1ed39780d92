// The preference store's save: the game saves on the main thread right after a purchase or a
// prize award, so one save must fit in a frame without a hitch. Measures a save of 1 and of 30
// pending keys (WAL, synchronous FULL: each save waits for the disk) on a real file.
#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Bench.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// Keys the game writes: the record's own and the per-prize win counters.
const char* const kKeys[] = {"PlayerPoint",    "PlayerEXP",    "PlayerLevel",       "FullRecoveryTime", "ShotMode",
                             "NormalGunLevel", "ShotGunLevel", "DoubleChanceLevel", "IsCheckTerms",     "BoostEndTime"};

}  // namespace

SHELF_BENCH(prefs, "preference store save of 1 and of 30 pending keys on a real file [DIR] [REPS]") {
  using namespace shelf;
  // A temp dir beside the working directory by default: /tmp is often in memory, where a
  // synchronous save would look faster than on the player's disk.
  const std::filesystem::path parent =
      args.size() > 0 ? std::filesystem::path(args[0]) : std::filesystem::current_path();
  const int reps = args.size() > 1 ? std::max(10, std::stoi(args[1])) : 400;
  std::string pattern = (parent / "prefs-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    fmt::print(stderr, "prefs: cannot make a directory under {}\n", parent.string());
    return 1;
  }
  const std::filesystem::path dir = pattern;

  using Clock = std::chrono::steady_clock;
  std::vector<double> save1;
  std::vector<double> save30;
  bool failed = false;
  {
    auto store = PrefsStore::open(dir);
    if (!store->isPersistent()) {
      fmt::print(stderr, "prefs: cannot open a store in {}\n", dir.string());
      return 1;
    }
    // A store the size of a long-played save: every key and 24 prize counters.
    for (const char* k : kKeys) store->setInt(k, 1);
    for (int n = 0; n < 24; ++n) store->setInt(fmt::format("NumberOfGoodsWon{}", n), n);
    store->setFloat("SEVolume", 0.8f);
    store->setFloat("BGMVolume", 0.6f);
    failed |= !store->save();

    auto timedSave = [&](std::vector<double>& into) {
      const auto t0 = Clock::now();
      failed |= !store->save();
      into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    };
    for (int i = 0; i < reps; ++i) {
      // One key, as after a purchase.
      store->setInt("PlayerPoint", 1000 + i);
      timedSave(save1);
      // Thirty keys, as after a long session without a save of its own.
      for (int k = 0; k < 30; ++k) {
        if (k < 24) {
          store->setInt(fmt::format("NumberOfGoodsWon{}", k), i + k);
        } else {
          store->setInt(kKeys[k - 24], i);
        }
      }
      timedSave(save30);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (failed) {
    fmt::print(stderr, "prefs: a save failed\n");
    return 1;
  }

  std::vector<double> all = save1;
  all.insert(all.end(), save30.begin(), save30.end());
  fmt::print("prefs: {} saves of 1 key and {} of 30 keys in {}\n", save1.size(), save30.size(), parent.string());
  fmt::print("prefs: save1 p50={:.0f} p99={:.0f} max={:.0f} us; save30 p50={:.0f} p99={:.0f} max={:.0f} us\n",
             bench::percentile(save1, 0.5), bench::percentile(save1, 0.99), bench::percentile(save1, 1.0),
             bench::percentile(save30, 0.5), bench::percentile(save30, 0.99), bench::percentile(save30, 1.0));
  fmt::print("prefs save1_us_median={:.0f} save30_us_median={:.0f} save_us_p99={:.0f}\n", bench::percentile(save1, 0.5),
             bench::percentile(save30, 0.5), bench::percentile(all, 0.99));
  return 0;
}
