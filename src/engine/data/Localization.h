#pragma once
// String tables: assets/strings/<TableName>.csv with the header "keys,en,ja" (more locale
// columns allowed; a column whose header starts with '_' is a comment). Looked up by table
// name and entry key in the current locale.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Csv.h"

namespace shelf {

class Localization {
 public:
  /// One text of one entry, for checks that walk every table (asset check, glyph coverage).
  struct Entry {
    std::string table;
    std::string key;
    std::string locale;
    std::string text;
    std::string file;
    int line = 0;
  };

  /// Loads every *.csv in `dir` (table name = file name without ".csv"). Throws DataError.
  static Localization loadDirectory(const std::filesystem::path& dir);

  /// Adds (or replaces) a table from a parsed file. Throws DataError on a bad header or row.
  void addTable(const std::string& name, const CsvDocument& doc);
  /// Reads and adds one table file. Throws DataError.
  void loadTable(const std::string& name, const std::filesystem::path& file);

  /// Selects the locale of later lookups; false (and an error log) if no table has it.
  bool setLocale(std::string_view locale);
  const std::string& locale() const { return m_locale; }

  /// The entry's text in the current locale. A missing table or key logs an error naming both
  /// and returns the key; an empty text logs an error and falls back to the first locale's.
  std::string get(std::string_view table, std::string_view key) const;
  /// True if the table has the key (no log).
  bool has(std::string_view table, std::string_view key) const;

  /// Names of the loaded tables, sorted.
  std::vector<std::string> tableNames() const;
  /// The locale columns of a table, in file order (empty if there is no such table).
  std::vector<std::string> locales(std::string_view table) const;
  /// Every locale that some table has, sorted.
  std::vector<std::string> allLocales() const;
  /// Every text of every entry in every locale, table by table in file order (empty cells too).
  std::vector<Entry> entries() const;

  /// The process-wide instance the game reads; an empty one until setCurrent is called.
  static Localization& current();
  /// Installs `instance` as current (nullptr restores the empty default); returns the previous.
  static Localization* setCurrent(Localization* instance);

 private:
  struct Row {
    std::string key;
    int line = 0;
    std::vector<std::string> texts;  // one per locale column
  };
  struct Table {
    std::string file;
    std::vector<std::string> locales;
    std::vector<Row> rows;
    std::map<std::string, size_t, std::less<>> index;
  };
  const Table* findTable(std::string_view name) const;

  std::map<std::string, Table, std::less<>> m_tables;
  std::string m_locale = "en";
};

}  // namespace shelf
