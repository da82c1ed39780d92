/*
 * Converts a fixed-width HTTP date to Unix seconds, or to nothing if a part does not fit.
 * parseHttpDate checks the separators first, then names and digits, then ranges, and last compares
 * the stated weekday with the one computed from the day count.
 */
#include "engine/net/HttpDate.h"

#include <array>

namespace shelf {
namespace {

constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Takes plain digits only, no sign or space. On failure out may hold a partial number.
bool digits(std::string_view s, size_t at, size_t count, int& out) {
  if (at + count > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int y, int m, int d) {
  // Counts years from March, so a leap day falls at the end; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year from 1 March: for 6 November, (153 * 8 + 2) / 5 = 245 days precede the month,
  // and 245 + 6 - 1 = 250.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days. For 6 November 1994: 4 * 146097 + 144155 - 719468 = 9075.
  return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<int64_t> parseHttpDate(std::string_view s) {
  // "Sun, 06 Nov 1994 08:49:37 GMT": fixed columns.
  if (s.size() != 29 || s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' || s[19] != ':' ||
      s[22] != ':' || s.substr(25) != " GMT")
    return std::nullopt;
  int weekday = -1, month = -1;
  for (size_t i = 0; i < kDays.size(); ++i)
    if (s.substr(0, 3) == kDays[i]) weekday = int(i);
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (s.substr(8, 3) == kMonths[i]) month = int(i) + 1;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (weekday < 0 || month < 0 || !digits(s, 5, 2, day) || !digits(s, 12, 4, year) || !digits(s, 17, 2, hour) ||
      !digits(s, 20, 2, minute) || !digits(s, 23, 2, second))
    return std::nullopt;
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int monthDays = kMonthDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  // A leap second (:60) is allowed, as in the date grammar.
  if (day < 1 || day > monthDays || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // For day 9075 the remainder is 3, and (3 + 11) % 7 = 0, Sunday. Adding 11 also keeps the sum
  // positive for dates before 1970, whose remainder can be as low as -6.
  const int64_t days = daysFromCivil(year, month, day);
  // 1970-01-01 was a Thursday.
  if (int(((days % 7) + 11) % 7) != weekday) return std::nullopt;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace shelf
