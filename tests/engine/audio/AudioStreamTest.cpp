// Streamed clips: the long music is played as it is decoded, and must sound exactly like the
// whole decoded file, through its head, its loop and a worker that falls behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/WaitFor.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"

namespace shelf {
namespace {

const std::string kAssets = std::string(SHELF_SOURCE_DIR) + "/assets/audio/";

// Largest difference between `got` (interleaved, `channels`) and the decoded clip from frame
// `position` on, wrapping at its end as a loop does.
float worstDifference(const float* got, int frames, int channels, const AudioClip& whole, uint64_t position) {
  float worst = 0.0f;
  const auto& s = whole.samples();
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      const size_t at = size_t((position + uint64_t(i)) % whole.frames()) * size_t(whole.channels()) +
                        size_t(whole.channels() == 1 ? 0 : c);
      worst = std::max(worst, std::abs(got[size_t(i) * size_t(channels) + size_t(c)] - sampleToFloat(s[at])));
    }
  return worst;
}

TEST(AudioStream, LongMusicLoadedInTheBackgroundIsStreamedAndEffectsAreNot) {
  const AudioClipPtr music = AudioClip::loadInBackground(kAssets + "BGM.ogg");
  const AudioClipPtr effect = AudioClip::loadInBackground(kAssets + "FireWork2.ogg");
  EXPECT_TRUE(music->streamed());
  EXPECT_GE(music->length(), 60.0f);
  EXPECT_EQ(music->headFrames(), uint32_t(kStreamHeadSeconds * kAudioSampleRate));
  EXPECT_EQ(music->samples().size(), size_t(music->headFrames()) * 2);
  EXPECT_EQ(music->encoded()->size(), std::filesystem::file_size(kAssets + "BGM.ogg"));
  EXPECT_FALSE(effect->streamed());
  EXPECT_EQ(effect->headFrames(), effect->frames());
}

// Frame-driven (decoded as read), through the mixer: blocks that straddle the head's end and the
// loop's wrap, and a stretch nobody listened to (skipped: the decoder catches up by seeking).
TEST(AudioStream, AStreamedLoopSoundsLikeTheDecodedClipThroughHeadWrapAndSkips) {
  const std::string path = kAssets + "SE_PlayerLvUp.ogg";  // 3.2 s: a head of 2 s, then the decoder
  const AudioClipPtr whole = AudioClip::load(path);
  const AudioClipPtr streamed = AudioClip::loadStreamed(path);
  ASSERT_TRUE(streamed->streamed());
  ASSERT_EQ(streamed->frames(), whole->frames());
  ASSERT_LT(streamed->headFrames(), streamed->frames());

  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  ASSERT_TRUE(m.play(bus, streamed, 0.5f, true));  // half gain: exact, and under the soft knee
  uint64_t position = 0;
  std::vector<float> out;
  auto listen = [&](int frames) {
    out.assign(size_t(frames) * 2, -9.0f);
    m.render(out.data(), frames);
    for (float& s : out) s *= 2.0f;
    const float worst = worstDifference(out.data(), frames, 2, *whole, position);
    position += uint64_t(frames);
    return worst;
  };
  for (int i = 0; i < 2 * int(whole->frames()) / 700 + 3; ++i) ASSERT_EQ(listen(700), 0.0f) << "block " << i;
  struct Gap {
    const char* what;
    int64_t frames;
  };
  for (const Gap& g : {Gap{"forward in the lap", 20000}, Gap{"across the wrap", int64_t(whole->frames()) - 5000},
                       Gap{"a lap and a half on", 3 * int64_t(whole->frames()) / 2}}) {
    SCOPED_TRACE(g.what);
    m.skip(g.frames);
    position += uint64_t(g.frames);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(listen(512), 0.0f) << "block " << i;
  }
  EXPECT_EQ(m.activeVoices(), 1);
}

// Decoded ahead on the worker: what it has made reads back exactly; when the reader runs ahead
// of it, the frames it is late with are silent and the stream picks up in time, not behind.
TEST(AudioStream, DecodedAheadItReadsExactlyAndAfterALateWorkerStaysInTime) {
  const AudioClipPtr whole = AudioClip::load(kAssets + "BGM.ogg");
  const AudioClipPtr streamed = AudioClip::loadStreamed(kAssets + "BGM.ogg");
  const uint32_t head = streamed->headFrames();
  const auto wait = [](const std::shared_ptr<AudioStream>& s, uint32_t frames) {
    return test::waitFor([&] { return s->buffered() >= frames; }, std::chrono::seconds(60));
  };
  std::vector<float> scratch(AudioMixer::kRampFrames * 2);

  const auto onTime = AudioStream::open(streamed, true);
  ASSERT_TRUE(onTime->decodedAhead());
  ASSERT_TRUE(wait(onTime, AudioStream::kRingFrames / 2));
  for (uint32_t p = head - 1000; p < head + AudioStream::kRingFrames / 2 - 256; p += 256) {
    const float* got = onTime->fetch(p, 256, scratch.data());
    ASSERT_EQ(worstDifference(got, 256, 2, *whole, p), 0.0f) << "frame " << p;
  }

  // Asked for half a minute in at once: nothing decoded there yet, so silence, then the worker
  // catches up with the reader and the music runs on exactly.
  const auto late = AudioStream::open(streamed, true);
  uint32_t p = head + 30 * kAudioSampleRate;
  const float* got = late->fetch(p, 256, scratch.data());
  for (int i = 0; i < 512; ++i) ASSERT_EQ(got[i], 0.0f);
  // The reader moves on as a looping voice does, at the music's own pace (256 frames a block):
  // past the end, the head, then the ring again. However slowly the worker is let run, it has
  // a minute of real time to catch up.
  const auto next = [&] { p = p + 512 > streamed->frames() ? head : p + 256; };
  const auto block = std::chrono::microseconds(256 * 1000000 / kAudioSampleRate);
  const bool caughtUp = test::waitFor(
      [&] {
        float loudness = 0.0f;
        for (int i = 0; i < 512; ++i) loudness += std::abs(got[i]);
        return loudness > 0.0f && worstDifference(got, 256, 2, *whole, p) == 0.0f;
      },
      [&] {
        std::this_thread::sleep_for(block);
        next();
        got = late->fetch(p, 256, scratch.data());
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(caughtUp) << "the worker never caught up with the reader";
  ASSERT_TRUE(wait(late, 4096));
  for (int i = 0; i < 16; ++i) {
    next();
    got = late->fetch(p, 256, scratch.data());
    ASSERT_EQ(worstDifference(got, 256, 2, *whole, p), 0.0f) << "block " << i;
  }
}

}  // namespace
}  // namespace shelf
