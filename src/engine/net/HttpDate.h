#pragma once
// HTTP dates (RFC 9110's IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"), which every HTTP server
// puts in its Date header.
#include <cstdint>
#include <optional>
#include <string_view>

namespace shelf {

/// Unix seconds of an IMF-fixdate; nullopt for anything else (other forms, a wrong weekday,
/// an impossible date or time, another zone than GMT).
std::optional<int64_t> parseHttpDate(std::string_view text);

}  // namespace shelf
