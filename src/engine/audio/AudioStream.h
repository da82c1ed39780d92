#pragma once
// One voice's way through a streamed clip (see AudioClip::loadStreamed). Its first seconds come
// from the clip's decoded head, so a play starts at once; the rest from a decoder of its own.
// Decoded ahead, a worker thread keeps a ring of frames topped up in front of the audio thread,
// which only copies out of it and never waits: frames the worker is late with sound as silence,
// and the voice stays in time. Decoded inline (no device: the frame loop renders, and may
// wait), the reader decodes what it asks for.
//
// The ring carries the frames after the head, lap after lap, so a looping voice runs on into its
// start without a gap: the head again, then the ring.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace shelf {

namespace audio_detail {
class VorbisReader;
}

class AudioStream : public std::enable_shared_from_this<AudioStream> {
 public:
  /// Frames the ring holds (about 1.4 s at 48 kHz).
  static constexpr uint32_t kRingFrames = 65536;

  /// A stream of the streamed `clip` from its first frame, decoded ahead on the worker thread
  /// when `ahead`, else inline.
  static std::shared_ptr<AudioStream> open(AudioClipPtr clip, bool ahead);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  /// Hands an inline stream to the worker (when a device takes over the mixer). Called while
  /// nobody reads it.
  void decodeAhead();
  bool decodedAhead() const { return m_ahead; }

  /// Reader (the audio thread): `frames` interleaved frames from `position`, which must not run
  /// past the clip's end. Points into the clip's head or into `scratch`, which has room for
  /// frames x channels samples.
  const float* fetch(uint32_t position, int frames, float* scratch);

  /// Frames decoded ahead and not read yet.
  uint32_t buffered() const {
    return uint32_t(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
  }

  /// Worker: decodes until the ring is full.
  void topUp();

 private:
  AudioStream(AudioClipPtr clip, bool ahead);
  /// Decodes `frames` frames of the lap from m_decodedTo on, silence where the file runs short.
  void decode(float* out, uint32_t frames);
  /// Puts the decoder at lap frame `q`.
  void seek(uint32_t q);
  bool openReader();

  AudioClipPtr m_clip;
  int m_channels = 1;
  uint32_t m_head = 0;  // frames served from the clip's head
  uint32_t m_lap = 0;   // frames after the head, carried by the ring
  bool m_ahead = false;

  // Decoder side (the worker, or the reader when inline).
  std::unique_ptr<audio_detail::VorbisReader> m_reader;
  uint32_t m_decodedTo = 0;  // lap frame the decoder stands at
  bool m_broken = false;     // the decoder failed: silence from here on

  // The ring, in frames: written by the decoder side, read by the reader.
  std::unique_ptr<float[]> m_ring;
  std::atomic<uint64_t> m_written{0};
  std::atomic<uint64_t> m_read{0};
  uint32_t m_next = 0;  // reader: lap frame of the ring's oldest frame
};

}  // namespace shelf
