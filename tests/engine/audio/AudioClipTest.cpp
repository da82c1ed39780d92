/*
 * Exercises loading sounds into clips of 48 kHz samples, the errors given for unusable files, and
 * the sharing of clips through a cache. WAV input is built in memory by a small writer, put in a
 * temporary directory and loaded back, so the expected samples are known beforehand; valid Ogg
 * input comes from the source tree's own sounds. Bad input goes through both the direct and the
 * background loader, which treat undecodable data differently. The cache is static state that
 * outlives a test, so its test empties it at both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/core/Log.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

const std::string kAssets = std::string(SHELF_SOURCE_DIR) + "/assets/audio/";

// The bytes are copied in host order, which matches WAV's little-endian fields on a little-endian
// machine.
void put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

// A RIFF/WAVE file: format tag 1 (PCM) or 3 (float), samples given in [-1, 1].
std::string wav(int formatTag, int bits, int channels, int rate, const std::vector<float>& samples) {
  std::string data;
  for (float f : samples) {
    // This branch writes four bytes per sample whatever `bits` says, so tag 3 must come with 32
    // bits or the header will not match the data.
    if (formatTag == 3) {
      data.append(reinterpret_cast<const char*>(&f), 4);
    } else if (bits == 8) {
      // 8-bit WAV is unsigned with silence at 128: 0.5 scales to 63.5, rounds to 64 and is stored
      // as 192.
      data.push_back(static_cast<char>(static_cast<int>(std::lround(f * 127.0f)) + 128));
    } else {
      // Scales to the largest positive value, then writes the low byte first. At 16 bits, 0.5
      // gives 16383.5, rounds to 16384 (0x4000) and is stored as 00 40.
      const auto v = static_cast<int32_t>(std::lround(f * ((1 << (bits - 1)) - 1)));
      for (int b = 0; b < bits / 8; ++b) data.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    }
  }
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  put32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, static_cast<uint16_t>(formatTag));
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(rate));
  put32(s, static_cast<uint32_t>(rate * channels * bits / 8));
  put16(s, static_cast<uint16_t>(channels * bits / 8));
  put16(s, static_cast<uint16_t>(bits));
  s += "data";
  put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

TEST(AudioClip, DecodesWavSampleFormatsToFloatAt48kHz) {
  const std::vector<float> mono = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f + 1.0f / 128, 0.75f};
  struct Case {
    const char* what;
    int tag, bits, channels;
    float tolerance;
  };
  // Tolerances for the source format alone; the floor applied in the loop raises the last two to
  // about 1.54e-5, while the first two stay as given.
  const Case cases[] = {
      {"16-bit PCM mono", 1, 16, 1, 1e-4f},
      {"8-bit unsigned PCM", 1, 8, 1, 1.0f / 127},
      {"24-bit PCM", 1, 24, 1, 1e-6f},
      {"32-bit float stereo", 3, 32, 2, 0.0f},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> samples;
    // The right channel is the left negated, so swapped or duplicated channels cannot pass.
    for (float f : mono)
      for (int ch = 0; ch < c.channels; ++ch) samples.push_back(ch ? -f : f);
    const auto path = dir.write("tone.wav", wav(c.tag, c.bits, c.channels, 48000, samples));
    AudioClipPtr clip = AudioClip::load(path.string());
    EXPECT_EQ(clip->name(), "tone");
    ASSERT_EQ(clip->channels(), c.channels);
    // A frame holds one sample per channel: the stereo case writes 12 samples but has 6 frames.
    ASSERT_EQ(clip->frames(), mono.size());
    // The clip keeps 16 bits: finer formats come within half a step of it.
    const float tolerance = std::max(c.tolerance, 0.5f / 32768.0f + 1e-7f);
    for (size_t i = 0; i < samples.size(); ++i)
      EXPECT_NEAR(sampleToFloat(clip->samples()[i]), samples[i], tolerance) << i;
  }
}

TEST(AudioClip, OtherRatesAreResampledAndKeepTheirLength) {
  // One second of a 440 Hz sine at 22.05 kHz: 48000 frames at the mixer's rate, same tune.
  std::vector<float> s(22050);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.0 * M_PI * 440.0 * i / 22050.0);
  test::TempDir dir;
  AudioClipPtr clip = AudioClip::load(dir.write("a4.wav", wav(1, 16, 1, 22050, s)).string());
  EXPECT_EQ(clip->frames(), 48000u);
  EXPECT_NEAR(clip->length(), 1.0f, 1e-4f);
  // Each frame is compared with the sine at its own time, so a shift shows too: near a zero
  // crossing, one frame late is already off by about 0.029, well over the limit.
  double err = 0.0;
  // The last frames lie past the final input sample, where the sine would go on: not compared.
  for (size_t i = 0; i + 4 < clip->frames(); ++i)
    err = std::max(err, std::abs(sampleToFloat(clip->samples()[i]) - 0.5 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0)));
  EXPECT_LT(err, 0.01);
}

TEST(AudioClip, DecodesOggVorbis) {
  AudioClipPtr clip = AudioClip::load(kAssets + "SE_Hit.ogg");
  EXPECT_EQ(clip->name(), "SE_Hit");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_GT(clip->length(), 0.1f);
  EXPECT_LT(clip->length(), 1.0f);
  float peak = 0.0f;
  for (int16_t v : clip->samples()) peak = std::max(peak, std::abs(sampleToFloat(v)));
  EXPECT_GT(peak, 0.5f) << "the knock is normalised near full scale";
  EXPECT_LE(peak, 1.0f);
}

TEST(AudioClip, AFileThatCannotBeLoadedIsNamedInTheError) {
  test::TempDir dir;
  std::string hit;
  {
    std::ifstream in(kAssets + "SE_Hit.ogg", std::ios::binary);
    hit.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure the 120-byte cut further down really shortens the file.
  ASSERT_GT(hit.size(), 200u);
  std::string badWav = wav(1, 16, 1, 48000, {0.1f, 0.2f});
  // The format chunk's body covers bytes 20 to 35, so 10 of its 16 bytes remain.
  badWav.resize(30);  // cut inside the format chunk
  std::string oggJunk = "OggS" + std::string(300, '\x07');
  struct Case {
    const char* what;
    std::string file;
    std::string content;  // none written when `file` is a missing or special path
    const char* reason;
  };
  const Case cases[] = {
      {"missing", "nothing-here.ogg", "", "cannot open"},
      {"empty", "empty.wav", "", "empty"},
      {"not audio", "notes.ogg", "just some text, not a sound", "neither"},
      {"truncated WAV", "cut.wav", badWav, "WAV"},
      {"Ogg page of junk", "junk.ogg", oggJunk, "Ogg"},
      {"Ogg cut after its first page", "half.ogg", hit.substr(0, 120), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (dir / c.file).string();
    // The label itself decides whether a file is written, so renaming the "missing" case would
    // create its file.
    if (std::string(c.what) != "missing") dir.write(c.file, c.content);
    try {
      AudioClip::load(path);
      ADD_FAILURE() << "loaded";
    } catch (const AudioLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  try {
    AudioClip::load(dir.path().string());
    ADD_FAILURE() << "a directory loaded";
  } catch (const AudioLoadError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos);
  }
}

// In the background, a clip decodes to what load() gives; a file that cannot even be opened or
// is of another kind still fails at once, naming it; one that only fails to decode plays as
// silence and says so in the log.
TEST(AudioClip, DecodedInTheBackgroundItIsTheSameClipAndBadFilesAreNamed) {
  const AudioClipPtr now = AudioClip::load(kAssets + "SE_Shot.ogg");
  const AudioClipPtr later = AudioClip::loadInBackground(kAssets + "SE_Shot.ogg");
  EXPECT_EQ(later->name(), "SE_Shot");
  EXPECT_EQ(later->frames(), now->frames());
  // Asked only after frames(), since the test has no wait of its own; asked earlier, the answer
  // could depend on timing.
  EXPECT_TRUE(later->decoded());
  EXPECT_EQ(later->samples(), now->samples());

  test::TempDir dir;
  dir.write("notes.ogg", "just some text, not a sound");
  for (const std::string& path : {(dir / "nothing-here.ogg").string(), (dir / "notes.ogg").string()}) {
    try {
      AudioClip::loadInBackground(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const AudioLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  // The same bytes make load() throw, but here the leading "OggS" gets the file past the immediate
  // check.
  dir.write("junk.ogg", "OggS" + std::string(300, '\x07'));
  // Capturing starts before the load so that a message logged at any point of the decoding is
  // counted.
  LogCapture log;
  const AudioClipPtr junk = AudioClip::loadInBackground((dir / "junk.ogg").string());
  EXPECT_EQ(junk->frames(), 0u);
  EXPECT_EQ(junk->length(), 0.0f);
  EXPECT_EQ(log.countContaining((dir / "junk.ogg").string()), 1);
}

TEST(AudioClipCache, DecodesEachFileOnceAndDoesNotRememberFailures) {
  AudioClipCache::clear();
  test::TempDir dir;
  const std::string path = (dir / "late.wav").string();
  // The file does not exist yet; it is then written under the same path, so a remembered failure
  // would make the next load throw again.
  EXPECT_THROW(AudioClipCache::load(path), AudioLoadError);
  dir.write("late.wav", wav(1, 16, 1, 48000, {0.5f, 0.5f}));
  AudioClipPtr a = AudioClipCache::load(path);
  AudioClipPtr b = AudioClipCache::load(path);
  // Comparing pointers shows that one clip is shared, which equal samples would not prove.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(AudioClipCache::size(), 1u);
  AudioClipCache::clear();
}

}  // namespace
}  // namespace shelf
