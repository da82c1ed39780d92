/*
 * Checks AudioMixer sample by sample: clips with known values are played on a bus, a stretch of
 * frames is rendered, and the output is compared with the sum worked out by hand. No sound device
 * takes part, so a voice moves on only as far as render() is called. The game's side is play(),
 * stop() and the volume calls, with collect() taking back voices that render() has finished, which
 * is why several tests render, collect and only then count. One test puts render() on a second
 * thread to run both sides at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/data/TempDir.h"
#include "support/WaitFor.h"

namespace shelf {
namespace {

using test::constantClip;
using test::rampClip;

// Renders `frames` stereo frames in one call.
std::vector<float> render(AudioMixer& m, int frames) {
  // The buffer starts at -9, a value no test expects, so a sample that render() leaves unwritten
  // cannot pass for silence.
  std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
  m.render(out.data(), frames);
  return out;
}

// Expected output is sample × gain × bus volume: 0.4 on a 0.5 bus gives 0.2 of the clip. A mono
// sample must land in both channels, while a stereo clip's pairs must stay in order.
TEST(AudioMixer, PlaysAClipAtGainTimesBusVolumeInBothChannels) {
  struct Case {
    const char* what;
    int channels;
    float gain;
    float bus;
  };
  const Case cases[] = {
      {"mono at full volume", 1, 1.0f, 1.0f},
      {"mono, quiet bus", 1, 1.0f, 0.3f},
      {"mono one-shot scaled on a half bus", 1, 0.4f, 0.5f},
      {"stereo keeps left and right apart", 2, 0.8f, 0.5f},
      {"muted bus", 1, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int frames = 600;
    std::vector<float> samples(static_cast<size_t>(frames * c.channels));
    // 37 and 101 share no factor, so the pattern visits 101 different values before repeating and
    // a slip by one frame or a swapped channel shows. Values stay within ±0.45, low enough for the
    // output to be exact.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.9f * static_cast<float>((i * 37) % 101) / 101.0f - 0.45f;
    AudioClipPtr clip = AudioClip::fromSamples("c", samples, c.channels);
    AudioMixer m;
    const uint32_t bus = m.createBus(c.bus);
    ASSERT_TRUE(m.play(bus, clip, c.gain, false));
    const std::vector<float> out = render(m, frames + 100);
    for (int f = 0; f < frames; ++f) {
      // The clip keeps 16-bit samples, so the expected value takes the same round trip through
      // pcm() before scaling; the raw float would miss by up to a quantisation step.
      const float l = test::pcm(c.channels == 1 ? samples[f] : samples[2 * f]);
      const float r = test::pcm(c.channels == 1 ? samples[f] : samples[2 * f + 1]);
      ASSERT_FLOAT_EQ(out[2 * f], l * (c.gain * c.bus)) << "frame " << f;
      ASSERT_FLOAT_EQ(out[2 * f + 1], r * (c.gain * c.bus)) << "frame " << f;
    }
    for (int f = frames; f < frames + 100; ++f) ASSERT_EQ(out[2 * f], 0.0f) << "after the clip, frame " << f;
  }
}

TEST(AudioMixer, OneShotsOverlapAndAddUp) {
  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  AudioClipPtr a = constantClip("a", 0.25f, 1000);
  AudioClipPtr b = constantClip("b", 0.1f, 500);
  m.play(bus, a, 1.0f, false);
  std::vector<float> out = render(m, 300);
  m.play(bus, b, 1.0f, false);
  m.play(bus, b, 1.0f, false);  // the same clip twice at once sounds twice
  const std::vector<float> rest = render(m, 900);
  out.insert(out.end(), rest.begin(), rest.end());
  for (int f = 0; f < 1200; ++f) {
    const float quarter = test::pcm(0.25f), tenth = test::pcm(0.1f);
    // Both b voices start at frame 300, where the first render stopped, and last 500 frames. The
    // sum is therefore 0.25 up to 300, 0.25 + 2 × 0.1 = 0.45 up to 800, 0.25 again until a ends at
    // 1000, then silence.
    const float want = f < 300 ? quarter : f < 800 ? quarter + 2 * tenth : f < 1000 ? quarter : 0.0f;
    ASSERT_NEAR(out[2 * f], want, 1e-6) << "frame " << f;
  }
  m.collect();
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(AudioMixer, LoopWrapsSeamlesslyAndEndsAtTheClipEndOnceLoopingIsOff) {
  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  const int n = 100;
  VoiceId v = m.play(bus, rampClip("ramp", n), 1.0f, true);
  std::vector<float> out;
  // The sizes add up to 350 frames. The third block runs from 74 to 174 and crosses one wrap; the
  // last runs from 175 to 350 and crosses two, at 200 and 300.
  for (int chunk : {37, 37, 100, 1, 175}) {  // odd render sizes, like a real callback
    const std::vector<float> part = render(m, chunk);
    out.insert(out.end(), part.begin(), part.end());
  }
  for (int f = 0; f < 350; ++f) ASSERT_FLOAT_EQ(out[2 * f], test::rampAt(f % n, n)) << "frame " << f;
  EXPECT_TRUE(m.isActive(v)) << "a loop never runs out";

  // 350 frames played: the clip is at frame 50. Without looping it finishes this pass only.
  m.setLoop(v, false);
  const std::vector<float> tail = render(m, 120);
  for (int f = 0; f < 50; ++f) ASSERT_FLOAT_EQ(tail[2 * f], test::rampAt(50 + f, n));
  for (int f = 50; f < 120; ++f) ASSERT_EQ(tail[2 * f], 0.0f) << "frame " << f;
  EXPECT_FALSE(m.isActive(v));
  EXPECT_EQ(m.activeVoices(), 0);
}

TEST(AudioMixer, VolumeChangesAndStopsAreRampedNotStepped) {
  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  VoiceId v = m.play(bus, constantClip("c", 0.5f, 48000), 1.0f, false);
  // Gets the voice sounding at its full 0.5 first, so that the volume call below changes a running
  // voice and not a fresh one.
  render(m, AudioMixer::kRampFrames);
  m.setBusVolume(bus, 0.2f);  // applies to a voice already sounding
  std::vector<float> out = render(m, 2 * AudioMixer::kRampFrames);
  float prev = 0.5f;
  for (int f = 0; f < AudioMixer::kRampFrames; ++f) {
    ASSERT_LE(out[2 * f], prev + 1e-7f);
    // The level falls from 0.5 to 0.5 × 0.2 = 0.1, a drop of 0.4 spread over kRampFrames. No
    // single frame may take more than its even share of that, apart from rounding.
    ASSERT_LE(prev - out[2 * f], 0.4f / AudioMixer::kRampFrames + 1e-6f) << "no jump, frame " << f;
    prev = out[2 * f];
  }
  for (int f = AudioMixer::kRampFrames; f < 2 * AudioMixer::kRampFrames; ++f) ASSERT_FLOAT_EQ(out[2 * f], 0.1f);

  m.stop(v);
  EXPECT_FALSE(m.isActive(v)) << "stopped at once as far as the game is concerned";
  // isActive() is already false, but the voice must still fade from 0.1: the first frame is
  // audible, the ramp's end is nearly silent, and beyond it the output is exactly zero.
  out = render(m, 2 * AudioMixer::kRampFrames);
  EXPECT_GT(out[0], 0.0f);
  EXPECT_LT(out[2 * (AudioMixer::kRampFrames - 2)], 0.01f);
  for (int f = AudioMixer::kRampFrames; f < 2 * AudioMixer::kRampFrames; ++f) ASSERT_EQ(out[2 * f], 0.0f);
  m.collect();
  EXPECT_EQ(m.activeVoices(), 0);
}

// Identical voices are stacked to find where the sum stops being exact. One and two voices give
// 0.3 and 0.6 and must come out unchanged; three to six would reach 0.9 to 1.8 and must stay below
// both the plain sum and 1, yet still rise with each voice added. The clip is negative, so the
// bend is checked on that side, and got flips the sign back.
TEST(AudioMixer, LoudSumsBendBelowFullScaleAndQuietOnesStayExact) {
  float previous = 0.0f;
  for (int voices = 1; voices <= 6; ++voices) {
    SCOPED_TRACE(voices);
    AudioMixer m;
    const uint32_t bus = m.createBus(1.0f);
    for (int v = 0; v < voices; ++v) m.play(bus, constantClip("c", -0.3f, 256), 1.0f, false);
    const std::vector<float> out = render(m, 256);
    const float sum = test::pcm(0.3f) * voices, got = -out[0];
    EXPECT_EQ(out[0], out[511]);
    if (sum <= 0.8f) {
      EXPECT_FLOAT_EQ(got, sum);
    } else {
      EXPECT_GT(got, previous) << "louder stays louder";
      EXPECT_LT(got, std::min(sum, 1.0f));
    }
    previous = got;
  }
}

TEST(AudioMixer, StaleIdsTouchNothing) {
  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  VoiceId first = m.play(bus, constantClip("c", 0.5f, 256), 1.0f, false);
  // Plays the 256-frame clip to its end; the collect() that follows frees the slot, which the next
  // play can then reuse.
  render(m, 256);
  m.collect();
  ASSERT_EQ(m.activeVoices(), 0);

  // The first voice's slot is free again; a new voice may take it. The old id must not stop it.
  VoiceId next = m.play(bus, constantClip("long", 0.3f, 48000), 1.0f, true);
  // The test depends on this reuse: with a different slot, the old id would miss the new voice
  // anyway and prove nothing.
  ASSERT_EQ(next.slot, first.slot);
  m.stop(first);
  m.setLoop(first, false);
  EXPECT_TRUE(m.isActive(next));
  const std::vector<float> later = render(m, 1024);
  EXPECT_FLOAT_EQ(later[2046], test::pcm(0.3f));
  EXPECT_TRUE(m.isActive(next));
}

TEST(AudioMixer, DestroyedBusSilencesItsVoicesAndRunningOutOfVoicesDropsThePlay) {
  AudioMixer m;
  const uint32_t a = m.createBus(1.0f);
  const uint32_t b = m.createBus(1.0f);
  AudioClipPtr c = constantClip("c", 0.01f, 48000);
  // Odd plays go to a and even ones to b, so each bus holds half the table. The clips are 48000
  // frames long, so that none runs out by itself and only destroyBus() can lower the count.
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_TRUE(m.play(i % 2 ? a : b, c, 1.0f, false));
  EXPECT_FALSE(m.play(a, c, 1.0f, false)) << "all voices busy";
  m.destroyBus(a);
  render(m, 2 * AudioMixer::kRampFrames);
  m.collect();
  EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices / 2);
  EXPECT_FALSE(m.play(a, c, 1.0f, false)) << "a destroyed bus plays nothing";
  EXPECT_TRUE(m.play(b, c, 1.0f, false));
}

// The audio thread renders while the game thread starts and stops voices: every voice must
// end, every slot come back, and no sample go wild.
TEST(AudioMixer, MainAndAudioThreadsShareOnlyTheRings) {
  AudioMixer m;
  const uint32_t bus = m.createBus(0.5f);
  AudioClipPtr shortClip = constantClip("s", 0.2f, 300);
  std::atomic<bool> done{false};
  std::atomic<bool> bad{false};
  std::thread audio([&] {
    std::vector<float> out(512 * 2);
    while (!done.load()) {
      m.render(out.data(), 512);
      // Written as a negated range check so that NaN, which fails every comparison, also counts as
      // bad.
      for (float s : out)
        if (!(s >= -1.0f && s <= 1.0f)) bad = true;
    }
  });
  int played = 0;
  for (int i = 0; i < 20000; ++i) {
    while (m.activeVoices() >= AudioMixer::kMaxVoices - 4) {  // keep the voice table from overflowing
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      m.collect();
    }
    // Every seventh voice loops and would never end alone, so the stop() below is what lets the
    // final count reach zero. The others run out after 300 frames, within one or two 512-frame
    // blocks.
    VoiceId v = m.play(bus, shortClip, 1.0f, i % 7 == 0);
    if (v) ++played;
    if (i % 7 == 0) m.stop(v);
    if (i % 100 == 0) m.setBusVolume(bus, (i % 300) / 300.0f);
    if (i % 50 == 0) std::this_thread::yield();
  }
  // The audio thread must keep rendering while the last voices drain, since they end only as they
  // are rendered. Setting done first would leave them active until the wait gave up.
  test::waitFor([&] { return m.activeVoices() == 0; }, [&] { m.collect(); });
  done = true;
  audio.join();
  EXPECT_EQ(played, 20000);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_FALSE(bad.load());
}

// A clip still decoding in the background holds nobody up: its voice counts as playing at once,
// sounds from the first collect() after the decode, and one stopped before that is never heard.
TEST(AudioMixer, AVoiceOfAClipStillDecodingStartsWhenItIsDecodedAndCanBeStoppedBefore) {
  const std::string path = std::string(SHELF_SOURCE_DIR) + "/assets/audio/SE_Hit.ogg";
  // The stopped voice's clip is half a minute of 44.1 kHz PCM, decoded whole and resampled (long
  // music in Ogg only has its first seconds decoded), so it is surely still decoding when stopped.
  test::TempDir dir;
  std::string pcm = "RIFF", data;
  // Appends the low bytes of v, lowest first, as WAV expects: 44100 is 0xAC44 and goes out in four
  // bytes as 44 AC 00 00.
  const auto put = [](std::string& to, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) to.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
  };
  for (int i = 0; i < 30 * 44100; ++i)
    put(data, static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(i * 0.05))), 2);
  // The RIFF size counts everything after itself: 4 bytes of WAVE, 24 of format chunk and 8 of
  // data header make 36, plus the samples.
  put(pcm, static_cast<uint32_t>(36 + data.size()), 4);
  pcm += "WAVEfmt ";
  // Format chunk: its size, PCM, mono, 44.1 kHz, bytes a second, bytes a frame, bits.
  const std::pair<uint32_t, int> format[] = {{16, 4}, {1, 2}, {1, 2}, {44100, 4}, {88200, 4}, {2, 2}, {16, 2}};
  for (const auto& [v, bytes] : format) put(pcm, v, bytes);
  pcm += "data";
  put(pcm, static_cast<uint32_t>(data.size()), 4);
  const std::string longPath = dir.write("long.wav", pcm + data).string();
  AudioMixer m;
  const uint32_t bus = m.createBus(1.0f);
  const AudioClipPtr heard = AudioClip::loadInBackground(path);
  const AudioClipPtr stopped = AudioClip::loadInBackground(longPath);
  const VoiceId a = m.play(bus, heard, 1.0f, false);
  // Looping on purpose: if this voice started despite the stop, it would never run out and the
  // final count of zero would fail.
  const VoiceId b = m.play(bus, stopped, 1.0f, true);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_TRUE(m.isActive(a));
  m.stop(b);
  EXPECT_FALSE(m.isActive(b));
  ASSERT_TRUE(test::waitFor([&] { return heard->decoded() && stopped->decoded(); }, std::chrono::seconds(60)))
      << "the background decodes never finished";
  m.collect();
  EXPECT_EQ(m.activeVoices(), 1);
  const std::vector<float> out = render(m, int(heard->frames()));
  float peak = 0.0f;
  // i - i % 2 is the left sample of the same frame, so each right sample is compared with its left
  // neighbour.
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i], out[i - i % 2]) << "mono: both channels alike";
    peak = std::max(peak, std::abs(out[i]));
  }
  EXPECT_GT(peak, 0.3f) << "the knock sounds once decoded";
  render(m, 512);
  m.collect();
  EXPECT_EQ(m.activeVoices(), 0) << "it ends at the clip's end; the stopped loop never started";
}

}  // namespace
}  // namespace shelf
