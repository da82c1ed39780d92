/*
 * Builds string tables from parsed CSV files and answers lookups by table, key and current locale.
 * Loading runs from loadDirectory through loadTable to addTable, which drops the comment columns
 * so that a row's texts line up one to one with its table's locales; get() and entries() index by
 * that pairing. The table's index maps a key to its position in the rows, which keep file order.
 * The locale is applied at lookup time, so changing it needs no reload. The instance shared by the
 * process is a plain pointer swapped by setCurrent.
 */
#include "engine/data/Localization.h"

#include <algorithm>
#include <set>

#include <fmt/ranges.h>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/LookedUpTexts.h"

namespace shelf {

Localization Localization::loadDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw DataError(dir.string(), 0, 0, "expected a directory of string tables, found none");
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".csv") files.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting makes the load order, and so which bad file
  // is reported first, repeatable.
  std::sort(files.begin(), files.end());
  Localization loc;
  for (const auto& f : files) loc.loadTable(f.stem().string(), f);
  return loc;
}

void Localization::loadTable(const std::string& name, const std::filesystem::path& file) {
  addTable(name, Csv::load(file));
}

void Localization::addTable(const std::string& name, const CsvDocument& doc) {
  if (doc.rows.empty()) throw DataError(doc.file, 1, 1, "expected a header row \"keys,en,ja\", found an empty file");
  const CsvRow& header = doc.rows.front();
  if (header.fields.front().text != "keys") {
    throw DataError(doc.file, header.line, header.fields.front().column,
                    fmt::format("expected 'keys' as the first column header, found '{}'", header.fields.front().text));
  }
  // Filled locally and stored at the very end, so a throw on a bad row leaves an earlier table of
  // the same name in place.
  Table table;
  table.file = doc.file;
  // CSV column of each entry in table.locales: the header keys,en,_note,ja gives the locales en
  // and ja with columns 1 and 3.
  std::vector<size_t> localeColumns;
  for (size_t c = 1; c < header.fields.size(); ++c) {
    const CsvField& f = header.fields[c];
    if (!f.text.empty() && f.text[0] == '_') continue;  // comment column
    if (f.text.empty()) {
      throw DataError(doc.file, f.line, f.column,
                      "expected a locale code or a '_' comment header, found an empty header");
    }
    if (std::find(table.locales.begin(), table.locales.end(), f.text) != table.locales.end()) {
      throw DataError(doc.file, f.line, f.column, fmt::format("expected each locale once, found '{}' again", f.text));
    }
    table.locales.push_back(f.text);
    localeColumns.push_back(c);
  }
  // get() falls back to texts.front(), which needs at least one locale per table.
  if (table.locales.empty()) {
    throw DataError(doc.file, header.line, 0, "expected at least one locale column after 'keys'");
  }
  for (size_t r = 1; r < doc.rows.size(); ++r) {
    const CsvRow& row = doc.rows[r];
    const CsvField& key = row.fields.front();
    if (key.text.empty())
      throw DataError(doc.file, key.line, key.column, "expected an entry key, found an empty field");
    if (const auto it = table.index.find(key.text); it != table.index.end()) {
      throw DataError(doc.file, key.line, key.column,
                      fmt::format("expected each key once, found '{}' again (first on line {})", key.text,
                                  table.rows[it->second].line));
    }
    Row out;
    out.key = key.text;
    out.line = row.line;
    // Relies on every row being as wide as the header, which Csv::parse enforces.
    for (size_t c : localeColumns) out.texts.push_back(row.fields[c].text);
    // The current size is the position the row is about to take, so this comes before the
    // push_back; the key is also copied before the row is moved.
    table.index.emplace(out.key, table.rows.size());
    table.rows.push_back(std::move(out));
  }
  m_tables[name] = std::move(table);
}

// Load the tables first: with none loaded, every locale is refused. One table having the locale is
// enough, so others may still lack it, and get() covers that case.
bool Localization::setLocale(std::string_view locale) {
  const std::vector<std::string> all = allLocales();
  if (std::find(all.begin(), all.end(), locale) == all.end()) {
    logError("Localization: no string table has the locale '{}' (have {}); keeping '{}'", locale, fmt::join(all, ", "),
             m_locale);
    return false;
  }
  m_locale = std::string(locale);
  return true;
}

const Localization::Table* Localization::findTable(std::string_view name) const {
  const auto it = m_tables.find(name);
  return it == m_tables.end() ? nullptr : &it->second;
}

std::string Localization::get(std::string_view tableName, std::string_view key) const {
  // Comes before the table and key are searched, so a lookup that fails is noted too.
  LookedUpTexts::noteLookup(tableName, key);
  const Table* table = findTable(tableName);
  if (!table) {
    logError("Localization: no string table '{}' (looking up '{}')", tableName, key);
    return std::string(key);
  }
  const auto it = table->index.find(key);
  if (it == table->index.end()) {
    logError("Localization: string table '{}' has no key '{}'", tableName, key);
    return std::string(key);
  }
  const Row& row = table->rows[it->second];
  const auto loc = std::find(table->locales.begin(), table->locales.end(), m_locale);
  // A table without the current locale gives a column one past the end, which fails the range test
  // below and leads to the same fallback as an empty cell.
  const size_t col =
      loc == table->locales.end() ? table->locales.size() : static_cast<size_t>(loc - table->locales.begin());
  if (col < row.texts.size() && !row.texts[col].empty()) return row.texts[col];
  logError("Localization: string table '{}' key '{}' has no '{}' text", tableName, key, m_locale);
  // When the first locale's text is empty as well, the key itself is returned, so the result is
  // blank only for a blank key.
  return row.texts.front().empty() ? std::string(key) : row.texts.front();
}

bool Localization::has(std::string_view tableName, std::string_view key) const {
  const Table* table = findTable(tableName);
  return table && table->index.find(key) != table->index.end();
}

std::vector<std::string> Localization::tableNames() const {
  std::vector<std::string> names;
  for (const auto& [name, t] : m_tables) names.push_back(name);
  return names;
}

std::vector<std::string> Localization::locales(std::string_view tableName) const {
  const Table* table = findTable(tableName);
  return table ? table->locales : std::vector<std::string>{};
}

std::vector<std::string> Localization::allLocales() const {
  std::set<std::string> all;
  for (const auto& [name, t] : m_tables) all.insert(t.locales.begin(), t.locales.end());
  return {all.begin(), all.end()};
}

// Flattens the tables to one entry per row and locale: two rows with en and ja give four entries,
// en before ja if the header has them so.
std::vector<Localization::Entry> Localization::entries() const {
  std::vector<Entry> out;
  for (const auto& [name, t] : m_tables) {
    for (const Row& row : t.rows) {
      for (size_t c = 0; c < t.locales.size(); ++c)
        out.push_back({name, row.key, t.locales[c], row.texts[c], t.file, row.line});
    }
  }
  return out;
}

namespace {
// Returns a reference so that setCurrent can assign through it. The slot does not own the
// instance, which must stay alive until another one is installed.
Localization*& currentSlot() {
  static Localization* slot = nullptr;
  return slot;
}
}  // namespace

Localization& Localization::current() {
  // One shared object: tables added through the returned reference stay in it and show up again
  // after setCurrent(nullptr).
  static Localization empty;
  Localization* cur = currentSlot();
  return cur ? *cur : empty;
}

Localization* Localization::setCurrent(Localization* instance) {
  Localization* previous = currentSlot();
  currentSlot() = instance;
  return previous;
}

}  // namespace shelf
