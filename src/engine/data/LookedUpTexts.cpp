/*
 * Gathers the declared string-table lookups and compares them with the lookups that happen and
 * with the loaded tables. The declaration macros call add and addEach during static
 * initialisation, which fills one registry. all() merges it into a sorted list without duplicates,
 * and both comparisons start from that list. noteLookup reports keys in use that were not
 * declared, while checkLookedUpTexts reports declared keys that the tables do not fully provide.
 */
#include "engine/data/LookedUpTexts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Localization.h"

namespace shelf {
namespace {

// `fixed` holds finished entries, and `lists` holds functions that all() runs again on each call.
// `undeclared` serves both to log a key once and to answer undeclaredLookups().
struct Registry {
  std::vector<LookedUpText> fixed;
  std::vector<std::function<std::vector<LookedUpText>()>> lists;
  std::set<std::pair<std::string, std::string>> undeclared;
};

// Created on first use, because declarations in other source files may run before this file's own
// static objects would be initialised.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

bool LookedUpTexts::add(std::string_view table, std::initializer_list<std::string_view> keys, std::string_view where) {
  // Cuts the path down to its last part, so "src/ui/Hud.cpp" appears as "looked up by Hud.cpp".
  const std::string file = std::filesystem::path(where).filename().string();
  for (std::string_view key : keys)
    registry().fixed.push_back({std::string(table), std::string(key), "looked up by " + file});
  return true;
}

bool LookedUpTexts::addEach(std::function<std::vector<LookedUpText>()> list) {
  registry().lists.push_back(std::move(list));
  return true;
}

std::vector<LookedUpText> LookedUpTexts::all() {
  // Fixed entries go first, so their purpose wins over that of a listed entry with the same table
  // and key.
  std::vector<LookedUpText> out = registry().fixed;
  for (const auto& list : registry().lists) {
    std::vector<LookedUpText> more = list();
    out.insert(out.end(), more.begin(), more.end());
  }
  // Stable, so the first declaration's purpose is the one that stays.
  std::stable_sort(out.begin(), out.end(), [](const LookedUpText& a, const LookedUpText& b) {
    return a.table != b.table ? a.table < b.table : a.key < b.key;
  });
  // unique drops neighbours only, so it depends on the sort above having brought equal pairs
  // together.
  out.erase(
      std::unique(out.begin(), out.end(),
                  [](const LookedUpText& a, const LookedUpText& b) { return a.table == b.table && a.key == b.key; }),
      out.end());
  return out;
}

void LookedUpTexts::noteLookup(std::string_view table, std::string_view key) {
  static std::set<std::pair<std::string, std::string>, std::less<>> declared;
  static size_t declaredFrom = 0;  // registrations seen when `declared` was filled
  const size_t registrations = registry().fixed.size() + registry().lists.size();
  if (registrations == 0) return;
  // Calling all() on every lookup would run every list, so its result is kept until the count
  // changes. Comparing counts is enough because registrations are added and not removed.
  if (declaredFrom != registrations) {
    declared.clear();
    for (const LookedUpText& t : all()) declared.emplace(t.table, t.key);
    declaredFrom = registrations;
  }
  std::pair<std::string, std::string> k{std::string(table), std::string(key)};
  // The insert runs just for undeclared keys and fails on a repeat, so the error below appears
  // once per pair.
  if (declared.count(k) || !registry().undeclared.insert(k).second) return;
  logError(
      "Localization: '{}' of '{}' is looked up but not declared with SHELF_LOOKS_UP beside its lookup, so "
      "no check makes sure the tables have it",
      key, table);
}

std::vector<std::string> LookedUpTexts::undeclaredLookups() {
  std::vector<std::string> out;
  for (const auto& [table, key] : registry().undeclared) out.push_back(table + "/" + key);
  return out;
}

std::vector<DataError> checkLookedUpTexts(const Localization& loc, const std::filesystem::path& dir) {
  std::vector<DataError> problems;
  const std::vector<LookedUpText> wanted = LookedUpTexts::all();
  const std::vector<std::string> tables = loc.tableNames();
  const std::vector<std::string> locales = loc.allLocales();

  // Texts by table and key, per locale.
  std::map<std::pair<std::string, std::string>, std::vector<Localization::Entry>> texts;
  std::map<std::string, std::string> files;
  for (const Localization::Entry& e : loc.entries()) {
    // Collects one entry per locale column of the table, so a found key brings all its texts with
    // it.
    texts[{e.table, e.key}].push_back(e);
    files.emplace(e.table, e.file);
  }

  std::set<std::string> reported;
  for (const LookedUpText& w : wanted) {
    // A table that did not load has no recorded file, so its name is built the way the loader
    // expects it, as "<table>.csv" in `dir`.
    const std::string file = files.count(w.table) ? files.at(w.table) : (dir / (w.table + ".csv")).string();
    if (std::find(tables.begin(), tables.end(), w.table) == tables.end()) {
      std::error_code ec;
      // A file that is there but did not load has its own error from the loader.
      if (std::filesystem::exists(file, ec)) continue;
      // Many wanted keys can share a missing table; the set keeps that to one problem.
      if (reported.insert(w.table).second)
        problems.emplace_back(file, 0, 0, "expected this string table (the game looks texts up in it), found no file");
      continue;
    }
    // The suffix separates this mark from the missing-table mark, and the columns are compared
    // once per table. If one table has en and ja and this one has en alone, the ja column is
    // reported.
    if (reported.insert(w.table + "\n columns").second) {
      const std::vector<std::string> have = loc.locales(w.table);
      for (const std::string& locale : locales) {
        if (std::find(have.begin(), have.end(), locale) == have.end()) {
          problems.emplace_back(file, 1, 0,
                                fmt::format("expected a '{}' column (other string tables have it), found only {}",
                                            locale, fmt::join(have, ", ")));
        }
      }
    }
    const auto found = texts.find({w.table, w.key});
    if (found == texts.end()) {
      problems.emplace_back(file, 0, 0, fmt::format("expected an entry '{}' ({}), found none", w.key, w.purpose));
      continue;
    }
    // Entries exist just for columns the table has, so a missing column is not reported again for
    // every key.
    for (const Localization::Entry& e : found->second) {
      if (e.text.empty())
        problems.emplace_back(e.file, e.line, 0, fmt::format("'{}' has no '{}' text", e.key, e.locale));
    }
  }
  return problems;
}

}  // namespace shelf
