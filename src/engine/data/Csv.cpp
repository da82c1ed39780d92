/*
 * Turns CSV text into rows of fields, and single texts into numbers, refusing irregular input
 * instead of repairing it. Csv::load reads a file into memory and passes it to Csv::parse, which
 * refuses a byte order mark, runs checkUtf8 over the whole text and then lets Parser split it.
 * Parser depends on that order: it does no encoding checks of its own. Its position, line and
 * column move together in advance(), so every location it reports matches the cursor. Bad files
 * end in a DataError, while parseInt32 and parseFloat return false and leave `out` untouched.
 */
#include "engine/data/Csv.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"

namespace shelf {
namespace {

// Continuation bytes have the bit form 10xxxxxx, so skipping them when counting counts characters
// instead of bytes.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Rejects malformed UTF-8 (bad lead bytes, truncated, overlong forms, surrogates, > U+10FFFF)
// and NUL, reporting the position of the offending byte.
void checkUtf8(std::string_view text, const std::string& file) {
  int line = 1;
  int column = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    unsigned cp = 0;
    if (c == 0) {
      throw DataError(file, line, column, "expected text, found a NUL byte");
    } else if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // Starting at 0xC2 leaves out 0xC0 and 0xC1, which could encode nothing but values below
      // 0x80; the overlong test below therefore needs no two-byte case.
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      throw DataError(file, line, column, fmt::format("expected UTF-8 text, found the byte 0x{:02X}", c));
    }
    // Has to come before the loop below, which reads up to text[i + len - 1].
    if (i + len > n) {
      throw DataError(file, line, column,
                      fmt::format("expected UTF-8 text, found a truncated sequence starting 0x{:02X}", c));
    }
    for (size_t k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if (!isContinuation(cc)) {
        throw DataError(file, line, column,
                        fmt::format("expected UTF-8 text, found a broken sequence 0x{:02X} 0x{:02X}", c, cc));
      }
      // Each continuation byte adds six bits: 0xE3 0x81 0x82 goes from 0x3 to 0xC1 to 0x3042.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // An overlong form spends more bytes than its value needs, such as 0xE0 0x80 0x80, which
    // decodes to 0.
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      throw DataError(file, line, column,
                      fmt::format("expected UTF-8 text, found an invalid sequence starting 0x{:02X}", c));
    }
    // Counts lines and columns as Parser::advance does, so both passes give the same location for
    // the same character.
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += len;
  }
}

// Names a character for an error message. Above 0x7F the single byte is just part of a character,
// so printing it would put broken UTF-8 into the message.
std::string describe(char c) {
  if (c == '\r') return "a carriage return";
  if (c == '\t') return "a tab";
  if (static_cast<unsigned char>(c) < 0x80) return fmt::format("'{}'", c);
  return "a non-ASCII character";
}

class Parser {
 public:
  // Keeps a view and a reference, so the text and the file name must outlive the parser.
  Parser(std::string_view text, const std::string& file) : m_text(text), m_file(file) {}

