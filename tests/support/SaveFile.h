#pragma once
// A save on a real SQLite file, and that file read again as the next start of the game would
// find it: what a behaviour promises to keep must be committed there, not only sit among the
// open store's pending writes (which its own reads, and dumps, also show).
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/data/TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf::test {

class SaveFile {
 public:
  /// A store on the file, opened as the game opens it.
  std::unique_ptr<PrefsStore> open() const { return PrefsStore::open(m_dir.path()); }
  std::filesystem::path file() const { return m_dir / "prefs.sqlite3"; }

  /// Every game key committed to the file with its value, through a read-only connection of
  /// its own, once the game's store has written what its saves handed over; empty when there
  /// is no file yet.
  std::map<std::string, double> committed() const {
    PrefsStore::current().flush();
    std::map<std::string, double> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* rows = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW)
          keys[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] = sqlite3_column_double(rows, 1);
      }
      sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return keys;
  }
  /// The value committed under `key`, or nullopt when the file holds none.
  std::optional<double> committed(const std::string& key) const {
    const auto keys = committed();
    const auto it = keys.find(key);
    return it == keys.end() ? std::nullopt : std::optional<double>(it->second);
  }
  /// The int committed under `key`, or `def`.
  int savedInt(const std::string& key, int def) const { return int(committed(key).value_or(def)); }
  /// What `store` holds that the file does not (changed, added or deleted keys, one a line):
  /// empty once everything it shows has been saved.
  std::string unsaved(const PrefsStore& store) const {
    std::map<std::string, double> file = committed();
    std::string out;
    for (const PrefsStore::Entry& e : store.entries()) {
      const double v = std::visit([](auto x) { return double(x); }, e.value);
      const auto it = file.find(e.key);
      if (it == file.end()) out += e.key + " is not in the file\n";
      else if (it->second != v)
        out += e.key + " is " + std::to_string(v) + ", the file " + std::to_string(it->second) + "\n";
      if (it != file.end()) file.erase(it);
    }
    for (const auto& [key, v] : file) out += key + " is gone, the file still has it\n";
    return out;
  }

 private:
  TempDir m_dir;
};

}  // namespace shelf::test
