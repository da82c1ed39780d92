#pragma once
// File decoders behind AudioClip::load. Each returns interleaved float samples at the file's
// own rate, or throws AudioLoadError naming `what` (the file's path).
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

}  // namespace shelf::audio_detail
