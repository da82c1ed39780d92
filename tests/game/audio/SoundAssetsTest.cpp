#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace shelf {
namespace {

const std::filesystem::path kAudio = std::filesystem::path(SHELF_SOURCE_DIR) / "assets/audio";

double rms(const AudioClip& c) {
  double sum = 0.0;
  for (int16_t v : c.samples()) sum += static_cast<double>(sampleToFloat(v)) * sampleToFloat(v);
  return std::sqrt(sum / static_cast<double>(c.samples().size()));
}
float peak(const AudioClip& c) {
  float p = 0.0f;
  for (int16_t v : c.samples()) p = std::max(p, std::abs(sampleToFloat(v)));
  return p;
}

// Every clip field of the game has its file, and each one decodes to a real sound that, at
// the loudest factor the game plays it with, is clearly heard and does not clip.
TEST(SoundAssets, EveryClipTheGamePlaysIsThereAndSitsRightAtItsFactor) {
  struct Case {
    const char* name;
    float factor;
  };
  const Case effects[] = {{"SE_Shot", 1.0f},
                          {"SE_Hit", 0.4f},
                          {"SE_ReadyGun", 0.6f},
                          {"SE_GetGoods", 0.8f},
                          {"SE_DoubleChance", 0.9f},
                          {"SE_TripleChance", 0.6f},
                          {"SE_PlayerLvUp", 0.8f},
                          {"SE_GetPoint", 0.5f},
                          {"SE_OpenUpgradePanel", 0.8f},
                          {"SE_CloseUpgradePanel", 0.6f},
                          {"SE_Upgrade", 0.8f},
                          {"SE_ChangeGun", 1.1f},
                          {"SE_Unlocked", 2.0f},
                          {"SE_CurtainOpen", 0.8f},
                          {"SE_CurtainClose", 0.8f},
                          {"SE_EndBoost", 0.8f},
                          {"SE_Open", 0.8f},
                          {"SE_Close", 0.8f},
                          {"FireWork1", 0.6f},
                          {"FireWork2", 0.6f},
                          {"FireWork3", 0.6f},
                          {"FireWork4", 0.6f}};
  for (const Case& e : effects) {
    SCOPED_TRACE(e.name);
    AudioClipPtr c = AudioClip::load((kAudio / (std::string(e.name) + ".ogg")).string());
    EXPECT_EQ(c->name(), e.name);
    EXPECT_GT(c->length(), 0.05f);
    EXPECT_LT(c->length(), 5.0f) << "effects are short";
    EXPECT_GT(peak(*c) * e.factor, 0.25f);
    EXPECT_LE(peak(*c) * e.factor, 1.0f);
    double mean = 0.0;
    for (int16_t v : c->samples()) mean += sampleToFloat(v);
    EXPECT_LT(std::abs(mean / static_cast<double>(c->samples().size())), 0.005) << "no DC offset";
  }
}

TEST(SoundAssets, TheMusicLoopsForAMinuteWithoutAClickAndSitsUnderTheEffects) {
  AudioClipPtr bgm = AudioClip::load((kAudio / "BGM.ogg").string());
  EXPECT_EQ(bgm->channels(), 2);
  EXPECT_GE(bgm->length(), 60.0f);
  // Where the loop wraps the end must run on into the start: no gap (a quiet tail, padding)
  // and no step larger than the music makes on its own between two samples.
  std::vector<float> s;
  for (int16_t v : bgm->samples()) s.push_back(sampleToFloat(v));
  const size_t n = s.size(), window = 2 * kAudioSampleRate / 2;  // half a second, stereo
  double endSum = 0.0, startSum = 0.0;
  for (size_t i = 0; i < window; ++i) {
    endSum += static_cast<double>(s[n - window + i]) * s[n - window + i];
    startSum += static_cast<double>(s[i]) * s[i];
  }
  EXPECT_LT(std::abs(10.0 * std::log10(endSum / startSum)), 6.0) << "loudness across the wrap";
  float ownStep = 0.0f;
  for (size_t i = 2; i < n; ++i) ownStep = std::max(ownStep, std::abs(s[i] - s[i - 2]));
  for (size_t ch = 0; ch < 2; ++ch) EXPECT_LE(std::abs(s[n - 2 + ch] - s[ch]), ownStep) << "channel " << ch;
  // Played at the game's 0.3, the music stays well below a hit sound played at its 0.4.
  AudioClipPtr hit = AudioClip::load((kAudio / "SE_Hit.ogg").string());
  EXPECT_LT(20.0 * std::log10(0.3 * rms(*bgm)), 20.0 * std::log10(0.4 * peak(*hit)) - 20.0);
  EXPECT_LT(0.3f * peak(*bgm), 0.4f * peak(*hit));
}

TEST(SoundAssets, TheWholeSetStaysSmall) {
  std::uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::directory_iterator(kAudio))
    if (e.is_regular_file()) bytes += e.file_size();
  EXPECT_LT(bytes, 5u * 1024 * 1024);
}

}  // namespace
}  // namespace shelf
