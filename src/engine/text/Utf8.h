#pragma once
// UTF-8 decoding for text layout. Malformed bytes decode to U+FFFD one byte at a time, so a
// bad string from a table still shows something instead of swallowing the rest of the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shelf::utf8 {

/// Every code point of `text`, in order.
std::vector<char32_t> decode(std::string_view text);

/// One code point encoded as UTF-8 (invalid values become U+FFFD).
std::string encode(char32_t cp);

}  // namespace shelf::utf8
