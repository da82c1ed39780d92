#pragma once
// A load error in an asset: where it is (file, line, column) and what was expected there.
#include <stdexcept>
#include <string>

namespace shelf {

class DataError : public std::runtime_error {
 public:
  /// line/column are 1-based; 0 leaves them out of the text ("file: message").
  DataError(std::string file, int line, int column, std::string message);

  const std::string& file() const { return m_file; }
  int line() const { return m_line; }
  int column() const { return m_column; }
  /// The message without the location.
  const std::string& message() const { return m_message; }

  /// "file:line:column: message", leaving out a missing line or column.
  static std::string format(const std::string& file, int line, int column, const std::string& message);

 private:
  std::string m_file;
  int m_line;
  int m_column;
  std::string m_message;
};

}  // namespace shelf
