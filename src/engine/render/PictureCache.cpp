/*
 * Keeps finished pictures on disk, one file per key: a fixed header, then the raw pixels. A file's
 * modification time serves as its time of last use: load refreshes it on a hit, and store has
 * keepNewest delete the oldest files before it writes. Load hands out pixels only after header,
 * length and checksum all match, and store makes a file visible under its final name only once it
 * is complete.
 */
#include "engine/render/PictureCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace shelf {
namespace {

constexpr char kMagic[4] = {'S', 'H', 'P', 'C'};
constexpr uint32_t kVersion = 1;
constexpr const char* kExtension = ".picture";

// The fields leave no padding (4 + 4 + 8 + 4 + 4 + 8 = 32). Numbers are stored in the machine's
// own byte order, and a change of layout needs a new kVersion so that load rejects older files.
struct Header {
  char magic[4];
  uint32_t version;
  uint64_t key;
  int32_t width;
  int32_t height;
  uint64_t checksum;  // of the pixels
};
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

uint64_t checksum(const std::vector<uint8_t>& rgba) { return Hash64().bytes(rgba.data(), rgba.size()).get(); }

}  // namespace

// The state carries over between calls, so hashing "ab" equals hashing "a" and then "b"; text()
// puts the length first to keep such splits apart.
Hash64& Hash64::bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    m_h ^= p[i];
    m_h *= 0x100000001b3ull;
  }
  return *this;
}

PictureCache::PictureCache(std::filesystem::path dir) : m_dir(std::move(dir)) {}

std::filesystem::path PictureCache::fileFor(uint64_t key) const {
  return m_dir / fmt::format("{:016x}{}", key, kExtension);
}

bool PictureCache::load(uint64_t key, int width, int height, std::vector<uint8_t>& rgba) const {
  const std::filesystem::path file = fileFor(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const size_t size = size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4;
  Header h{};
  std::string fault;
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) fault = "shorter than its header";
  else if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion) fault = "not a picture file";
  else if (h.key != key || h.width != width || h.height != height)
    fault = fmt::format("holds a {}x{} picture of key {:016x} instead", h.width, h.height, h.key);
  else {
    // Sized from the caller's request, which the header has just matched, so a damaged header
    // cannot choose how much memory is taken.
    rgba.resize(size);
    if (!in.read(reinterpret_cast<char*>(rgba.data()), std::streamsize(size))) fault = "cut short";
    else if (in.peek() != std::char_traits<char>::eof()) fault = "longer than its picture";
    else if (checksum(rgba) != h.checksum) fault = "its pixels do not match their checksum";
  }
  if (fault.empty()) {
    // Kept as in use, so that the oldest files are always those no run asks for any more.
    std::error_code ec;
    // A failure to set the time is ignored: the pixels are good either way.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
    return true;
  }
  in.close();
  rgba.clear();
  std::error_code ec;
  std::filesystem::remove(file, ec);
  logError("the kept picture {} is damaged ({}); it is drawn again", file.string(), fault);
  return false;
}

bool PictureCache::store(uint64_t key, int width, int height, const std::vector<uint8_t>& rgba) {
  const size_t size = size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != size) return false;
  std::error_code ec;
  std::filesystem::create_directories(m_dir, ec);
  // Runs before the write, leaving at most 63 files so that the new one makes 64.
  keepNewest();
  const std::filesystem::path file = fileFor(key);
  // Under a name of this process's own: two runs on one save never write into the same file.
  std::filesystem::path partial = file;
  partial += fmt::format(".{}.part", long(getpid()));
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.key = key;
  h.width = width;
  h.height = height;
  h.checksum = checksum(rgba);
  bool ok = false;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    // The flush brings out buffered write errors while they can still stop the rename.
    ok = out && out.write(reinterpret_cast<const char*>(&h), sizeof h) &&
         out.write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(size)) && out.flush();
  }
  // Written whole under another name first: a run stopped halfway leaves no half picture.
  if (ok) std::filesystem::rename(partial, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(partial, ec);
    if (!m_reportedWriteFailure)
      logWarn("cannot keep pictures in {}: they are drawn again on every run", m_dir.string());
    m_reportedWriteFailure = true;
    return false;
  }
  return true;
}

void PictureCache::keepNewest() const {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  // Partial files end in .part and are not counted. A missing folder gives an empty list.
  for (std::filesystem::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == kExtension) files.emplace_back(it->last_write_time(ec), it->path());
  if (files.size() < kMaxFiles) return;
  // Pictures of models and shaders since changed are never asked for again: the oldest go.
  std::sort(files.begin(), files.end());
  // With 70 files, i runs from 0 to 6, so the seven oldest go and 63 stay.
  for (size_t i = 0; i + kMaxFiles <= files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace shelf
