/*
 * Turns a CsvDocument into typed records in two stages: the first row is compared with the
 * expected columns, then each later row is parsed cell by cell. Nothing is thrown for bad data;
 * findings go to the caller's problem list, and an empty document or a header mismatch ends the
 * read with no records.
 */
#include "engine/data/TableReader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace shelf {
namespace {

std::string headerText(const std::vector<TableColumn>& columns) {
  std::vector<std::string> names;
  for (const TableColumn& c : columns) names.push_back(c.name);
  return fmt::format("{}", fmt::join(names, ","));
}

}  // namespace

std::vector<TableRecord> TableReader::read(const CsvDocument& doc, const std::vector<TableColumn>& columns,
                                           std::vector<DataError>& problems) {
  std::vector<TableRecord> out;
  if (doc.rows.empty()) {
    problems.emplace_back(doc.file, 1, 1,
                          fmt::format("expected the header row \"{}\", found an empty file", headerText(columns)));
    return out;
  }
  const CsvRow& header = doc.rows.front();
  // A wrong header means the cells cannot be trusted to mean anything: report it alone.
  for (size_t c = 0; c < columns.size() || c < header.fields.size(); ++c) {
    // The loop runs to the longer of the two lists, so missing and surplus columns are both found.
    // The first mismatch returns, which gives at most one header problem per file.
    if (c < columns.size() && c < header.fields.size() && header.fields[c].text == columns[c].name) continue;
    if (c >= header.fields.size()) {
      // The position is just past the last header cell: text "speed" starting at column 4 is
      // reported at column 9.
      const CsvField& last = header.fields.back();
      problems.emplace_back(doc.file, header.line, last.column + static_cast<int>(last.text.size()),
                            fmt::format("expected column {} '{}' after '{}' (header \"{}\"), found the end of the "
                                        "header",
                                        c + 1, columns[c].name, last.text, headerText(columns)));
    } else if (c >= columns.size()) {
      // Here c equals columns.size(), so as a 1-based number it names the last expected column.
      problems.emplace_back(doc.file, header.line, header.fields[c].column,
                            fmt::format("expected the header to end after column {} '{}' (header \"{}\"), found "
                                        "'{}'",
                                        c, columns.back().name, headerText(columns), header.fields[c].text));
    } else {
      problems.emplace_back(doc.file, header.line, header.fields[c].column,
                            fmt::format("expected column {} to be '{}' (header \"{}\"), found '{}'", c + 1,
                                        columns[c].name, headerText(columns), header.fields[c].text));
    }
    return out;
  }

  for (size_t r = 1; r < doc.rows.size(); ++r) {
    const CsvRow& row = doc.rows[r];
    TableRecord rec;
    rec.line = row.line;
    // Cells start zeroed, and only the member matching the column type is parsed into.
    rec.cells.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
      const CsvField& field = row.fields[c];  // Csv guarantees as many fields as the header
      const bool ok = columns[c].type == CellType::Int ? parseInt32(field.text, rec.cells[c].i)
                                                       : parseFloat(field.text, rec.cells[c].f);
      if (ok) continue;
      const char* expected = columns[c].type == CellType::Int ? "a whole number between -2147483648 and 2147483647"
                                                              : "a finite decimal number";
      problems.emplace_back(doc.file, field.line, field.column,
                            fmt::format("{}: expected {}, found '{}'", columns[c].name, expected, field.text));
    }
    // Rows with bad cells are kept, so out[r - 1] always belongs to doc.rows[r]. A 0 from a failed
    // cell looks like a real 0; callers must consult the problems to tell them apart.
    out.push_back(std::move(rec));
  }
  return out;
}

}  // namespace shelf
