#pragma once
// Every string-table entry the code looks up, declared in one line beside the lookup:
//
//   SHELF_LOOKS_UP("SystemStringTable", "Loading", "Error-Connection");
//
// and, where the code builds its keys (prize names, help pages), a function beside that code
// that lists them:
//
//   SHELF_LOOKS_UP_EACH([] { return std::vector<LookedUpText>{{"HelpStringTable", "0-Title", "help topic 0"}}; });
//
// The list is the union of these declarations. `--check-assets` and the game's start-up check
// every entry on it, in every locale, so a lookup cannot reach the player as a raw key.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataError.h"

namespace shelf {

class Localization;

struct LookedUpText {
  std::string table;
  std::string key;
  std::string purpose;  ///< what the text is for, in problem reports ("looked up by Hud.cpp")
};

class LookedUpTexts {
 public:
  /// Declares `keys` of `table` as looked up by the source file `where`; returns true (for
  /// the macro's static initialisation).
  static bool add(std::string_view table, std::initializer_list<std::string_view> keys, std::string_view where);
  /// Declares the entries that `list` returns (called whenever the list is read).
  static bool addEach(std::function<std::vector<LookedUpText>()> list);
  /// Every declared entry, sorted by table and key, each once.
  static std::vector<LookedUpText> all();
  /// Called by every lookup: a key that nothing declared is logged once as an error, since
  /// no check would catch it missing from the tables. Quiet while nothing is declared at all.
  static void noteLookup(std::string_view table, std::string_view key);
  /// The lookups noteLookup found undeclared in this process, as "table/key".
  static std::vector<std::string> undeclaredLookups();
};

/// The problems of the string tables in `loc`, loaded from `dir`, against every looked-up
/// entry: a table file that is missing, a locale column a looked-up table lacks, a key that is
/// missing, a text that is empty. Each names the file (and line, where there is one) and key.
std::vector<DataError> checkLookedUpTexts(const Localization& loc, const std::filesystem::path& dir);

}  // namespace shelf

// __COUNTER__, not __LINE__: files compiled together in one batch (a unity build) may declare
// on the same line.
#define SHELF_LOOKS_UP_JOIN2(a, b) a##b
#define SHELF_LOOKS_UP_JOIN(a, b) SHELF_LOOKS_UP_JOIN2(a, b)
/// Declares string-table keys that this source file looks up (see LookedUpTexts).
#define SHELF_LOOKS_UP(table, ...)                                                     \
  [[maybe_unused]] static const bool SHELF_LOOKS_UP_JOIN(shelfLooksUp_, __COUNTER__) = \
      ::shelf::LookedUpTexts::add(table, {__VA_ARGS__}, __FILE__)
/// Declares the string-table entries that a function lists (keys the code computes).
#define SHELF_LOOKS_UP_EACH(...)                                                       \
  [[maybe_unused]] static const bool SHELF_LOOKS_UP_JOIN(shelfLooksUp_, __COUNTER__) = \
      ::shelf::LookedUpTexts::addEach(__VA_ARGS__)
