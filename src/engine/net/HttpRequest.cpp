/*
 * Keeps reply headers under lower-case names, so a lookup in any case compares equal, and drops
 * those of an earlier reply when a status line comes in.
 */
#include "engine/net/HttpRequest.h"

#include <cctype>

namespace shelf {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  const std::string key = lower(name);
  // With duplicate names the first stored value is returned.
  for (const auto& [n, v] : m_headers)
    if (n == key) return v;
  return {};
}

void HttpRequest::addHeaderLine(std::string_view line) {
  line = trim(line);
  if (line.rfind("HTTP/", 0) == 0) {
    m_headers.clear();  // a new reply (after a redirect or a 100 Continue)
    return;
  }
  // Only the first colon splits, so a value such as "10:30:00" stays whole; the blank line ending
  // the headers has none and is dropped.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return;
  m_headers.emplace_back(lower(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
}

}  // namespace shelf
