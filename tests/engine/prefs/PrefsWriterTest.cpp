// The store's writer thread: a save hands its writes off and returns, the writer commits them,
// and what it finds (committed, failed) reaches the main thread.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/data/TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf {
namespace {

using test::TempDir;

// The int committed under `key`, read through `db`, another connection (as another process).
std::optional<int> committedThrough(sqlite3* db, const char* key) {
  sqlite3_stmt* st = nullptr;
  std::optional<int> out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
  }
  sqlite3_finalize(st);
  return out;
}

// Calls `frame` (what the game does once a frame) until `done`, for at most a generous while.
bool framesUntil(const std::function<void()>& frame, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct SavedHookCalls {
  int count = 0;
  bool offMainThread = false;
  SavedHookCalls() {
    const std::thread::id main = std::this_thread::get_id();
    PrefsStore::setSavedHook([this, main] {
      ++count;
      offMainThread |= std::this_thread::get_id() != main;
    });
  }
  ~SavedHookCalls() { PrefsStore::setSavedHook({}); }
};

// With another connection holding the file's write lock nothing can reach the disk, so a save
// that returns at once has handed its writes off; the writer's failure then shows on the main
// thread, and the retry commits them once the lock is gone.
TEST(PrefsWriter, ASaveReturnsBeforeTheDiskAndTheWritersFailureAndRetryReachTheMainThread) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  auto store = PrefsStore::open(dir.path());
  store->setRetryInterval(0.0);
  store->setInt("PlayerPoint", 100);
  ASSERT_TRUE(store->save());
  ASSERT_TRUE(store->flush());
  SavedHookCalls hook;

  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &locker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->setInt("PlayerPoint", 700);
  store->setInt("PlayerLevel", 3);
  EXPECT_TRUE(store->save()) << "nothing is known to fail yet";
  EXPECT_EQ(store->getInt("PlayerPoint", 0), 700) << "reads see the write at once";
  EXPECT_EQ(committedThrough(locker, "PlayerPoint"), 100);

  auto frame = [&] { store->retryIfFailing(); };
  ASSERT_TRUE(framesUntil(frame, [&] { return !store->saveProblem().empty(); })) << "the failure is reported";
  EXPECT_NE(store->saveProblem().find("database is locked"), std::string::npos) << store->saveProblem();
  EXPECT_TRUE(store->hasUnwritten());
  EXPECT_FALSE(store->hasPending()) << "the writer keeps what failed";
  EXPECT_EQ(store->getInt("PlayerPoint", 0), 700) << "a failed commit changes no read";
  EXPECT_EQ(hook.count, 0);

  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  ASSERT_TRUE(framesUntil(frame, [&] { return store->saveProblem().empty() && !store->hasUnwritten(); }))
      << store->saveProblem();
  EXPECT_GE(hook.count, 1);
  EXPECT_FALSE(hook.offMainThread) << "the saved hook runs on the main thread";
  auto reopened = PrefsStore::open(dir.path());
  EXPECT_EQ(reopened->getInt("PlayerPoint", 0), 700);
  EXPECT_EQ(reopened->getInt("PlayerLevel", 0), 3);
}

// Saves faster than the disk queue up and become fewer transactions; close waits for the last
// one, and a save after it commits at once.
TEST(PrefsWriter, CloseWaitsForTheWriterAndEverySaveLandsInOrder) {
  TempDir dir;
  auto store = PrefsStore::open(dir.path());
  SavedHookCalls hook;
  for (int i = 0; i < 200; ++i) {
    store->setInt("PlayerPoint", i);
    store->setInt(fmt::format("NumberOfGoodsWon{}", i % 7), i);
    if (i % 3 == 0) store->deleteKey("BoostEndTime");
    else store->setInt("BoostEndTime", i);
    store->save();
  }
  store->close();
  EXPECT_FALSE(store->hasUnwritten());
  EXPECT_GE(hook.count, 1);
  {
    auto disk = PrefsStore::open(dir.path());
    EXPECT_EQ(disk->getInt("PlayerPoint", -1), 199);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(disk->getInt(fmt::format("NumberOfGoodsWon{}", n), -1), 199 - (199 - n) % 7);
    EXPECT_EQ(disk->getInt("BoostEndTime", -1), 199) << "the last of a key's writes wins";
  }
  store->setInt("PlayerPoint", 5000);
  store->deleteKey("BoostEndTime");
  EXPECT_TRUE(store->save());
  auto disk = PrefsStore::open(dir.path());
  EXPECT_EQ(disk->getInt("PlayerPoint", -1), 5000);
  EXPECT_FALSE(disk->hasKey("BoostEndTime"));
}

}  // namespace
}  // namespace shelf
