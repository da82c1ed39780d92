// The preference store's reads and writes: the values on the main thread, the database the
// saves write to, and the current store. Opening and checking the file is in PrefsOpen.cpp,
// the saving itself in PrefsSave.cpp.
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <fmt/ranges.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsSqlite.h"
#include "engine/prefs/SqliteHandle.h"

namespace shelf {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (0, 1)),"
    " value NOT NULL CHECK ((type = 0 AND typeof(value) = 'integer'"
    "   AND value BETWEEN -2147483648 AND 2147483647) OR (type = 1 AND typeof(value) = 'real'))"
    ") WITHOUT ROWID";
// Text records of the engine itself (the clock anchor), apart from the game's keys.
constexpr const char* kRecordsSchema =
    "CREATE TABLE IF NOT EXISTS records (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::inMemory() {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  std::string reason;
  bool damaged = false;
  if (!store->openDatabase(":memory:", reason, damaged)) logError("PrefsStore: cannot open a memory store: {}", reason);
  return store;
}

bool PrefsStore::openDatabase(const std::string& location, std::string& reason, bool& damaged) {
  damaged = false;
  SqliteConnection db = openHandle(location, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason, damaged);
  if (!db) return false;
  int rc = SQLITE_OK;
  auto fail = [&](const std::string& why, bool isDamage) {
    reason = why;
    damaged = isDamage;
    return false;
  };

  // The browser copies the save folder to IndexedDB after each commit: there a rollback
  // journal, gone once the commit is done, leaves the whole save in the one file, where a
  // write-ahead log would hold it beside an out-of-date main file until a checkpoint.
#if defined(__EMSCRIPTEN__)
  constexpr const char* kJournalMode = "delete";
#else
  constexpr const char* kJournalMode = "wal";
#endif
  std::vector<std::string> mode;
  rc = query(db, fmt::format("PRAGMA journal_mode={}", kJournalMode).c_str(), &mode);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (location != ":memory:" && (mode.empty() || mode.front() != kJournalMode)) {
    logWarn("PrefsStore: {} runs in journal mode '{}' instead of {}", location, mode.empty() ? "?" : mode.front(),
            kJournalMode);
  }
  rc = query(db, "PRAGMA synchronous=FULL", nullptr);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  // readFile has checked any existing table; this only creates it in a new or empty file.
  rc = query(db, kSchema, nullptr);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));
  if (!keepRecordsTableUsable(db, reason)) return false;
  rc = query(db, kRecordsSchema, nullptr);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db), isDamageCode(rc));

  // A file SQLite opens but cannot write (a read-only folder, a directory in place of the
  // shared-memory file) only says so at the first write; find out now, while nothing waits.
  if (location != ":memory:") {
    rc = query(db, "BEGIN IMMEDIATE", nullptr);
    if (rc != SQLITE_OK) return fail(fmt::format("cannot write to it: {}", sqlite3_errmsg(db)), false);
    query(db, "ROLLBACK", nullptr);
  }
  m_db = db.release();
  m_isOpen = true;
  if (!prepareStatements(reason)) {
    closeDatabase();
    return false;
  }
  return true;
}

bool PrefsStore::keepRecordsTableUsable(sqlite3* db, std::string& reason) {
  std::vector<std::string> columns;
  if (query(db, "SELECT name FROM pragma_table_info('records') ORDER BY cid", &columns) != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    return false;
  }
  if (columns.empty() || columns == std::vector<std::string>{"key", "value"}) return true;
  const std::string aside = "records-damaged-" + utcStamp();
  const std::string sql = fmt::format("ALTER TABLE records RENAME TO \"{}\"", aside);
  if (query(db, sql.c_str(), nullptr) != SQLITE_OK) {
    reason = fmt::format("its records table has the wrong columns ({}) and cannot be renamed aside: {}",
                         fmt::join(columns, ", "), sqlite3_errmsg(db));
    return false;
  }
  logError(
      "PrefsStore: {}: the records table has the wrong columns ({}); renamed it to \"{}\" in the file and "
      "starting the records afresh (the game's keys are untouched)",
      m_file.empty() ? std::string("memory store") : m_file.string(), fmt::join(columns, ", "), aside);
  // The writer may be the one reopening: the main thread drops the records it reads.
  m_recordsRenamed = true;
  return true;
}

bool PrefsStore::prepareStatements(std::string& reason) {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&m_begin, "BEGIN IMMEDIATE"},
      {&m_commit, "COMMIT"},
      {&m_rollback, "ROLLBACK"},
      {&m_upsert,
       "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&m_delete, "DELETE FROM prefs WHERE key = ?1"},
      {&m_putRecord,
       "INSERT INTO records (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
  };
  for (const auto& [slot, sql] : statements) {
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(m_db);
      return false;
    }
  }
  return true;
}

void PrefsStore::closeDatabase() {
  for (sqlite3_stmt** st : {&m_begin, &m_commit, &m_rollback, &m_upsert, &m_delete, &m_putRecord}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
  m_isOpen = false;
}

const PrefsStore::Value* PrefsStore::find(std::string_view key) const {
  if (const auto p = m_pending.find(key); p != m_pending.end()) return p->second ? &*p->second : nullptr;
  const auto s = m_saved.find(key);
  return s == m_saved.end() ? nullptr : &s->second;
}

int PrefsStore::getInt(std::string_view key, int def) const {
  const Value* v = find(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
  const Value* v = find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}

bool PrefsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void PrefsStore::setInt(std::string_view key, int value) { m_pending.insert_or_assign(std::string(key), Value(value)); }

void PrefsStore::setFloat(std::string_view key, float value) {
  // SQLite turns NaN into NULL, which the table refuses: one NaN would make every later save fail.
  if (std::isnan(value)) {
    logError("PrefsStore: refusing to store NaN under '{}'", key);
    return;
  }
  m_pending.insert_or_assign(std::string(key), Value(value));
}

void PrefsStore::deleteKey(std::string_view key) { m_pending.insert_or_assign(std::string(key), std::nullopt); }

std::optional<std::string> PrefsStore::getRecord(std::string_view key) const {
  const auto r = m_records.find(key);
  if (r == m_records.end()) return std::nullopt;
  return r->second;
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
  std::map<std::string, Value, std::less<>> merged = m_saved;
  for (const auto& [key, value] : m_pending) {
    if (value) {
      merged.insert_or_assign(key, *value);
    } else {
      merged.erase(key);
    }
  }
  std::vector<Entry> out;
  for (const auto& [key, value] : merged) {
    out.push_back({key, std::holds_alternative<int>(value) ? Type::Int : Type::Float, value});
  }
  return out;
}

namespace {
PrefsStore*& currentSlot() {
  static PrefsStore* slot = nullptr;
  return slot;
}
}  // namespace

PrefsStore& PrefsStore::current() {
  static std::unique_ptr<PrefsStore> fallback;
  if (PrefsStore* cur = currentSlot()) return *cur;
  if (!fallback) fallback = inMemory();
  return *fallback;
}

PrefsStore* PrefsStore::setCurrent(PrefsStore* store) {
  PrefsStore* previous = currentSlot();
  currentSlot() = store;
  return previous;
}

}  // namespace shelf
