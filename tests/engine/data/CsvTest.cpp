/*
 * Checks the CSV reader on text and on files, and the strict number parsers used beside it.
 * Successful parses are compared by field text, with separate checks on the line and column stored
 * in rows and fields. Failures are compared by their complete message, so position and wording are
 * both part of what the tests hold fixed. Positions count from 1, and columns count characters.
 */
#include "engine/data/Csv.h"

#include <gtest/gtest.h>

#include "engine/data/DataError.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

// Drops the positions and keeps the text, so that two documents with different line endings can be
// compared directly.
std::vector<std::vector<std::string>> texts(const CsvDocument& doc) {
  std::vector<std::vector<std::string>> out;
  for (const CsvRow& r : doc.rows) {
    out.emplace_back();
    for (const CsvField& f : r.fields) out.back().push_back(f.text);
  }
  return out;
}

// Returns a text of its own when nothing is thrown, so an input that is wrongly accepted fails as
// a readable mismatch. Only DataError is caught; any other exception fails the test by itself.
std::string errorOf(std::string_view text) {
  try {
    Csv::parse(text, "t.csv");
  } catch (const DataError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Csv, QuotedFieldsKeepCommasQuotesAndNewlines) {
  const CsvDocument doc = Csv::parse(
      "keys,en,ja\n"
      "a,\"one, two\",\"say \"\"hi\"\"\"\n"
      "b,\"first line\nsecond line\",\"\"\n"
      "c,plain,日本語\n",
      "t.csv");
  EXPECT_EQ(texts(doc), (std::vector<std::vector<std::string>>{{"keys", "en", "ja"},
                                                               {"a", "one, two", "say \"hi\""},
                                                               {"b", "first line\nsecond line", ""},
                                                               {"c", "plain", "日本語"}}));
  ASSERT_EQ(doc.rows.size(), 4u);
  // The row after a two-line field starts two lines later.
  EXPECT_EQ(doc.rows[2].line, 3);
  EXPECT_EQ(doc.rows[3].line, 5);
  // Columns count characters, not bytes, and a quoted field starts at its quote.
  EXPECT_EQ(doc.rows[3].fields[2].column, 9);
  EXPECT_EQ(doc.rows[1].fields[1].column, 3);
}

TEST(Csv, CrlfAndLfGiveTheSameRowsAndBlankLinesAreSkipped) {
  const CsvDocument lf = Csv::parse("a,b\n1,\"x\ny\"\n\n2,\n", "lf.csv");
  // Differs from the first text in more than its line ends: it has no final line break, yet the
  // trailing comma must still give an empty last field. The CR LF inside the quotes must come out
  // as a single newline.
  const CsvDocument crlf = Csv::parse("a,b\r\n1,\"x\r\ny\"\r\n\r\n2,", "crlf.csv");
  EXPECT_EQ(texts(lf), texts(crlf));
  EXPECT_EQ(texts(lf), (std::vector<std::vector<std::string>>{{"a", "b"}, {"1", "x\ny"}, {"2", ""}}));
  EXPECT_EQ(crlf.rows[2].line, 5);
  EXPECT_TRUE(Csv::parse("", "empty.csv").rows.empty());
}

TEST(Csv, ErrorsNameFileLineColumnAndWhatWasExpected) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string expected;
  };
  using namespace std::string_view_literals;
  // The NUL case needs its sv suffix, as a plain literal would be cut at the NUL. For a wrong
  // number of fields the column is that of the first extra field (1,2,3 gives 5) or the end of a
  // row that is too short (1,2 gives 4). In the case with two three-byte characters, z is at
  // column 7; counted in bytes it would be 11.
  const Case cases[] = {
      {"byte order mark", "\xEF\xBB\xBFkeys,en\n",
       "t.csv:1:1: expected UTF-8 without a byte order mark, found a BOM (save the file without it)"},
      {"invalid byte", "a,b\nc,\xFF\n", "t.csv:2:3: expected UTF-8 text, found the byte 0xFF"},
      {"truncated sequence", "a,\xE3\x81", "t.csv:1:3: expected UTF-8 text, found a truncated sequence starting 0xE3"},
      {"overlong form", "\xE0\x80\xAF", "t.csv:1:1: expected UTF-8 text, found an invalid sequence starting 0xE0"},
      {"surrogate", "a\xED\xA0\x80", "t.csv:1:2: expected UTF-8 text, found an invalid sequence starting 0xED"},
      {"NUL byte", "a\0b"sv, "t.csv:1:2: expected text, found a NUL byte"},
      {"unterminated quote", "a,b\n1,\"abc\n",
       "t.csv:2:3: expected a closing '\"' for the quoted field that starts here, found the end of the file"},
      {"text after closing quote", "a,b\n\"x\"y,2\n",
       "t.csv:2:4: expected ',' or the end of the line after the closing '\"', found 'y'"},
      {"column counts characters", "a,b\n日本,\"x\"z\n",
       "t.csv:2:7: expected ',' or the end of the line after the closing '\"', found 'z'"},
      {"quote inside unquoted field", "a,b\nab\"c,2\n",
       "t.csv:2:3: expected no '\"' inside an unquoted field (quote the whole field and write \"\" for each '\"')"},
      {"lone carriage return", "a,b\r1,2\n", "t.csv:1:4: expected a line feed after the carriage return"},
      {"too many fields", "a,b\n1,2,3\n", "t.csv:2:5: expected 2 fields as in the header row, found 3"},
      {"too few fields", "a,b,c\n1,2\n", "t.csv:2:4: expected 3 fields as in the header row, found 2"},
      {"line after a multi-line field", "k,v\n\"l1\nl2\",ok\nbad\n",
       "t.csv:4:4: expected 2 fields as in the header row, found 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.input), c.expected) << c.what;
}

TEST(Csv, LoadReadsAFileAndNamesAMissingOne) {
  test::TempDir dir;
  const auto path = dir.write("x.csv", "a,b\r\n1,2\r\n");
  const CsvDocument doc = Csv::load(path);
  EXPECT_EQ(doc.file, path.string());
  EXPECT_EQ(texts(doc), (std::vector<std::vector<std::string>>{{"a", "b"}, {"1", "2"}}));
  try {
    Csv::load(dir / "missing.csv");
    // Reached only if load returns normally, which would otherwise let the test pass without
    // checking the message.
    FAIL() << "no error";
  } catch (const DataError& e) {
    // The message has the path but no line or column, since there is no text to point into.
    EXPECT_EQ(std::string(e.what()),
              (dir / "missing.csv").string() + ": cannot open the file (No such file or directory)");
  }
}

TEST(NumberParse, StrictIntegersAndFloats) {
  // An empty optional marks text that must be refused. The whole text has to be a number, so
  // surrounding spaces, a plus sign or a trailing .0 all fail, and so does 2147483648, one above
  // the largest int.
  const std::pair<const char*, std::optional<int>> ints[] = {
      {"12", 12},
      {"-5", -5},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"+5", {}},
      {" 5", {}},
      {"5 ", {}},
      {"1.0", {}},
      {"", {}},
      {"-", {}},
      {"0x10", {}},
      {"1e3", {}},
  };
  for (const auto& [text, want] : ints) {
    // No expected value is 777, so a parser that reports success without storing a result is
    // caught.
    int got = 777;
    EXPECT_EQ(parseInt32(text, got), want.has_value()) << text;
    if (want) {
      EXPECT_EQ(got, *want) << text;
    }
  }
  // A missing digit on one side of the point is accepted, but infinity and NaN by name,
  // hexadecimal and a decimal comma are not. 1e400 is too large for a float and must be refused
  // instead of becoming infinity.
  const std::pair<const char*, std::optional<float>> floats[] = {
      {"1", 1.0f}, {"-0.5", -0.5f}, {"2.5e-3", 2.5e-3f}, {".5", 0.5f}, {"3.", 3.0f}, {"inf", {}},
      {"nan", {}}, {"1e", {}},      {"1e400", {}},       {" 1", {}},   {"1,5", {}},  {"0x1p3", {}},
      {"", {}},    {"-", {}},       {"+1", {}},
  };
  for (const auto& [text, want] : floats) {
    float got = 777.0f;
    EXPECT_EQ(parseFloat(text, got), want.has_value()) << text;
    if (want) {
      EXPECT_FLOAT_EQ(got, *want) << text;
    }
  }
}

}  // namespace
}  // namespace shelf
