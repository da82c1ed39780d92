#pragma once
// File decoders behind AudioClip::load. Each returns interleaved float samples at the file's
// own rate, or throws AudioLoadError naming `what` (the file's path).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shelf::audio_detail {

struct Decoded {
  std::vector<float> samples;  ///< interleaved, in [-1, 1]
  int channels = 0;            ///< as stored in the file
  int sampleRate = 0;          ///< frames per second
};

/// Decodes a RIFF/WAVE file held in `bytes`.
Decoded decodeWav(const std::string& what, const std::vector<unsigned char>& bytes);

/// Decodes an Ogg Vorbis file held in `bytes`.
Decoded decodeVorbis(const std::string& what, const std::vector<unsigned char>& bytes);

/// Reads an Ogg Vorbis file held in memory bit by bit, for music played as it is decoded. The
/// bytes must outlive the reader. Not shared between threads.
class VorbisReader {
 public:
  /// Opens `bytes`; throws AudioLoadError naming `what` as decodeVorbis does.
  VorbisReader(const std::string& what, const unsigned char* bytes, size_t size);
  ~VorbisReader();
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;

  int channels() const { return m_channels; }
  int sampleRate() const { return m_sampleRate; }
  /// Frames the stream says it holds (0 when it does not say).
  uint32_t declaredFrames() const { return m_declared; }
  /// Decodes up to `frames` interleaved frames into `out`; fewer (0 at the end) when it ends.
  int read(float* out, int frames);
  /// Back to the first frame.
  void rewind();

 private:
  void* m_vorbis = nullptr;
  int m_channels = 0;
  int m_sampleRate = 0;
  uint32_t m_declared = 0;
};

}  // namespace shelf::audio_detail
