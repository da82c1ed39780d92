#pragma once
// Reading a whole text file the user names (a script, a settings file) without trusting it to
// end: a directory is refused, and a file (or a device such as /dev/zero) longer than the limit
// is refused at the limit instead of being read forever.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace shelf {

/// The file's bytes, or nullopt with `error` saying what is wrong, for a message that names
/// the file ("it is a directory", the system's reason, "it is larger than N bytes").
std::optional<std::string> readBoundedFile(const std::filesystem::path& path, size_t maxBytes, std::string& error);

/// `text` without a leading UTF-8 byte-order mark (editors on some systems write one).
std::string_view withoutByteOrderMark(std::string_view text);

}  // namespace shelf
