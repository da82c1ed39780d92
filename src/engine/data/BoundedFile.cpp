/*
 * Reads a file in 64 KiB pieces and stops once the total passes the caller's limit, which keeps
 * memory bounded even for an endless source; a second helper drops a byte-order mark from text
 * already read.
 */
#include "engine/data/BoundedFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace shelf {

std::optional<std::string> readBoundedFile(const std::filesystem::path& path, size_t maxBytes, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "it is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<size_t>(in.gcount()));
    // Checked after the append, so a file of exactly maxBytes is accepted and the text overshoots
    // by less than one buffer.
    if (text.size() > maxBytes) {
      error = fmt::format("it is larger than {} bytes", maxBytes);
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return text;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

}  // namespace shelf
