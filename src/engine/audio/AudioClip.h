#pragma once
// A decoded sound: 16-bit samples at the mixer's rate (48 kHz), mono or stereo, interleaved:
// half the memory of floats, its quantisation far below anything heard over the mix.
// Clips are immutable once made and shared between sources, so one file is decoded once.
// Long music is streamed instead: the clip keeps the file and only its first seconds decoded,
// and each voice decodes the rest as it plays (see AudioStream), a megabyte where the whole
// minute as floats would be twenty-five.
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelf {

/// The mixer's output rate in frames per second; every clip is resampled to it on load.
inline constexpr int kAudioSampleRate = 48000;
/// Clips loaded in the background that are longer than this are streamed.
inline constexpr float kStreamLongerThanSeconds = 10.0f;
/// Seconds of a streamed clip kept decoded, played while its voice's decoder gets going.
inline constexpr float kStreamHeadSeconds = 2.0f;

/// A clip's sample as the mixer takes it, in [-1, 1).
inline float sampleToFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32768.0f); }
/// A sample in [-1, 1] kept as 16 bits (rounded; beyond full scale clipped).
int16_t sampleFromFloat(float f);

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

  /// An Ogg Vorbis file at 48 kHz, streamed whatever its length: its first kStreamHeadSeconds
  /// are decoded now, the rest by each voice as it plays. Other files are decoded whole, as by
  /// load(). Throws AudioLoadError naming `path`.
  static AudioClipPtr loadStreamed(const std::string& path);

  /// Like load(), but the decoding runs on a worker thread (in a build without threads: on the
  /// first use), so start-up need not wait for it. Music longer than kStreamLongerThanSeconds is
  /// streamed (see loadStreamed), where a thread can decode it ahead of the audio callback. The file is read and recognised now: one that
  /// is missing, unreadable, empty or of another kind throws here, naming `path`. Whatever first
  /// needs the samples (a play, the length) waits for the decode; a file that turns out not to
  /// decode logs its error there and plays as silence.
  static AudioClipPtr loadInBackground(const std::string& path);

  /// Builds a clip from interleaved samples at `sampleRate` Hz with 1 or 2 `channels`,
  /// resampling to 48 kHz. Throws AudioLoadError (naming `name`) on an empty or odd buffer.
  static AudioClipPtr fromSamples(std::string name, std::vector<float> samples, int channels,
                                  int sampleRate = kAudioSampleRate);

  const std::string& name() const { return m_name; }
  /// 1 (mono) or 2 (stereo, left first).
  int channels() const { return settled().m_channels; }
  /// Number of frames (one sample per channel) at 48 kHz.
  uint32_t frames() const { return settled().m_frames; }
  /// Length in seconds.
  float length() const { return static_cast<float>(frames()) / kAudioSampleRate; }
  /// Interleaved samples (see sampleToFloat), frames() * channels() of them; of a streamed
  /// clip only the first headFrames().
  const std::vector<int16_t>& samples() const { return settled().m_samples; }
  /// True for a clip played as it is decoded.
  bool streamed() const { return settled().m_encoded != nullptr; }
  /// Frames held decoded in samples(): all of them, or a streamed clip's first seconds.
  uint32_t headFrames() const { return static_cast<uint32_t>(samples().size() / channels()); }
  /// The file of a streamed clip (null for a decoded one).
  const std::shared_ptr<const std::vector<unsigned char>>& encoded() const { return settled().m_encoded; }
  /// False while a loadInBackground() decode has not been taken in yet.
  bool decoded() const;

  /// Resamples interleaved audio from `fromRate` to `toRate` Hz by Catmull-Rom interpolation.
  static std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate, int toRate);

 private:
  AudioClip(std::string name, std::vector<int16_t> samples, int channels);
  AudioClip(std::string name, std::vector<int16_t> head, int channels, uint32_t frames,
            std::shared_ptr<const std::vector<unsigned char>> encoded);
  AudioClip(std::string name, std::future<AudioClipPtr> decoding);
  /// Decodes a file's bytes; an Ogg Vorbis one longer than `streamAfter` frames is streamed.
  static AudioClipPtr decode(const std::string& path, std::shared_ptr<const std::vector<unsigned char>> bytes,
                             uint32_t streamAfter);
  /// This clip, with a background decode taken in first.
  const AudioClip& settled() const;

  std::string m_name;
  mutable std::vector<int16_t> m_samples;
  mutable int m_channels = 1;
  mutable uint32_t m_frames = 0;
  mutable std::shared_ptr<const std::vector<unsigned char>> m_encoded;  // a streamed clip's file
  mutable std::once_flag m_settle;
  mutable std::future<AudioClipPtr> m_decoding;  // valid until taken in
  mutable std::atomic<bool> m_pending{false};
};

}  // namespace shelf
