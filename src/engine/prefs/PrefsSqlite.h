#pragma once
// Engine-internal: the SQLite helpers shared by PrefsOpen.cpp (opening, checking, salvaging)
// and PrefsStore.cpp (the database the saves write to).
#include <sqlite3.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/prefs/SqliteHandle.h"

namespace shelf {

// Opening at start runs on the main thread, saves on the writer; waiting longer for a lock nobody
// else should hold would only hold up the start or every save queued behind it.
inline constexpr int kBusyTimeoutMs = 250;

// Runs one statement that may return rows; collects the first column of each as text.
inline int query(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  SqliteStatement st;
  int rc = sqlite3_prepare_v2(db, sql, -1, st.out(), nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (out) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out->push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

inline bool isDamageCode(int rc) { return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT; }

// Opens `location` with `flags`, with extended result codes and the busy time-out; null on
// failure, with the reason and whether the failure means a damaged file.
inline SqliteConnection openHandle(const std::string& location, int flags, std::string& reason, bool& damaged) {
  SqliteConnection db;
  const int rc = sqlite3_open_v2(location.c_str(), db.out(), flags, nullptr);
  if (rc != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    damaged = isDamageCode(rc);
    return {};
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

inline std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace shelf
