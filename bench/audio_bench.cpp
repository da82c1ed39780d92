// The mixer's cost: 16 voices (the music and looping effects, mono and stereo, with volume
// ramps as the game changes them) rendered for 10 s of audio in the device's 512-frame
// blocks. The figure is the mixer's CPU time as a share of the audio's own duration.
#include <fmt/format.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "Bench.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/data/Assets.h"

namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

SHELF_BENCH(audio, "16 voices mixed for 10 s of audio: mixer CPU time as a share of real time") {
  using namespace shelf;
  constexpr int kVoices = 16;
  constexpr double kSeconds = 10.0;
  constexpr int kBlock = 512;
  constexpr int kRuns = 5;
  const char* names[] = {
      "BGM",           "SE_Shot",    "SE_Hit",    "SE_ReadyGun", "SE_GetGoods", "SE_DoubleChance", "SE_TripleChance",
      "SE_PlayerLvUp", "FireWork1",  "FireWork2", "FireWork3",   "FireWork4",   "SE_CurtainOpen",  "SE_Upgrade",
      "SE_Open",       "SE_GetPoint"};
  std::vector<AudioClipPtr> clips;
  const auto decodeStart = std::chrono::steady_clock::now();
  for (const char* n : names) {
    try {
      clips.push_back(AudioClip::load(Assets::path(std::string("audio/") + n + ".ogg").string()));
    } catch (const AudioLoadError& e) {
      fmt::print(stderr, "audio bench: {}\n", e.what());
      return 1;
    }
  }
  const double decodeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - decodeStart).count();

  const int blocks = static_cast<int>(kSeconds * kAudioSampleRate / kBlock);
  std::vector<double> percents, blockUs;
  std::vector<float> out(static_cast<size_t>(kBlock) * AudioMixer::kOutputChannels);
  for (int run = 0; run < kRuns; ++run) {
    AudioMixer mixer;
    std::vector<uint32_t> buses;
    for (int v = 0; v < kVoices; ++v) {
      buses.push_back(mixer.createBus(v == 0 ? 0.3f : 0.8f));
      mixer.play(buses.back(), clips[static_cast<size_t>(v)], 1.0f, true);
    }
    mixer.render(out.data(), kBlock);  // commands in, caches warm
    double cpu = 0.0;
    for (int b = 0; b < blocks; ++b) {
      // Now and then the game moves a slider or mutes a source: a ramp in the next block.
      if (b % 16 == 0) mixer.setBusVolume(buses[static_cast<size_t>(b / 16 % kVoices)], (b % 5) * 0.2f);
      const double t0 = threadCpuSeconds();
      mixer.render(out.data(), kBlock);
      const double dt = threadCpuSeconds() - t0;
      cpu += dt;
      blockUs.push_back(dt * 1e6);
    }
    if (mixer.activeVoices() != kVoices) {
      fmt::print(stderr, "audio bench: {} voices playing, expected {}\n", mixer.activeVoices(), kVoices);
      return 1;
    }
    percents.push_back(100.0 * cpu / (blocks * static_cast<double>(kBlock) / kAudioSampleRate));
  }
  const double blockBudgetUs = 1e6 * kBlock / kAudioSampleRate;
  fmt::print("clips decoded in {:.0f} ms; {} runs of {} blocks ({:.1f} ms of audio each)\n", decodeMs, kRuns, blocks,
             blockBudgetUs / 1000.0);
  fmt::print(
      "audio mix_cpu_percent={:.3f} block_us_p50={:.1f} block_us_p99={:.1f} voices={} seconds={:.0f} "
      "decode_ms={:.0f}\n",
      bench::percentile(percents, 0.5), bench::percentile(blockUs, 0.5), bench::percentile(blockUs, 0.99), kVoices,
      kSeconds, decodeMs);
  return 0;
}