  std::vector<CsvRow> run() {
    std::vector<CsvRow> rows;
    size_t expected = 0;
    while (!atEnd()) {
      // A blank line gives no record, so a row holding one empty field has to be written as "".
      if (atLineEnd()) {  // blank line between records
        consumeLineEnd();
        continue;
      }
      CsvRow row;
      // Taken before the fields are read, because a quoted field can carry the record over several
      // lines.
      row.line = m_line;
      int endLine = 0;
      int endColumn = 0;
      for (;;) {
        row.fields.push_back(readField());
        // A comma promises another field, even at the end of the text: "a," gives "a" and an empty
        // field.
        if (!atEnd() && peek() == ',') {
          advance();
          continue;
        }
        // Noted before the line end is consumed, so the error for a short row points at the end of
        // that row and not at the next line.
        endLine = m_line;
        endColumn = m_column;
        if (!atEnd()) consumeLineEnd();
        break;
      }
      if (rows.empty()) {
        expected = row.fields.size();
      } else if (row.fields.size() != expected) {
        const bool tooMany = row.fields.size() > expected;
        // With 3 fields expected and 5 found, this is fields[3], the first one too many.
        const CsvField* extra = tooMany ? &row.fields[expected] : nullptr;
        throw DataError(m_file, extra ? extra->line : endLine, extra ? extra->column : endColumn,
                        fmt::format("expected {} fields as in the header row, found {}", expected, row.fields.size()));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  bool atEnd() const { return m_pos >= m_text.size(); }
  // Past the end this gives '\0', which cannot be confused with data because checkUtf8 has refused
  // NUL bytes.
  char peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
  bool atLineEnd() const { return !atEnd() && (peek() == '\n' || (peek() == '\r' && peek(1) == '\n')); }

  // Moves one byte on; columns count characters, so continuation bytes do not advance them.
  void advance() {
    const char c = m_text[m_pos++];
    if (c == '\n') {
      ++m_line;
      m_column = 1;
    } else if (!isContinuation(static_cast<unsigned char>(c))) {
      ++m_column;
    }
  }

  // Expects the cursor on a '\r' or '\n'. A lone '\r' can arrive here after a closing quote and is
  // refused.
  void consumeLineEnd() {
    if (peek() == '\r') {
      if (peek(1) != '\n') throw error("expected a line feed after the carriage return");
      advance();
    }
    advance();
  }

  DataError error(const std::string& message) const { return DataError(m_file, m_line, m_column, message); }

  // Reads one field and leaves the cursor on the comma, line end or end of text that stopped it;
  // run() consumes that.
  CsvField readField() {
    CsvField field;
    field.line = m_line;
    field.column = m_column;
    if (!atEnd() && peek() == '"') {
      advance();
      for (;;) {
        // Reports where the field opened, since an unclosed quote swallows the rest of the text
        // and its end would say little.
        if (atEnd()) {
          throw DataError(m_file, field.line, field.column,
                          "expected a closing '\"' for the quoted field that starts here, found the end of the file");
        }
        const char c = peek();
        if (c == '"') {
          // A doubled quote stands for one and does not close the field: "a""b" in quotes-and-all
          // form reads as a"b.
          if (peek(1) == '"') {
            field.text += '"';
            advance();
            advance();
            continue;
          }
          advance();
          break;
        }
        if (c == '\r' && peek(1) == '\n') {  // a line break inside a field is kept as "\n"
          advance();
          continue;
        }
        field.text += c;
        advance();
      }
      // A '\r' passes here because consumeLineEnd checks that a '\n' follows it.
      if (!atEnd() && peek() != ',' && peek() != '\n' && peek() != '\r') {
        throw error(
            fmt::format("expected ',' or the end of the line after the closing '\"', found {}", describe(peek())));
      }
      return field;
    }
    while (!atEnd()) {
      const char c = peek();
      if (c == ',' || c == '\n') break;
      if (c == '\r') {
        if (peek(1) == '\n') break;
        throw error("expected a line feed after the carriage return");
      }
      if (c == '"') {
        throw error("expected no '\"' inside an unquoted field (quote the whole field and write \"\" for each '\"')");
      }
      field.text += c;
      advance();
    }
    return field;
  }

  std::string_view m_text;
  const std::string& m_file;
  size_t m_pos = 0;
  int m_line = 1;
  int m_column = 1;
};

}  // namespace

CsvDocument Csv::parse(std::string_view text, const std::string& file) {
  // The mark is valid UTF-8, so checkUtf8 would let it through and it would become part of the
  // first header's text.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    throw DataError(file, 1, 1, "expected UTF-8 without a byte order mark, found a BOM (save the file without it)");
  }
  checkUtf8(text, file);
  CsvDocument doc;
  doc.file = file;
  doc.rows = Parser(text, file).run();
  return doc;
}

CsvDocument Csv::load(const std::filesystem::path& path) {
  const std::string file = path.string();
  // Binary mode keeps the bytes as stored, so CRLF handling stays with Parser.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(file, 0, 0, fmt::format("cannot open the file ({})", std::strerror(errno)));
  std::ostringstream buf;
  buf << in.rdbuf();
  // An empty file sets failbit on `buf`, not badbit on `in`, so it passes and parses to a document
  // without rows.
  if (in.bad()) throw DataError(file, 0, 0, "cannot read the file");
  return parse(buf.str(), file);
}

bool parseInt32(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  // The digit loop settles the notation and from_chars the range: "-" fails for lack of digits,
  // "2147483648" for overflow, and "007" gives 7.
  const char* last = first + text.size();
  const char* digits = *first == '-' ? first + 1 : first;
  if (digits == last) return false;
  for (const char* p = digits; p != last; ++p)
    if (*p < '0' || *p > '9') return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return false;
  out = value;
  return true;
}

bool parseFloat(std::string_view text, float& out) {
  if (text.empty()) return false;
  // Only plain decimal notation: from_chars alone would also take "inf", "nan" and hex forms.
  size_t i = 0;
  if (text[i] == '-') ++i;
  size_t intDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++intDigits;
  size_t fracDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++fracDigits;
  }
  // One digit on either side of the point is enough, so ".5" and "5." pass while "-" and "." do
  // not.
  if (intDigits + fracDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  float value = 0.0f;
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
#else
  // Older libc++ (the browser build) has no float from_chars; the text is plain decimal by
  // now, which strtof reads the same way in the C locale.
  const std::string copy(text);
  // strtof needs the terminated copy, and errno must be cleared first because a successful call
  // does not reset it.
  char* end = nullptr;
  errno = 0;
  value = std::strtof(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
#endif
  out = value;
  return true;
}

}  // namespace shelf
