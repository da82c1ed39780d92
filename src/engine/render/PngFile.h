#pragma once
// Writing pictures as PNG files (screenshots, prize pictures for inspection).
#include <cstdint>
#include <string>
#include <vector>

namespace shelf {

/// Writes `width` x `height` RGBA8 pixels given bottom row first (as GL reads them) to `path`
/// as an upright PNG; `opaque` drops the alpha channel. False if the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque = true);

}  // namespace shelf
