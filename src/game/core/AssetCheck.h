#pragma once
// `shelfshot --check-assets`: loads every balance table, string table and the settings of an
// assets directory and checks them the way the game relies on them, so a designer's edited copy
// can be validated before the game is started on it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/DataError.h"

namespace shelf {

class AssetCheck {
 public:
  struct Report {
    std::vector<DataError> problems;
    /// One line saying what was checked (meaningful when there are no problems).
    std::string summary;
  };

  /// Checks `assetsDir` (holding tables/, strings/ and settings.toml).
  static Report run(const std::filesystem::path& assetsDir);

  /// Prints each problem as "file:line: message" and returns 1, or prints the summary and
  /// returns 0.
  static int runCommand(const std::filesystem::path& assetsDir, std::FILE* out);
};

}  // namespace shelf
