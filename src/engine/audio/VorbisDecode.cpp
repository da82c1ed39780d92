// stb_vorbis is compiled here and only here; Debian ships the whole decoder in the header.
// It is included last: it leaves short macros (C, L, R) defined that break other headers.
#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecode.h"

#include <stb_vorbis.h>

namespace shelf::audio_detail {
namespace {

// Each text completes a message that starts with the file's name. Codes without a case share the
// last text, and the callers print the number beside it to tell them apart.
const char* vorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
    case VORBIS_too_many_channels: return "has too many channels";
    case VORBIS_unexpected_eof: return "is truncated";
    case VORBIS_invalid_setup: return "has an invalid Vorbis setup header";
    case VORBIS_invalid_stream: return "has an invalid Vorbis stream";
    case VORBIS_missing_capture_pattern: return "is not an Ogg stream (no OggS page)";
    case VORBIS_invalid_first_page: return "has an invalid first Ogg page";
    case VORBIS_bad_packet_type: return "does not carry Vorbis audio";
    case VORBIS_ogg_skeleton_not_supported: return "uses an Ogg skeleton, which is not supported";
    default: return "is not a valid Ogg Vorbis file";
  }
}

}  // namespace

// Decodes a whole file in one go, keeping its own sample rate and channel count. A file that
// breaks off partway still returns what was decoded up to there; an error at the end raises
// AudioLoadError only if no sample came out.
Decoded decodeVorbis(const std::string& what, const std::vector<unsigned char>& bytes) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) throw AudioLoadError(fmt::format("{}: {} (stb_vorbis error {})", what, vorbisErrorText(error), error));
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  Decoded out;
  out.channels = info.channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  if (out.channels < 1 || out.channels > 2) {
    // Closed by hand before the throw, since no owner would free the decoder.
    stb_vorbis_close(v);
    throw AudioLoadError(fmt::format("{}: has {} channels; only mono and stereo are played", what, out.channels));
  }
  const unsigned int expected = stb_vorbis_stream_length_in_samples(v);
  out.samples.reserve(static_cast<size_t>(expected) * out.channels);
  float chunk[4096];
  for (;;) {
    // The 4096 counts floats, not frames: a stereo call yields at most 2048 frames, and frames *
    // channels turns that back into 4096 floats to append.
    const int frames = stb_vorbis_get_samples_float_interleaved(v, out.channels, chunk, 4096);
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk, chunk + frames * out.channels);
  }
  // Must be read before the close, which frees the decoder holding the error.
  const int lastError = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (lastError != VORBIS__no_error && lastError != VORBIS_need_more_data && out.samples.empty())
    throw AudioLoadError(fmt::format("{}: {} (stb_vorbis error {})", what, vorbisErrorText(lastError), lastError));
  return out;
}

// stb_vorbis reads `bytes` in place rather than copying them, so they must outlive the reader. If
// opening fails, the throw leaves the object unbuilt and the destructor does not run.
VorbisReader::VorbisReader(const std::string& what, const unsigned char* bytes, size_t size) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &error, nullptr);
  if (!v) throw AudioLoadError(fmt::format("{}: {} (stb_vorbis error {})", what, vorbisErrorText(error), error));
  m_vorbis = v;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  m_channels = info.channels;
  m_sampleRate = static_cast<int>(info.sample_rate);
  m_declared = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_seek_start(v);  // measuring the length looked at the last page
}

VorbisReader::~VorbisReader() { stb_vorbis_close(static_cast<stb_vorbis*>(m_vorbis)); }

// `out` needs room for frames * m_channels floats. A result below `frames` means the decoder had
// no more to give; the rest of `out` is left untouched, and AudioStream::decode() fills it with
// silence.
int VorbisReader::read(float* out, int frames) {
  int done = 0;
  while (done < frames) {
    // The offset and the room left are both in floats: with 600 of 1000 stereo frames done,
    // writing goes on at float 1200 with 800 to fill.
    const int n = stb_vorbis_get_samples_float_interleaved(static_cast<stb_vorbis*>(m_vorbis), m_channels,
                                                           out + static_cast<size_t>(done) * m_channels,
                                                           (frames - done) * m_channels);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Moves the open decoder back to the first frame, which saves parsing the headers again.
void VorbisReader::rewind() { stb_vorbis_seek_start(static_cast<stb_vorbis*>(m_vorbis)); }

}  // namespace shelf::audio_detail
