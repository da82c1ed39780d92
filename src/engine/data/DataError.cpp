/*
 * Builds the exception for asset errors, composing the what() text from the location and message
 * while keeping the parts for the accessors.
 */
#include "engine/data/DataError.h"

#include <fmt/format.h>

namespace shelf {

// The base class is initialised first, so format() reads the strings before they are moved into
// the members.
DataError::DataError(std::string file, int line, int column, std::string message)
    : std::runtime_error(format(file, line, column, message)),
      m_file(std::move(file)),
      m_line(line),
      m_column(column),
      m_message(std::move(message)) {}

std::string DataError::format(const std::string& file, int line, int column, const std::string& message) {
  if (line <= 0) return fmt::format("{}: {}", file, message);
  if (column <= 0) return fmt::format("{}:{}: {}", file, line, message);
  return fmt::format("{}:{}:{}: {}", file, line, column, message);
}

}  // namespace shelf
