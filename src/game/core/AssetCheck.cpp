/*
 * Validates an assets directory without stopping at the first fault: the steps append to one list
 * of problems, and only a missing directory ends the run early. The string tables come first,
 * because the number of distinct prize names found there is what the balance tables are then
 * checked against; the settings come last. runCommand turns the resulting report into printed
 * lines and a 0 or 1 result.
 */
#include "game/core/AssetCheck.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>

#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/data/Settings.h"
#include "game/data/BalanceTables.h"
#include "game/data/MasterData.h"

namespace shelf {
namespace {

// Looks at the first and last character only; an empty text counts as having no outer space, which
// also keeps front and back valid.
bool hasOuterSpace(const std::string& s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !s.empty() && (space(s.front()) || space(s.back()));
}

struct StringTables {
  Localization loc;
  std::map<std::string, std::string> files;  // table name → file
  std::map<std::string, int> headerLines;
};

StringTables loadStrings(const std::filesystem::path& dir, std::vector<DataError>& problems) {
  StringTables st;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    problems.emplace_back(dir.string(), 0, 0, "expected a directory of string tables, found none");
    return st;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".csv") files.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes the problems come out in the same order on every
  // run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string name = f.stem().string();
    // A table that fails to load becomes one problem, and the remaining files are still read.
    try {
      const CsvDocument doc = Csv::load(f);
      st.loc.addTable(name, doc);
      st.files[name] = f.string();
      st.headerLines[name] = doc.rows.empty() ? 1 : doc.rows.front().line;
    } catch (const DataError& e) {
      problems.push_back(e);
    }
  }
  return st;
}

void checkStrings(const StringTables& st, const std::filesystem::path& dir, std::vector<DataError>& problems) {
  const MasterData names;
  for (const std::string* table :
       {&names.LOCALIZATION_SYSTEM_STRING_TABLENAME, &names.LOCALIZATION_GOODS_NAME_STRING_TABLENAME,
        &names.LOCALIZATION_HELP_STRING_TABLENAME}) {
    const std::filesystem::path file = dir / (*table + ".csv");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      problems.emplace_back(file.string(), 0, 0,
                            "expected this string table (the game looks texts up in it), found no file");
    }
  }
  // The languages of all tables together set the standard: if one table has en and ja and another
  // only en, the second is reported for ja.
  const std::vector<std::string> all = st.loc.allLocales();
  for (const std::string& table : st.loc.tableNames()) {
    const std::vector<std::string> have = st.loc.locales(table);
    for (const std::string& locale : all) {
      if (std::find(have.begin(), have.end(), locale) == have.end()) {
        problems.emplace_back(st.files.at(table), st.headerLines.at(table), 0,
                              fmt::format("expected a '{}' column (other string tables have it), found only {}", locale,
                                          fmt::join(have, ", ")));
      }
    }
  }
  for (const Localization::Entry& e : st.loc.entries()) {
    // At most one fault per entry: a text with both a line break and a trailing space is reported
    // for the break alone.
    if (e.text.empty()) {
      problems.emplace_back(e.file, e.line, 0, fmt::format("'{}' has no '{}' text", e.key, e.locale));
    } else if (e.text.find('\n') != std::string::npos) {
      problems.emplace_back(e.file, e.line, 0,
                            fmt::format("'{}' ({}): expected no line breaks (the game adds its own)", e.key, e.locale));
    } else if (hasOuterSpace(e.text)) {
      problems.emplace_back(e.file, e.line, 0,
                            fmt::format("'{}' ({}): expected no leading or trailing spaces", e.key, e.locale));
    }
  }
  // Every key the code looks up, as the game checks them at start; the same faults give the
  // same lines, so they are only reported once.
  for (const DataError& e : checkLookedUpTexts(st.loc, dir)) {
    // The whole message is compared, so only an identical line counts as already reported.
    const bool known = std::any_of(problems.begin(), problems.end(),
                                   [&](const DataError& p) { return std::string_view(p.what()) == e.what(); });
    if (!known) problems.push_back(e);
  }
}

std::set<std::string> keysOf(const Localization& loc, const std::string& table) {
  // Entries come one per key and language, so 10 keys in 2 languages are 20 entries; the set
  // reduces them to 10.
  std::set<std::string> keys;
  for (const Localization::Entry& e : loc.entries())
    if (e.table == table) keys.insert(e.key);
  return keys;
}

}  // namespace

AssetCheck::Report AssetCheck::run(const std::filesystem::path& assetsDir) {
  Report report;
  auto& problems = report.problems;
  std::error_code ec;
  if (!std::filesystem::is_directory(assetsDir, ec)) {
    problems.emplace_back(assetsDir.string(), 0, 0,
                          "expected an assets directory (with tables/, strings/ and settings.toml), found none");
    // The later steps all read from this directory, so going on would bury the cause under
    // follow-up problems.
    return report;
  }

  const std::filesystem::path stringsDir = assetsDir / "strings";
  const StringTables strings = loadStrings(stringsDir, problems);
  checkStrings(strings, stringsDir, problems);

  const MasterData names;
  const std::string& goodsTable = names.LOCALIZATION_GOODS_NAME_STRING_TABLENAME;
  const int prizeKinds = static_cast<int>(keysOf(strings.loc, goodsTable).size());

  const BalanceTables tables = BalanceTables::load(assetsDir / "tables", problems);
  tables.checkLayout(prizeKinds, fmt::format("the prize names in {}", goodsTable), problems);

  // Settings::load reports by throwing, unlike the table loader, which is handed the list to
  // append to.
  try {
    Settings::load(assetsDir / "settings.toml");
  } catch (const DataError& e) {
    problems.push_back(e);
  }

  size_t entries = 0;
  // Counts keys, not translations, so another language doesn't raise the figure.
  for (const std::string& t : strings.loc.tableNames()) entries += keysOf(strings.loc, t).size();
  report.summary = fmt::format(
      "assets ok: {} balance tables ({} rows, {} prize kinds), {} string tables ({} entries in {}) and "
      "settings.toml in {}",
      9, tables.totalRows(), prizeKinds, strings.loc.tableNames().size(), entries,
      fmt::join(strings.loc.allLocales(), ", "), assetsDir.string());
  return report;
}

int AssetCheck::runCommand(const std::filesystem::path& assetsDir, std::FILE* out) {
  const Report report = run(assetsDir);
  // Problems are printed in the order found: strings, balance tables, settings.
  for (const DataError& e : report.problems) std::fprintf(out, "%s\n", e.what());
  if (!report.problems.empty()) {
    std::fprintf(out, "%zu problem%s in %s\n", report.problems.size(), report.problems.size() == 1 ? "" : "s",
                 assetsDir.string().c_str());
    return 1;
  }
  std::fprintf(out, "%s\n", report.summary.c_str());
  return 0;
}

}  // namespace shelf
