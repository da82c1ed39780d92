#pragma once
// What the nine balance tables (Entity_...) share: the row lookup every reader uses, and the
// binding of a table's CSV columns to the fields of its Param row.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TableReader.h"

namespace shelf {

/// One CSV column of a table, bound to an int or a float field of its row type P.
template <class P>
struct EntityColumn {
  EntityColumn(const char* columnName, int P::*field) : name(columnName), intField(field) {}
  EntityColumn(const char* columnName, float P::*field) : name(columnName), floatField(field) {}
  const char* name;
  int P::*intField = nullptr;
  float P::*floatField = nullptr;
};

/// The shape every balance table shares: a list of sheets, each a name and a list of rows of
/// type P. Tables derive from it and add their name and their CSV columns.
template <class P>
class EntitySheets {
 public:
  using Param = P;
  struct Sheet {
    std::string name;
    std::vector<P> list;
  };
  std::vector<Sheet> sheets;
};

/// Number of rows in the first sheet (0 when the table has no sheet).
template <class T>
int rowCount(const T& table) {
  return table.sheets.empty() ? 0 : static_cast<int>(table.sheets.front().list.size());
}

/// row(table, index): element `index` of the first sheet's list. The loader and the asset check
/// make every index a reachable state produces exist; should one still be missing, the nearest
/// row is used and the error logged, rather than reading outside the list.
template <class T>
const typename T::Param& row(const T& table, int index) {
  const int n = rowCount(table);
  if (n == 0) {
    static const typename T::Param empty{};
    logError("{}: no rows to read row {} from", T::kName, index);
    return empty;
  }
  if (index < 0 || index >= n) {
    const int used = index < 0 ? 0 : n - 1;
    logError("{}: row {} is outside the table (rows 0..{}); using row {}", T::kName, index, n - 1, used);
    index = used;
  }
  return table.sheets.front().list[static_cast<size_t>(index)];
}

/// Builds a one-sheet table from a parsed CSV whose header must be T's columns in declared
/// order. Problems (header, cells) are appended; the rows are kept in file order.
template <class T>
T loadEntity(const CsvDocument& doc, std::vector<DataError>& problems, std::vector<int>* rowLines = nullptr) {
  std::vector<TableColumn> columns;
  for (const auto& c : T::columns()) columns.push_back({c.name, c.intField ? CellType::Int : CellType::Float});
  const std::vector<TableRecord> records = TableReader::read(doc, columns, problems);
  T table;
  table.sheets.emplace_back();
  for (const TableRecord& rec : records) {
    typename T::Param p{};
    for (size_t c = 0; c < columns.size(); ++c) {
      const auto& col = T::columns()[c];
      if (col.intField) {
        p.*col.intField = rec.cells[c].i;
      } else {
        p.*col.floatField = rec.cells[c].f;
      }
    }
    table.sheets.front().list.push_back(p);
    if (rowLines) rowLines->push_back(rec.line);
  }
  return table;
}

}  // namespace shelf
