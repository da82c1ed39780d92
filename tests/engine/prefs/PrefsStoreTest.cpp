/*
 * Checks that the preference store keeps typed values in a SQLite file and loses as little as
 * possible when things go wrong. Writes wait in memory, where reads already see them, until a save
 * hands them to a writer thread; flush waits for that thread and tells whether the writing worked.
 * Most tests therefore save, flush or close the store, then open the directory again and compare.
 * The helpers build the bad situations: a child process killed after its work, a second connection
 * that alters or locks the file, and bytes overwritten on disk.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

using test::TempDir;

// Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty string, so
// callers that depend on the file check separately that it exists.
std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size test has to come first: with a tail longer than s the unsigned subtraction would wrap
// round.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The moved-aside database files; their WAL and shared-memory files travel with them.
std::vector<std::filesystem::path> damagedFiles(const TempDir& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.find(".damaged-") != std::string::npos && !endsWith(name, "-wal") && !endsWith(name, "-shm"))
      out.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting gives the callers a stable list to index.
  std::sort(out.begin(), out.end());
  return out;
}

// Runs SQL on the file through a separate connection, as another process would.
void sql(const std::filesystem::path& file, const char* text) {
  // Opening creates the file when there is none, which is how the damage cases below make a
  // foreign database from nothing. The connection is closed again before returning, so it holds no
  // lock on the store under test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST(PrefsStore, EachKeyKeepsItsTypeAndReadsSeePendingWrites) {
  TempDir dir;
  auto store = PrefsStore::open(dir.path());
  ASSERT_TRUE(store->isPersistent());
  EXPECT_EQ(store->getInt("PlayerLevel", 1), 1);
  store->setInt("PlayerLevel", 7);
  store->setFloat("SEVolume", 0.25f);
  EXPECT_EQ(store->getInt("PlayerLevel", 1), 7);
  EXPECT_FLOAT_EQ(store->getFloat("SEVolume", 1.0f), 0.25f);
  // The other type reads as missing, as on the phone platform's store.
  EXPECT_FLOAT_EQ(store->getFloat("PlayerLevel", -1.0f), -1.0f);
  EXPECT_EQ(store->getInt("SEVolume", -1), -1);
  EXPECT_TRUE(store->hasKey("SEVolume"));
  // Setting the other type replaces the value and its type.
  store->setFloat("PlayerLevel", 2.5f);
  EXPECT_EQ(store->getInt("PlayerLevel", 1), 1);
  EXPECT_TRUE(store->save());
  // Closing the first store makes the reads below come from the file and not from its memory.
  store.reset();

  auto again = PrefsStore::open(dir.path());
  EXPECT_FLOAT_EQ(again->getFloat("PlayerLevel", 0.0f), 2.5f);
  // The int written first is gone and 2.5 is not truncated to 2: the float reads as missing and
  // the default 1 comes back.
  EXPECT_EQ(again->getInt("PlayerLevel", 1), 1);
  EXPECT_FLOAT_EQ(again->getFloat("SEVolume", 1.0f), 0.25f);
}

TEST(PrefsStore, ValuesRoundTripExactlyThroughTheFile) {
  TempDir dir;
  // Extremes of both types, a fraction that has no short decimal form, a float below the normal
  // range, infinity and negative zero. The last key holds a quote and SQL text, so it survives
  // only if keys reach SQLite as data and not as part of a statement.
  const std::pair<const char*, PrefsStore::Value> values[] = {
      {"min", INT32_MIN},     {"max", INT32_MAX},        {"zero", 0},
      {"third", 1.0f / 3.0f}, {"tiny", 1e-38f},          {"inf", INFINITY},
      {"negZero", -0.0f},     {"NumberOfGoodsWon10", 3}, {"キー'; DROP TABLE prefs; --", 9},
  };
  {
    auto store = PrefsStore::open(dir.path());
    for (const auto& [k, v] : values) {
      if (const int* i = std::get_if<int>(&v)) {
        store->setInt(k, *i);
      } else {
        store->setFloat(k, std::get<float>(v));
      }
    }
    ASSERT_TRUE(store->save());
  }
  auto store = PrefsStore::open(dir.path());
  for (const auto& [k, v] : values) {
    if (const int* i = std::get_if<int>(&v)) {
      // The default 12345 is none of the stored values, so a lost key cannot pass for a stored
      // one.
      EXPECT_EQ(store->getInt(k, 12345), *i) << k;
    } else {
      const float got = store->getFloat(k, 12345.0f);
      // Negative zero compares equal to zero, so the sign needs its own check.
      EXPECT_EQ(std::signbit(got), std::signbit(std::get<float>(v))) << k;
      EXPECT_EQ(got, std::get<float>(v)) << k;
    }
  }
  EXPECT_EQ(store->entries().size(), std::size(values));
  // NumberOfGoodsWon10 is stored and NumberOfGoodsWon1 is not: a key has to match whole, not by
  // its beginning.
  EXPECT_EQ(store->getInt("NumberOfGoodsWon1", 0), 0);
}

TEST(PrefsStore, DeleteAndEntriesIncludePendingWrites) {
  auto store = PrefsStore::inMemory();
  store->setInt("b", 2);
  store->setFloat("a", 0.5f);
  store->setInt("c", 3);
  ASSERT_TRUE(store->save());
  // From here a, b and c are saved while the delete of c and the new d are pending. The listing
  // has to merge the two: three saved keys, less c, plus d, gives a, b, d in key order.
  store->deleteKey("c");
  store->setInt("d", 4);
  EXPECT_FALSE(store->hasKey("c"));
  EXPECT_EQ(store->getInt("c", -1), -1);
  const auto entries = store->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].type, PrefsStore::Type::Float);
  EXPECT_FLOAT_EQ(std::get<float>(entries[0].value), 0.5f);
  EXPECT_EQ(entries[1].key, "b");
  EXPECT_EQ(entries[1].type, PrefsStore::Type::Int);
  EXPECT_EQ(entries[2].key, "d");
  EXPECT_TRUE(store->save());
  EXPECT_FALSE(store->hasPending());
  EXPECT_FALSE(store->hasKey("c"));
}

TEST(PrefsStore, DeleteIsDurableAfterSave) {
  TempDir dir;
  {
    auto store = PrefsStore::open(dir.path());
    store->setInt("BoostEndTime", 100);
    store->setInt("keep", 1);
    ASSERT_TRUE(store->save());
    // The key was committed by the save before, so this delete has to remove a row from the file
    // and not merely cancel a pending write.
    store->deleteKey("BoostEndTime");
    ASSERT_TRUE(store->save());
  }
  auto store = PrefsStore::open(dir.path());
  EXPECT_FALSE(store->hasKey("BoostEndTime"));
  EXPECT_EQ(store->getInt("keep", 0), 1);
}

// Runs `work` on the store in `dir` in a child process, then kills the child with SIGKILL once
// the work is done; `work` says whether its saves succeeded.
void workThenDie(const TempDir& dir, const std::function<bool(PrefsStore&)>& work) {
  // The child reports through this pipe when its work is done. The parent's read blocks until
  // then, so the kill cannot land in the middle of a save.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The store is opened after the fork because a SQLite connection must not be carried from a
    // parent into its child.
    auto store = PrefsStore::open(dir.path());
    const char status = work(*store) ? 'y' : 'n';
    if (write(ready[1], &status, 1) != 1) _exit(2);
    // The child never leaves this loop, so the store's destructor does not run and nothing gets
    // the tidy close that a normal exit would give it.
    for (;;) pause();
  }
  // With the parent's copy of the writing end closed, a child that dies before reporting ends the
  // read with 0 bytes instead of leaving it blocked.
  close(ready[1]);
  char status = 0;
  ASSERT_EQ(read(ready[0], &status, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int ws = 0;
  ASSERT_EQ(waitpid(child, &ws, 0), child);
  // Proves that the child ended by the signal and not by an exit of its own.
  ASSERT_TRUE(WIFSIGNALED(ws));
  ASSERT_EQ(status, 'y');
}

TEST(PrefsStore, SavedWritesSurviveSigkillAndUnsavedOnesDoNot) {
  TempDir dir;
  // An ASSERT inside the helper returns from the helper alone; this wrapper stops the test as
  // well, so the checks below do not run on a directory whose child failed.
  ASSERT_NO_FATAL_FAILURE(workThenDie(dir, [](PrefsStore& store) {
    store.setInt("PlayerPoint", 500);
    store.setFloat("SEVolume", 0.5f);
    const bool ok1 = store.save();
    store.setInt("PlayerLevel", 3);
    const bool ok2 = store.save();
    store.setInt("IsCheckTerms", 1);  // written without a save
    store.setInt("PlayerPoint", 999);
    store.deleteKey("PlayerLevel");
    // The flush makes sure that the writer thread has committed both saves before the child
    // reports and is killed.
    return ok1 && ok2 && store.flush();
  }));

  auto store = PrefsStore::open(dir.path());
  // The last saved value is 500; the 999 set afterwards was never saved. For the same reason
  // PlayerLevel is still 3 below, although the child had deleted it.
  EXPECT_EQ(store->getInt("PlayerPoint", 0), 500);
  EXPECT_FLOAT_EQ(store->getFloat("SEVolume", 1.0f), 0.5f);
  EXPECT_EQ(store->getInt("PlayerLevel", 1), 3);
  EXPECT_FALSE(store->hasKey("IsCheckTerms"));
  // Types survive the crash too: the float does not read as an int, nor the int as a float.
  EXPECT_EQ(store->getInt("SEVolume", -1), -1);
  EXPECT_FLOAT_EQ(store->getFloat("PlayerPoint", -1.0f), -1.0f);
  EXPECT_TRUE(damagedFiles(dir).empty());
}

TEST(PrefsStore, DamagedFilesAreMovedAsideReportedAndTheStoreStartsWithWhatCanStillBeRead) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    // Words the error line has to contain. Null marks the one case in which some keys can still be
    // read, and the checks below branch on that.
    const char* reason;
  };
  const Case cases[] = {
      {"not a database",
       [](const std::filesystem::path& f) {
         std::ofstream(f, std::ios::binary) << "PlayerLevel=12\n" << std::string(5000, 'x');
       },
       "file is not a database"},
      {"another program's database",
       [](const std::filesystem::path& f) { sql(f, "CREATE TABLE scores (name TEXT, score INTEGER)"); },
       "not a preference store (no prefs table)"},
      {"wrong schema", [](const std::filesystem::path& f) { sql(f, "CREATE TABLE prefs (key TEXT, value REAL)"); },
       "wrong schema of the prefs table"},
      {"zero bytes (a save that lost everything)", [](const std::filesystem::path& f) { std::ofstream{f}; },
       "the file is empty, 0 bytes"},
      {"corrupt page",
       [](const std::filesystem::path& f) {
         {
           // The store lives in its own block so that it is closed before the bytes of its file
           // are overwritten. Each key carries its number as its value, which lets the salvaged
           // keys be checked one by one.
           auto store = PrefsStore::open(f.parent_path());
           for (int i = 0; i < 2000; ++i) store->setInt(fmt::format("NumberOfGoodsWon{}", i), i);
           ASSERT_TRUE(store->save());
         }
         // Opening for both reading and writing keeps the content; output alone would truncate the
         // file.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         // With pages of 4096 bytes this is offset 12388, in the fourth page. The 3000 bytes of
         // junk end at 15388, short of the next page at 16384, so a single page is ruined.
         io.seekp(4096 * 3 + 100);
         const std::string junk(3000, '\x5a');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    c.damage(file);
    // Taken before the store sees the file, to compare with the copy that is moved aside.
    const std::string before = readBytes(file);
    ASSERT_TRUE(std::filesystem::exists(file));

    LogCapture log;
    auto store = PrefsStore::open(dir.path());
    ASSERT_TRUE(store->isPersistent());
    // A bad page costs the keys on it; those the scans from either end still reach are kept,
    // with their values, and saved into the fresh file.
    const auto kept = store->entries();
    const bool keepsSome = c.reason == nullptr;
    if (keepsSome) {
      // Some keys must be lost and more than half must be kept, which shows that the salvage
      // neither gives up at the bad page nor skips the damage unnoticed.
      EXPECT_GT(kept.size(), 1000u);
      EXPECT_LT(kept.size(), 2000u);
      for (const auto& e : kept) {
        EXPECT_EQ(e.key, fmt::format("NumberOfGoodsWon{}", std::get<int>(e.value)));
      }
      // The salvage is saved through the writer thread: wait for it before reading the file.
      EXPECT_TRUE(store->flush());
      EXPECT_EQ(PrefsStore::open(dir.path())->entries().size(), kept.size()) << "kept in the fresh file";
    } else {
      EXPECT_TRUE(kept.empty());
    }
    EXPECT_NE(store->damage().find(fmt::format("({} keys kept)", kept.size())), std::string::npos) << store->damage();

    const auto moved = damagedFiles(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), before);  // kept byte for byte, never deleted
    const std::string name = moved[0].filename().string();
    EXPECT_EQ(name.rfind("prefs.sqlite3.damaged-", 0), 0u) << name;
    const std::string expectedStart = fmt::format("PrefsStore: the store {} is damaged (", file.string());
    // The reason stands between the fixed start and this end. The two are matched separately, and
    // the reason is checked only in the cases that name one.
    const std::string expectedEnd =
        keepsSome ? fmt::format("); moved it to {} and starting with the {} keys that could still be read from it",
                                moved[0].string(), kept.size())
                  : fmt::format("); moved it to {} and starting empty", moved[0].string());
    bool reported = false;
    for (const auto& line : log.lines()) {
      if (line.level != LogLevel::Error) continue;
      if (line.text.rfind(expectedStart, 0) == 0 && line.text.size() >= expectedEnd.size() &&
          line.text.compare(line.text.size() - expectedEnd.size(), expectedEnd.size(), expectedEnd) == 0) {
        reported = true;
        if (c.reason) {
          EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
        }
      }
    }
    EXPECT_TRUE(reported) << fmt::format("{}", fmt::join(log.texts(), "\n"));

    // The fresh file has to work as an ordinary store: this value is saved, the store closed, and
    // the value read back through a new one.
    store->setInt("PlayerLevel", 2);
    EXPECT_TRUE(store->save());
    store.reset();
    EXPECT_EQ(PrefsStore::open(dir.path())->getInt("PlayerLevel", 1), 2);
  }
}

// Saves in a child that is then killed, so its write-ahead log is left behind as after a crash.
void saveThenDie(const TempDir& dir) {
  workThenDie(dir, [](PrefsStore& store) {
    store.setInt("PlayerPoint", 500);
    const bool ok1 = store.save() && store.flush();  // two commits, so the second can be torn alone
    // This value is in the second commit alone. Losing that commit brings PlayerLevel back to its
    // default 1 and leaves PlayerPoint at 500.
    store.setInt("PlayerLevel", 7);
    const bool ok2 = store.save();
    return ok1 && ok2 && store.flush();
  });
}

TEST(PrefsStore, AWriteAheadLogLeftByAKillIsCopiedAsideAndWhatSqliteDropsIsLogged) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& wal)> damage;
    // 0 expects an Info line, for a log that is whole; anything else expects an Error line.
    int level;  // of the line that reports the log
    const char* says;
    bool lastSaveKept;
  };
  const Case cases[] = {
      {"whole", [](const std::filesystem::path&) {}, 0, "frames (", true},
      {"last commit torn",
       [](const std::filesystem::path& wal) {
         std::fstream io(wal, std::ios::binary | std::ios::in | std::ios::out);
         // The log ends with a frame of the last commit, and a frame holds a whole page of at
         // least 512 bytes. The changed byte therefore lies inside that frame, whose checksum no
         // longer fits, and SQLite drops the commit it belongs to.
         io.seekp(-100, std::ios::end);
         io.put('\x7f');
       },
       1, "fails its checksum", false},
      {"junk after the last frame",
       [](const std::filesystem::path& wal) {
         // 300 bytes are fewer than any frame takes, so they cannot be read as one, and both
         // commits before them stay good.
         std::ofstream(wal, std::ios::binary | std::ios::app) << std::string(300, 'j');
       },
       1, "300 bytes of a torn frame at the end", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    saveThenDie(dir);
    const auto wal = dir / "prefs.sqlite3-wal";
    ASSERT_TRUE(std::filesystem::exists(wal)) << "a killed run leaves its log";
    c.damage(wal);
    // Read before the store is opened, because opening the database lets SQLite recover from the
    // log and change it.
    const std::string before = readBytes(wal);

    LogCapture log;
    auto store = PrefsStore::open(dir.path());
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("prefs.sqlite3-wal.unclean-", 0) == 0) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readBytes(copies[0]), before) << "the copy is the log as the crash left it";
    const std::string start =
        fmt::format("PrefsStore: {} was left by an unclean exit; copied to {}; ", wal.string(), copies[0].string());
    int reported = 0;
    for (const auto& line : log.lines()) {
      if (line.text.rfind(start, 0) != 0) continue;
      ++reported;
      EXPECT_EQ(line.level, c.level ? LogLevel::Error : LogLevel::Info) << line.text;
      EXPECT_NE(line.text.find(c.says), std::string::npos) << line.text;
    }
    // Exactly one line may report the log; a second report of the same file would fail here.
    EXPECT_EQ(reported, 1) << fmt::format("{}", fmt::join(log.texts(), "\n"));
    EXPECT_EQ(store->getInt("PlayerPoint", 0), 500) << "what was saved before the damage is kept";
    EXPECT_EQ(store->getInt("PlayerLevel", 1), c.lastSaveKept ? 7 : 1);
    EXPECT_TRUE(damagedFiles(dir).empty());
  }
}

// The engine's own records sit beside the game's keys: committed at once, on their own, and
// never among the game's entries.
TEST(PrefsStore, RecordsAreCommittedAloneAndAreNotGameKeys) {
  TempDir dir;
  {
    auto store = PrefsStore::open(dir.path());
    store->setInt("PlayerPoint", 40);  // pending, not saved
    ASSERT_TRUE(store->putRecord("RealtimeClockAnchor", "1 220000000 12.5 boot"));
    // Writing a record again replaces it: the read below gives the second text.
    ASSERT_TRUE(store->putRecord("RealtimeClockAnchor", "1 220000060 72.5 boot"));
    EXPECT_EQ(store->getRecord("RealtimeClockAnchor"), "1 220000060 72.5 boot");
    EXPECT_FALSE(store->hasKey("RealtimeClockAnchor"));
    // The one entry is the pending PlayerPoint; the record is not listed.
    EXPECT_EQ(store->entries().size(), 1u);
    ASSERT_TRUE(store->flush());
    // Killed here, once the writer has been at it: only the record was committed.
    std::filesystem::copy_file(dir / "prefs.sqlite3", dir / "copy.sqlite3");
    // A commit may still be in the write-ahead log and not in the main file, so both are needed.
    // They are copied while the store is open, which leaves out anything that closing it might
    // write.
    std::filesystem::copy_file(dir / "prefs.sqlite3-wal", dir / "copy.sqlite3-wal");
  }
  TempDir other;
  // The copies get the names the store looks for, in a directory of their own, so that opening it
  // recovers them like files left by a crash.
  std::filesystem::rename(dir / "copy.sqlite3", other / "prefs.sqlite3");
  std::filesystem::rename(dir / "copy.sqlite3-wal", other / "prefs.sqlite3-wal");
  auto reopened = PrefsStore::open(other.path());
  EXPECT_EQ(reopened->getRecord("RealtimeClockAnchor"), "1 220000060 72.5 boot");
  EXPECT_FALSE(reopened->hasKey("PlayerPoint"));
  EXPECT_FALSE(reopened->getRecord("Other"));
}

TEST(PrefsStore, ASecondDamagedFileGetsItsOwnName) {
  TempDir dir;
  for (int i = 0; i < 2; ++i) {
    // Each round writes over whatever store the round before left in place. The number in the text
    // makes the two files differ, so the comparison at the end shows that the second did not
    // replace the first.
    std::ofstream(dir / "prefs.sqlite3", std::ios::binary) << "junk " << i << std::string(600, '!');
    PrefsStore::open(dir.path());
  }
  const auto moved = damagedFiles(dir);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NE(readBytes(moved[0]), readBytes(moved[1]));
}

TEST(PrefsStore, FailedSaveKeepsEveryPendingWriteAndCommitsNothing) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  auto store = PrefsStore::open(dir.path());
  store->setInt("base", 1);
  ASSERT_TRUE(store->save());
  // The base key has to be in the file before the trigger is added, since it is what the failed
  // save must leave untouched.
  ASSERT_TRUE(store->flush());
  // A write refused half-way through the transaction must leave no earlier write behind.
  sql(file,
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  store->setInt("a", 10);
  store->setInt("poison", 20);
  store->setInt("z", 30);
  // The fourth pending write, after a, poison and z; the message below counts the delete too.
  store->deleteKey("base");
  {
    LogCapture log;
    // The result that matters here is that of the flush, which waits for the writer thread to meet
    // the trigger.
    store->save();
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(log.countContaining(
                  fmt::format("PrefsStore: saving 4 pending writes to {} failed (write: refused)", file.string())),
              1)
        << fmt::format("{}", fmt::join(log.texts(), "\n"));
  }
  // The failed writes are still held in memory: a reads as 10 and base as deleted, although the
  // file has neither change.
  EXPECT_TRUE(store->hasUnwritten());
  EXPECT_EQ(store->getInt("a", 0), 10);
  EXPECT_FALSE(store->hasKey("base"));
  {
    // A second store sees the file alone. It still has base and neither a nor z, so the whole
    // transaction was rolled back and not just the refused row.
    auto other = PrefsStore::open(dir.path());
    EXPECT_EQ(other->getInt("base", 0), 1);
    EXPECT_FALSE(other->hasKey("a"));
    EXPECT_FALSE(other->hasKey("z"));
  }

  // Another connection holding the write lock makes the save fail too, until it lets go.
  sql(file, "DROP TRIGGER refuse");
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &locker), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first write,
  // and the save would go through.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    store->save();
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(log.countContaining("failed (begin: database is locked); they stay pending"), 1);
  }
  EXPECT_NE(store->saveProblem().find("database is locked"), std::string::npos) << "the game shows its notice";
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  // Nobody saves meanwhile: the retry alone writes what waits, and the notice goes.
  store->setRetryInterval(0.0);
  // An interval of 0 makes the retry due at once. No save is called here, so the flush can succeed
  // only through what the retry wrote.
  store->retryIfFailing();
  EXPECT_TRUE(store->flush());
  EXPECT_FALSE(store->hasUnwritten());
  EXPECT_TRUE(store->saveProblem().empty()) << store->saveProblem();
  store.reset();
  auto reopened = PrefsStore::open(dir.path());
  EXPECT_EQ(reopened->getInt("a", 0), 10);
  EXPECT_EQ(reopened->getInt("poison", 0), 20);
  EXPECT_EQ(reopened->getInt("z", 0), 30);
  EXPECT_FALSE(reopened->hasKey("base"));
}

TEST(PrefsStore, NanIsRefusedSoLaterSavesStillWork) {
  auto store = PrefsStore::inMemory();
  store->setFloat("CameraSensitivity", 0.3f);
  LogCapture log;
  // SQLite turns a bound NaN into NULL, so it cannot be stored as a float. The refusal leaves the
  // earlier 0.3 in place and nothing pending that would make the save fail.
  store->setFloat("CameraSensitivity", std::nanf(""));
  EXPECT_TRUE(log.has("PrefsStore: refusing to store NaN under 'CameraSensitivity'"));
  EXPECT_FLOAT_EQ(store->getFloat("CameraSensitivity", 0.1f), 0.3f);
  EXPECT_TRUE(store->save());
}

TEST(PrefsStore, UnopenableDirectoryStillServesReadsButSavesFail) {
  TempDir dir;
  dir.write("blocker", "a file where the data directory should be");
  LogCapture log;
  // blocker is a plain file, so no directory can be created beneath it. The store then works from
  // memory: reads see the new value, saves fail and the write stays pending.
  auto store = PrefsStore::open(dir / "blocker/data");
  EXPECT_FALSE(store->isPersistent());
  EXPECT_EQ(log.countContaining("PrefsStore: cannot create the data directory"), 1);
  store->setInt("PlayerLevel", 4);
  EXPECT_EQ(store->getInt("PlayerLevel", 1), 4);
  EXPECT_FALSE(store->save());
  EXPECT_TRUE(store->hasPending());
}

// A save that reads but cannot be written is loaded all the same, says why, and saves again by
// itself once the cause is gone; a records table of the wrong shape is renamed aside in the
// file, so that it costs the records and not the save.
TEST(PrefsStore, AReadableSaveThatCannotBeWrittenIsLoadedAndSavesOnceItCan) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // spoil makes the obstacle after the first store is closed; mend removes it while the second
    // is open. The records case leaves mend empty, which is allowed because only cases that are
    // not writable call it.
    std::function<void(const TempDir&)> spoil, mend;
    bool writable;  // saving works at once
  };
  const Case cases[] = {
      {"-wal is a directory", [](const TempDir& d) { fs::create_directory(d / "prefs.sqlite3-wal"); },
       [](const TempDir& d) { fs::remove(d / "prefs.sqlite3-wal"); }, false},
      {"-shm is a directory", [](const TempDir& d) { fs::create_directory(d / "prefs.sqlite3-shm"); },
       [](const TempDir& d) { fs::remove(d / "prefs.sqlite3-shm"); }, false},
      {"records of the wrong shape",
       [](const TempDir& d) {
         sql(d / "prefs.sqlite3", "DROP TABLE records");
         sql(d / "prefs.sqlite3", "CREATE TABLE records (name TEXT, payload BLOB, extra INTEGER)");
       },
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto first = PrefsStore::open(dir.path());
      first->setInt("PlayerPoint", 1234);
      ASSERT_TRUE(first->save());
      ASSERT_TRUE(first->putRecord("anchor", "x"));
    }
    c.spoil(dir);
    LogCapture log;
    auto store = PrefsStore::open(dir.path());
    EXPECT_EQ(store->getInt("PlayerPoint", 0), 1234) << fmt::format("{}", fmt::join(log.texts(), "\n"));
    EXPECT_TRUE(damagedFiles(dir).empty()) << "nothing about the save itself is damaged";
    store->setRetryInterval(0.0);
    // Differs from the 1234 already in the file, so the final read tells whether this write
    // arrived.
    store->setInt("PlayerPoint", 1300);
    if (c.writable) {
      EXPECT_TRUE(store->saveProblem().empty()) << store->saveProblem();
      EXPECT_TRUE(store->save());
      EXPECT_TRUE(store->putRecord("anchor", "y")) << "the records start afresh";
      EXPECT_EQ(log.countContaining("renamed it to \"records-damaged-"), 1);
    } else {
      EXPECT_FALSE(store->saveProblem().empty());
      EXPECT_FALSE(store->save());
      // The cause still stands, so this attempt has to fail as well, without losing the write or
      // clearing the notice.
      store->retryIfFailing();
      EXPECT_FALSE(store->saveProblem().empty()) << "still failing while the cause stands";
      // A waiting write may be not yet handed over or handed over and failed; either one will do,
      // and after mending both must be gone.
      EXPECT_TRUE(store->hasPending() || store->hasUnwritten()) << "the writes wait";
      c.mend(dir);
      store->retryIfFailing();
      store->flush();
      EXPECT_TRUE(store->saveProblem().empty()) << store->saveProblem();
      EXPECT_FALSE(store->hasPending() || store->hasUnwritten()) << "the waiting writes are saved by the retry";
    }
    store.reset();
    EXPECT_EQ(PrefsStore::open(dir.path())->getInt("PlayerPoint", 0), 1300);
  }
}

TEST(PrefsStore, OpenCreatesTheDirectoryAndAWalDatabase) {
  TempDir dir;
  auto store = PrefsStore::open(dir / "nested/data");
  store->setInt("k", 1);
  ASSERT_TRUE(store->save());
  EXPECT_EQ(store->file(), dir / "nested/data/prefs.sqlite3");
  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file, so a separate connection reports it without having
  // set it.
  ASSERT_EQ(sqlite3_open(store->file().string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(PrefsStore, CurrentStoreIsReplaceable) {
  auto mine = PrefsStore::inMemory();
  mine->setInt("x", 5);
  // The store is passed as a bare pointer and mine still owns it, so the previous one has to be
  // put back before mine is destroyed at the end of the test.
  PrefsStore* previous = PrefsStore::setCurrent(mine.get());
  EXPECT_EQ(PrefsStore::current().getInt("x", 0), 5);
  PrefsStore::setCurrent(previous);
  EXPECT_EQ(PrefsStore::current().getInt("x", 0), 0);
}

}  // namespace
}  // namespace shelf
