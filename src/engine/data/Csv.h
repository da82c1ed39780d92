#pragma once
// RFC 4180 CSV reader for the balance and string tables. Input is UTF-8 without a byte order
// mark; records end in CRLF or LF; quoted fields may hold commas, newlines and "" for a quote.
// Every row must have as many fields as the first (header) row. Empty lines are skipped.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

/// One field and where it starts (1-based line and column in characters, opening quote included).
struct CsvField {
  std::string text;
  int line = 0;
  int column = 0;
};

/// One record; `line` is the line it starts on.
struct CsvRow {
  int line = 0;
  std::vector<CsvField> fields;
};

/// Every record of one file, header first; `file` is the name used in error messages.
struct CsvDocument {
  std::string file;
  std::vector<CsvRow> rows;
};

class Csv {
 public:
  /// Parses `text`; throws DataError "file:line:column: message" naming `file`.
  static CsvDocument parse(std::string_view text, const std::string& file);
  /// Reads and parses a file; the path as given is the file name in errors. Throws DataError.
  static CsvDocument load(const std::filesystem::path& path);
};

/// Strict 32-bit integer: optional '-', decimal digits only, no spaces. False if not one.
bool parseInt32(std::string_view text, int& out);
/// Strict finite decimal number ("1", "-0.5", "2.5e-3"); no spaces, inf or nan. False if not one.
bool parseFloat(std::string_view text, float& out);

}  // namespace shelf
