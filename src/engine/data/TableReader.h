#pragma once
// Typed tables on top of CSV: the header row must name the expected columns in order, and every
// cell must parse strictly as its column's type. Problems are collected, not thrown one by one,
// so an asset check can list every bad cell of a file at once.
#include <string>
#include <vector>

#include "engine/data/Csv.h"
#include "engine/data/DataError.h"

namespace shelf {

enum class CellType { Int, Float };

/// One expected column: its header text and the type of its cells.
struct TableColumn {
  std::string name;
  CellType type;
};

/// One parsed cell; `i` is set for int columns, `f` for float columns.
struct TableCell {
  int i = 0;
  float f = 0.0f;
};

/// One data row: the line it starts on and one cell per expected column.
struct TableRecord {
  int line = 0;
  std::vector<TableCell> cells;
};

class TableReader {
 public:
  /// Checks the header of `doc` against `columns` and parses every data row. Each problem is
  /// appended to `problems` (file, line, column, what was expected); a row with a bad cell is
  /// still returned, the bad cell left 0, so row positions stay as authored.
  static std::vector<TableRecord> read(const CsvDocument& doc, const std::vector<TableColumn>& columns,
                                       std::vector<DataError>& problems);
};

}  // namespace shelf
