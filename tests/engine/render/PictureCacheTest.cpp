// Pictures kept between runs: what comes back is what was kept, and a damaged file is reported,
// removed and never shown.
#include "engine/render/PictureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

// Each byte is its index times 7 plus the seed, wrapped to 8 bits: a 4x2 picture with seed 3 has
// 32 bytes starting 3, 10, 17. Different seeds differ in every byte, so stale pixels cannot pass
// for new ones.
std::vector<uint8_t> pixels(int w, int h, uint8_t seed) {
  std::vector<uint8_t> rgba(size_t(w * h * 4));
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + seed);
  return rgba;
}

TEST(PictureCacheTest, GivesBackWhatItKeptUnderItsKeyAndSizeOnly) {
  test::TempDir dir;
  PictureCache cache(dir / "pictures");  // made on the first store
  // Capturing starts before the first load, so the empty-log check below covers both misses: a key
  // that was never kept is no error.
  LogCapture log;
  std::vector<uint8_t> out;
  EXPECT_FALSE(cache.load(7, 4, 2, out));
  const std::vector<uint8_t> kept = pixels(4, 2, 3);
  ASSERT_TRUE(cache.store(7, 4, 2, kept));
  ASSERT_TRUE(cache.load(7, 4, 2, out));
  EXPECT_EQ(out, kept);
  EXPECT_FALSE(cache.load(8, 4, 2, out));  // another key: simply not there
  EXPECT_TRUE(log.lines().empty());
  // Kept again under the same key: the new pixels replace the old.
  ASSERT_TRUE(cache.store(7, 4, 2, pixels(4, 2, 9)));
  ASSERT_TRUE(cache.load(7, 4, 2, out));
  EXPECT_EQ(out, pixels(4, 2, 9));
  // 4x1 pixels are 16 bytes, while the 4x2 size passed with them needs 32.
  EXPECT_FALSE(cache.store(9, 4, 2, pixels(4, 1, 0))) << "fewer pixels than the size";
}

TEST(PictureCacheTest, DamagedFileIsReportedRemovedAndNotShown) {
  struct Case {
    // Serves both as the trace label and as text the logged error must contain, so rewording the
    // cache's message means changing it here too.
    const char* what;
    std::function<void(std::string&)> damage;
    int askWidth = 4;
  };
  const Case cases[] = {
      {"cut short", [](std::string& f) { f.resize(f.size() - 5); }},
      {"shorter than its header", [](std::string& f) { f.resize(10); }},
      {"longer than its picture", [](std::string& f) { f += "xx"; }},
      {"its pixels do not match their checksum", [](std::string& f) { f[f.size() - 3] ^= 0x40; }},
      {"not a picture file", [](std::string& f) { f[0] = 'X'; }},
      {"holds a 4x2 picture", [](std::string&) {}, 2},  // asked at another size than kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    PictureCache cache(dir.path());
    ASSERT_TRUE(cache.store(42, 4, 2, pixels(4, 2, 1)));
    const std::filesystem::path file = cache.fileFor(42);
    std::string bytes;
    {
      // The inner scope closes the reader before the same file is rewritten.
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    // The temporary stream is closed at the end of this statement, so the damaged bytes are on
    // disk before the load reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    LogCapture log;
    std::vector<uint8_t> out;
    EXPECT_FALSE(cache.load(42, c.askWidth, 2, out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(c.what), std::string::npos) << log.lines()[0].text;
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(PictureCacheTest, AFolderThatCannotBeWrittenIsReportedOnceAndLeavesNoPartialFile) {
  test::TempDir dir;
  // An ordinary file takes the folder's path, so the folder cannot be created there.
  dir.write("pictures", "a file where the folder should be");
  PictureCache cache(dir / "pictures");
  LogCapture log;
  EXPECT_FALSE(cache.store(1, 2, 2, pixels(2, 2, 0)));
  // A second key fails as well, yet the log must still hold a single warning.
  EXPECT_FALSE(cache.store(2, 2, 2, pixels(2, 2, 0)));
  EXPECT_EQ(log.countContaining("cannot keep pictures in"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warn);
}

TEST(PictureCacheTest, KeepsTheNewestFilesAndTouchesThoseItGivesBack) {
  test::TempDir dir;
  PictureCache cache(dir.path());
  const auto now = std::filesystem::file_time_type::clock::now();
  // Fills the cache exactly to its limit, with key 1 dated 999 hours back and key 2 998. The limit
  // must stay below 1000, or key 1000 would not be new later.
  for (uint64_t key = 1; key <= PictureCache::kMaxFiles; ++key) {
    ASSERT_TRUE(cache.store(key, 1, 1, pixels(1, 1, 0)));
    // Key 1 oldest, key kMaxFiles - 1 newest.
    std::filesystem::last_write_time(cache.fileFor(key), now - std::chrono::hours(1000 - key));
  }
  std::vector<uint8_t> out;
  ASSERT_TRUE(cache.load(1, 1, 1, out));  // still asked for: now the newest
  // One file over the limit: the load has just refreshed key 1, which leaves key 2 as the oldest.
  // Key 3 surviving shows that no more than the excess is removed.
  ASSERT_TRUE(cache.store(1000, 1, 1, pixels(1, 1, 0)));
  EXPECT_TRUE(std::filesystem::exists(cache.fileFor(1)));
  EXPECT_FALSE(std::filesystem::exists(cache.fileFor(2))) << "the oldest unused one goes";
  EXPECT_TRUE(std::filesystem::exists(cache.fileFor(3)));
  EXPECT_TRUE(std::filesystem::exists(cache.fileFor(1000)));
}

}  // namespace
}  // namespace shelf
