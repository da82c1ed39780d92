// The preference store's opening: reading the file and checking it, reading it from a copy
// when it cannot be read in place, and moving a damaged file aside with what can be salvaged.
#include <sqlite3.h>

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsSqlite.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqliteHandle.h"
#include "engine/prefs/WalLog.h"

namespace shelf {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// quick_check reports many problems in one multi-line text; the log gets the start of it.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  constexpr size_t kMax = 160;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// Renames the damaged file (and its WAL and shared-memory files, which belong to it and would
// otherwise be replayed into the fresh database) to a name no earlier move has used.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& moved) {
  const std::string stamp = utcStamp();
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    target = file;
    target += n == 1 ? ".damaged-" + stamp : fmt::format(".damaged-{}-{}", stamp, n);
    std::error_code ec;
    if (!std::filesystem::exists(target, ec) && !ec) break;
  }
  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    logError("PrefsStore: cannot move the damaged store {} aside to {}: {}", file.string(), target.string(),
             ec.message());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file;
    side += suffix;
    if (!std::filesystem::exists(side, ec)) continue;
    std::filesystem::path sideTarget = target;
    sideTarget += suffix;
    std::filesystem::rename(side, sideTarget, ec);
    if (ec) logError("PrefsStore: cannot move {} aside to {}: {}", side.string(), sideTarget.string(), ec.message());
  }
  moved = target;
  return true;
}

// A URI that opens `file` as an unchanging file: no journal or log beside it is read or made.
std::string immutableUri(const std::filesystem::path& file) {
  std::error_code ec;
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(file, ec).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') uri += char(c);
    else uri += fmt::format("%{:02X}", c);
  }
  return uri + "?immutable=1";
}

// The game's keys that can still be read from a damaged file: the prefs table scanned from
// both ends, as a bad page stops a scan but leaves the rows beyond it reachable from the other
// side. Only values of the table's own types are taken.
std::map<std::string, PrefsStore::Value, std::less<>> salvageKeys(const std::filesystem::path& file) {
  std::map<std::string, PrefsStore::Value, std::less<>> kept;
  std::string reason;
  bool damaged = false;
  SqliteConnection db = openHandle(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason, damaged);
  if (!db) return kept;
  for (const char* sql :
       {"SELECT key, type, value FROM prefs ORDER BY key", "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    SqliteStatement st;
    if (sqlite3_prepare_v2(db, sql, -1, st.out(), nullptr) != SQLITE_OK) return kept;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!key) continue;
      const int type = sqlite3_column_int(st, 1);
      const int valueType = sqlite3_column_type(st, 2);
      if (type == PrefsStore::kTypeInt && valueType == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          kept.emplace(key, static_cast<int>(v));
      } else if (type == PrefsStore::kTypeFloat && valueType == SQLITE_FLOAT) {
        kept.emplace(key, static_cast<float>(sqlite3_column_double(st, 2)));
      }
    }
  }
  return kept;
}

// A name next to `file` with `what` and the time that no earlier copy has used.
std::filesystem::path freshSideName(const std::filesystem::path& file, const std::string& what) {
  const std::string stamp = utcStamp();
  for (int n = 1;; ++n) {
    std::filesystem::path target = file;
    target += n == 1 ? fmt::format(".{}-{}", what, stamp) : fmt::format(".{}-{}-{}", what, stamp, n);
    std::error_code ec;
    if (!std::filesystem::exists(target, ec) && !ec) return target;
  }
}

// A clean close folds the write-ahead log into the file and deletes it, so a log present at
// start was left by a run that died. SQLite replays what it can of it and drops the rest
// without a word; the copy keeps the rest for inspection.
void keepUncleanWal(const std::filesystem::path& file) {
  std::filesystem::path wal = file;
  wal += "-wal";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(wal, ec)) return;
  const std::filesystem::path copy = freshSideName(wal, "unclean");
  std::filesystem::copy_file(wal, copy, ec);
  if (ec) {
    logError("PrefsStore: {} was left by an unclean exit and cannot be copied aside to {}: {}", wal.string(),
             copy.string(), ec.message());
    return;
  }
  const WalLogSummary w = inspectWalLog(copy);
  if (w.problem.empty()) {
    logInfo(
        "PrefsStore: {} was left by an unclean exit; copied to {}; all {} frames ({} bytes) are whole and "
        "replayed",
        wal.string(), copy.string(), w.frames, w.bytes);
  } else {
    logError(
        "PrefsStore: {} was left by an unclean exit; copied to {}; SQLite replays {} of its {} frames and "
        "drops the rest ({}): whatever they held is lost",
        wal.string(), copy.string(), w.usedFrames, w.frames, w.problem);
  }
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& dir) {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->m_file = dir / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    store->setSaveProblem(fmt::format("cannot create the data directory {}: {}", dir.string(), ec.message()));
    logError("PrefsStore: {}; nothing will be saved until it can be", store->m_saveProblem);
    return store;
  }
  const std::string location = store->m_file.string();
  keepUncleanWal(store->m_file);
  std::string reason;
  bool damaged = false;
  bool read = store->readFile(location, reason, damaged);
  if (!read && !damaged) {
    const std::string inPlace = reason;
    read = store->readFileElsewhere(location, reason, damaged);
    if (read) logWarn("PrefsStore: {} cannot be read in place ({}); read it from a copy", location, inPlace);
  }
  if (read && store->openDatabase(location, reason, damaged)) {
    store->dropRenamedRecords();
    return store;
  }
  // A file that reads well but cannot be written (read-only) still serves its values.
  if (!read || damaged) store->m_saved.clear();
  if (!damaged) {
    store->setSaveProblem(fmt::format("cannot open {} for saving: {}", location, reason));
    logError("PrefsStore: {}; {}nothing will be saved until it can be, tried again every few seconds",
             store->m_saveProblem, read ? "the saved game is loaded, but " : "");
    return store;
  }
  std::filesystem::path moved;
  if (!moveAside(store->m_file, moved)) {
    store->setSaveProblem(fmt::format("the store {} is damaged ({}) and cannot be moved aside", location, reason));
    logError("PrefsStore: {}; nothing will be saved", store->m_saveProblem);
    return store;
  }
  // What the damage left readable is not given up with the file: it starts the fresh store.
  const auto kept = salvageKeys(moved);
  if (kept.empty()) {
    logError("PrefsStore: the store {} is damaged ({}); moved it to {} and starting empty", location, reason,
             moved.string());
  } else {
    logError("PrefsStore: the store {} is damaged ({}); moved it to {} and starting with the {} keys that could "
             "still be read from it",
             location, reason, moved.string(), kept.size());
  }
  store->m_damage = fmt::format("{} ({} keys kept)", reason, kept.size());
  if (!store->openDatabase(location, reason, damaged)) {
    store->setSaveProblem(fmt::format("cannot create a fresh store {}: {}", location, reason));
    logError("PrefsStore: {}; nothing will be saved until it can be", store->m_saveProblem);
  }
  store->dropRenamedRecords();
  for (const auto& [key, value] : kept) store->m_pending.insert_or_assign(key, value);
  if (!kept.empty()) store->save();
  return store;
}

