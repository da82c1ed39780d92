/*
 * Loads the whole log into memory and walks it once from the front, carrying one checksum pair
 * from the header through the frames. The walk stops at the first bad sum or at a frame from an
 * older generation. What was counted up to there stays in the summary beside the reason.
 */
#include "engine/prefs/WalLog.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace shelf {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// SQLite's running checksum over 8-byte groups, words read in the byte order the magic names.
void checksum(const uint8_t* data, size_t size, bool bigEndian, uint32_t& s0, uint32_t& s1) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t a, b;
    if (bigEndian) {
      a = be32(data + i);
      b = be32(data + i + 4);
    } else {
      a = uint32_t(data[i]) | (uint32_t(data[i + 1]) << 8) | (uint32_t(data[i + 2]) << 16) |
          (uint32_t(data[i + 3]) << 24);
      b = uint32_t(data[i + 4]) | (uint32_t(data[i + 5]) << 8) | (uint32_t(data[i + 6]) << 16) |
          (uint32_t(data[i + 7]) << 24);
    }
    s0 += a + s1;
    s1 += b + s0;
  }
}

}  // namespace

WalLogSummary inspectWalLog(const std::filesystem::path& file) {
  WalLogSummary w;
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  w.bytes = data.size();
  if (data.empty()) return w;  // an empty log holds nothing to lose
  if (data.size() < kHeaderSize) {
    w.problem = fmt::format("{} bytes, shorter than the {}-byte header", data.size(), kHeaderSize);
    return w;
  }
  const uint32_t magic = be32(&data[0]);
  if (magic != 0x377f0682 && magic != 0x377f0683) {
    w.problem = fmt::format("not a write-ahead log (magic {:#010x})", magic);
    return w;
  }
  // Only the words fed to the checksum follow this order; header fields and stored sums are read
  // big-endian either way.
  const bool bigEndian = magic == 0x377f0683;
  const uint32_t pageSize = be32(&data[8]);
  // The last test passes powers of two alone: 4096 & 4095 is 0, but 1000 & 999 is 992.
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
    w.problem = fmt::format("header names a page size of {}", pageSize);
    return w;
  }
  uint32_t s0 = 0, s1 = 0;
  // The sums are not reset after this, because each frame's stored sum continues from the one
  // before.
  checksum(&data[0], 24, bigEndian, s0, s1);
  if (s0 != be32(&data[24]) || s1 != be32(&data[28])) {
    w.problem = "header checksum does not match";
    return w;
  }
  w.pageSize = pageSize;
  const size_t frameSize = kFrameHeaderSize + pageSize;
  // Division drops a partial tail: with 4096-byte pages, 8372 bytes hold two 4120-byte frames and
  // 100 bytes over.
  w.frames = (data.size() - kHeaderSize) / frameSize;
  uint64_t current = w.frames;  // frames of this generation of the log
  for (uint64_t i = 0; i < w.frames; ++i) {
    const uint8_t* f = &data[kHeaderSize + i * frameSize];
    // Salts are compared before the checksum, or leftover frames would be reported as damage.
    if (be32(f + 8) != be32(&data[16]) || be32(f + 12) != be32(&data[20])) {
      // Left from before the log was last restarted, already in the database: not a loss.
      current = i;
      break;
    }
    checksum(f, 8, bigEndian, s0, s1);
    checksum(f + kFrameHeaderSize, pageSize, bigEndian, s0, s1);
    if (s0 != be32(f + 16) || s1 != be32(f + 20)) {
      w.problem = fmt::format("frame {} of {} fails its checksum", i + 1, w.frames);
      return w;
    }
    if (be32(f + 4) != 0) w.usedFrames = i + 1;  // a commit frame ends a transaction
  }
  // With five current frames and commits at the second and fourth, usedFrames is 4 and one frame
  // is reported.
  if (w.usedFrames < current) {
    w.problem = fmt::format("the last {} frames end in no commit (an unfinished save)", current - w.usedFrames);
  } else if (current == w.frames && (data.size() - kHeaderSize) % frameSize != 0) {
    w.problem = fmt::format("{} bytes of a torn frame at the end", (data.size() - kHeaderSize) % frameSize);
  }
  return w;
}

}  // namespace shelf
