#pragma once
// Reads a SQLite write-ahead log the way SQLite replays it (header, salts, running checksums,
// commit frames), to say how much of a log left by an unclean exit will be used and how much
// SQLite will silently drop.
#include <cstdint>
#include <filesystem>
#include <string>

namespace shelf {

struct WalLogSummary {
  uint64_t bytes = 0;       ///< size of the file
  uint32_t pageSize = 0;    ///< 0 when the header is unusable
  uint64_t frames = 0;      ///< whole frames in the file
  uint64_t usedFrames = 0;  ///< frames up to the last valid commit: what SQLite replays
  std::string problem;      ///< why the rest is dropped; empty when nothing is
};

/// Inspects the log at `file`.
WalLogSummary inspectWalLog(const std::filesystem::path& file);

}  // namespace shelf
