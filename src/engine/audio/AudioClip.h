#pragma once
// A decoded sound: float samples at the mixer's rate (48 kHz), mono or stereo, interleaved.
// Clips are immutable once made and shared between sources, so one file is decoded once.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelf {

/// The mixer's output rate in frames per second; every clip is resampled to it on load.
inline constexpr int kAudioSampleRate = 48000;

/// A clip that could not be loaded; the message names the file and what was wrong with it.
class AudioLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  /// Decodes a WAV (PCM 8/16/24/32-bit, float, ADPCM) or Ogg Vorbis file, chosen by its
  /// contents; the clip is named after the file's stem. Throws AudioLoadError naming `path`.
  static AudioClipPtr load(const std::string& path);

  /// Builds a clip from interleaved samples at `sampleRate` Hz with 1 or 2 `channels`,
  /// resampling to 48 kHz. Throws AudioLoadError (naming `name`) on an empty or odd buffer.
  static AudioClipPtr fromSamples(std::string name, std::vector<float> samples, int channels,
                                  int sampleRate = kAudioSampleRate);

  const std::string& name() const { return m_name; }
  /// 1 (mono) or 2 (stereo, left first).
  int channels() const { return m_channels; }
  /// Number of frames (one sample per channel) at 48 kHz.
  uint32_t frames() const { return m_frames; }
  /// Length in seconds.
  float length() const { return static_cast<float>(m_frames) / kAudioSampleRate; }
  /// Interleaved samples, frames() * channels() of them.
  const std::vector<float>& samples() const { return m_samples; }

  /// Resamples interleaved audio from `fromRate` to `toRate` Hz by Catmull-Rom interpolation.
  static std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate,
                                     int toRate);

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels);

  std::string m_name;
  std::vector<float> m_samples;
  int m_channels = 1;
  uint32_t m_frames = 0;
};

}  // namespace shelf