bool PrefsStore::readFileElsewhere(const std::string& location, std::string& reason, bool& damaged) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(location, ec)) return false;
  const fs::path tmpRoot = fs::temp_directory_path(ec);
  std::string dirPattern = ((ec ? fs::path("/tmp") : tmpRoot) / "shelf-prefs-XXXXXX").string();
  if (mkdtemp(dirPattern.data())) {
    const fs::path tmp = dirPattern;
    const fs::path copy = tmp / kFileName;
    bool copied = fs::copy_file(location, copy, ec) && !ec;
    fs::path wal = location;
    wal += "-wal";
    if (copied && fs::is_regular_file(wal, ec)) {
      fs::path walCopy = copy;
      walCopy += "-wal";
      copied = fs::copy_file(wal, walCopy, ec) && !ec;
    }
    bool ok = false;
    if (copied) {
      m_saved.clear();
      m_records.clear();
      ok = readFile(copy.string(), reason, damaged);
    }
    fs::remove_all(tmp, ec);
    if (ok || damaged) return ok;
  }
  // No room for a copy: the file alone, which SQLite then takes as it is (a log left beside it
  // by an unclean exit is not replayed).
  const std::string uri = immutableUri(location);
  m_saved.clear();
  m_records.clear();
  return readFile(uri, reason, damaged);
}

bool PrefsStore::readFile(const std::string& location, std::string& reason, bool& damaged) {
  damaged = false;
  std::error_code ec;
  if (location.rfind("file:", 0) != 0 && !std::filesystem::exists(location, ec)) return true;  // first run
  // SQLite takes an empty file for an empty database; a save that lost everything it held
  // must not pass for a first run.
  if (location.rfind("file:", 0) != 0 && std::filesystem::is_regular_file(location, ec) &&
      std::filesystem::file_size(location, ec) == 0 && !ec) {
    std::filesystem::path wal = location;
    wal += "-wal";
    if (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) {
      reason = "the file is empty, 0 bytes";
      damaged = true;
      return false;
    }
  }
  // Read-only, so that a damaged file is moved aside exactly as it was found: even switching
  // the journal mode would rewrite its header.
  SqliteConnection db = openHandle(location, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason, damaged);
  if (!db) return false;
  int rc = SQLITE_OK;
  auto fail = [&](const std::string& why, bool isDamage) {
    reason = why;
    damaged = isDamage;
    return false;
  };

  // The first statement reads the header, so a file that is not a database fails here.
  std::vector<std::string> check;
  rc = query(db, "PRAGMA quick_check(1)", &check);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (check.size() != 1 || check.front() != "ok") {
    return fail("quick check failed: " + (check.empty() ? std::string("no result") : oneLine(check.front())), true);
  }
  std::vector<std::string> tables;
  rc = query(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", &tables);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (tables.empty()) return true;  // an empty file, or one left by a run that died before creating the table
  std::vector<std::string> columns;
  rc = query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", &columns);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (columns != std::vector<std::string>{"key", "type", "value"}) {
    return fail(columns.empty() ? "not a preference store (no prefs table)" : "wrong schema of the prefs table", true);
  }

  // Everything is read once; the game's reads then never touch the disk.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const int keyLen = sqlite3_column_bytes(st, 0);
    const int type = sqlite3_column_int(st, 1);
    const int valueType = sqlite3_column_type(st, 2);
    const std::string k(key ? key : "", static_cast<size_t>(keyLen));
    if (type == kTypeInt && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        m_saved[k] = static_cast<int>(v);
        continue;
      }
    } else if (type == kTypeFloat && valueType == SQLITE_FLOAT) {
      m_saved[k] = static_cast<float>(sqlite3_column_double(st, 2));
      continue;
    }
    logError("PrefsStore: {}: key '{}' holds a value that is neither an int nor a float; ignoring it", location, k);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (std::find(tables.begin(), tables.end(), "records") != tables.end()) {
    st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM records", -1, &st, nullptr);
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (key && value) m_records[key] = value;
    }
    sqlite3_finalize(st);
    // The records are the engine's conveniences; a bad records table costs them, not the save.
    if (rc != SQLITE_DONE) {
      logError("PrefsStore: {}: the records table cannot be read ({}); ignoring it", location, sqlite3_errmsg(db));
      m_records.clear();
    }
  }
  return true;
}

}  // namespace shelf
