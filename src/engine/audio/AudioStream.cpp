#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioDecode.h"
#include "engine/core/Log.h"

namespace shelf {
namespace {

constexpr uint32_t kChunkFrames = 2048;

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// One thread tops up every stream decoded ahead: woken when one starts, otherwise every 100 ms,
// which a ring of well over a second outlasts many times. Waking more often buys nothing and
// costs a scheduling turn each time on cores the frame's threads share.
class StreamWorker {
 public:
  // Lives as long as the process, like the clip decoders: leaving does not wait for it.
  static StreamWorker& instance() {
    static StreamWorker* w = new StreamWorker;
    return *w;
  }
  void add(const std::shared_ptr<AudioStream>& s) {
    {
      std::lock_guard lock(m_mutex);
      m_streams.push_back(s);
      if (!m_started) {
        m_started = true;
        std::thread([this] { work(); }).detach();
      }
      m_woken = true;
    }
    m_wake.notify_one();
  }

 private:
  void work() {
    std::vector<std::shared_ptr<AudioStream>> live;
    for (;;) {
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_woken; });
        m_woken = false;
        live.clear();
        std::erase_if(m_streams, [&](const std::weak_ptr<AudioStream>& w) {
          auto s = w.lock();
          if (!s) return true;
          live.push_back(std::move(s));
          return false;
        });
      }
      for (const auto& s : live) s->topUp();
      live.clear();  // a stream whose voice ended goes here, on this thread
    }
  }
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::weak_ptr<AudioStream>> m_streams;
  bool m_started = false;
  bool m_woken = false;
};
#endif

}  // namespace

std::shared_ptr<AudioStream> AudioStream::open(AudioClipPtr clip, bool ahead) {
  std::shared_ptr<AudioStream> s(new AudioStream(std::move(clip), false));
  if (ahead) s->decodeAhead();
  return s;
}

AudioStream::AudioStream(AudioClipPtr clip, bool ahead) : m_clip(std::move(clip)), m_ahead(ahead) {
  m_channels = m_clip->channels();
  m_head = std::min(m_clip->headFrames(), m_clip->frames());
  m_lap = m_clip->frames() - m_head;
}

AudioStream::~AudioStream() = default;

void AudioStream::decodeAhead() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  if (m_ahead || m_lap == 0) return;
  m_ring.reset(new float[size_t(kRingFrames) * size_t(m_channels)]);
  m_next = m_decodedTo;  // the ring starts where the inline reads stopped
  m_ahead = true;
  StreamWorker::instance().add(shared_from_this());
#endif
}

bool AudioStream::openReader() {
  if (m_reader) return true;
  if (m_broken) return false;
  const auto& bytes = *m_clip->encoded();
  try {
    m_reader = std::make_unique<audio_detail::VorbisReader>(m_clip->name(), bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    logError("{} (the rest of the music stays silent)", e.what());
    m_broken = true;
    return false;
  }
  m_decodedTo = 0;
  // The head is the clip's own: the decoder starts after it.
  std::vector<float> skip(size_t(kChunkFrames) * size_t(m_channels));
  for (uint32_t left = m_head; left > 0;) {
    const int n = m_reader->read(skip.data(), int(std::min(left, kChunkFrames)));
    if (n <= 0) break;
    left -= uint32_t(n);
  }
  return true;
}

void AudioStream::decode(float* out, uint32_t frames) {
  uint32_t done = 0;
  if (openReader()) {
    while (done < frames) {
      const int n = m_reader->read(out + size_t(done) * size_t(m_channels), int(frames - done));
      if (n <= 0) break;
      done += uint32_t(n);
    }
  }
  // A file shorter than it said ends in silence; the mixer trusts its samples to be finite.
  // What is decoded here is kept to the clip's 16 bits, so a streamed clip plays exactly as the
  // same file decoded whole.
  std::fill(out + size_t(done) * size_t(m_channels), out + size_t(frames) * size_t(m_channels), 0.0f);
  for (size_t i = 0, n = size_t(done) * size_t(m_channels); i < n; ++i)
    out[i] = std::isfinite(out[i]) ? sampleToFloat(sampleFromFloat(out[i])) : 0.0f;
  m_decodedTo += frames;
  if (m_decodedTo >= m_lap) {
    // A lap done: the next decode starts again past the head (a file longer than it said is
    // cut here, so every lap is the clip's length).
    m_decodedTo = 0;
    m_reader.reset();
  }
}

void AudioStream::seek(uint32_t q) {
  if (q == m_decodedTo) return;
  if (q < m_decodedTo) {
    m_reader.reset();  // reopened from the start by the next decode
    m_decodedTo = 0;
  }
  std::vector<float> skip(size_t(kChunkFrames) * size_t(m_channels));
  while (m_decodedTo < q) decode(skip.data(), std::min(kChunkFrames, q - m_decodedTo));
}

void AudioStream::topUp() {
  const uint64_t read = m_read.load(std::memory_order_acquire);
  uint64_t written = m_written.load(std::memory_order_relaxed);
  while (written - read + kChunkFrames <= kRingFrames) {
    const uint32_t n = std::min(kChunkFrames, m_lap - m_decodedTo);
    const uint32_t at = uint32_t(written % kRingFrames);
    const uint32_t first = std::min(n, kRingFrames - at);
    decode(m_ring.get() + size_t(at) * size_t(m_channels), first);
    if (first < n) decode(m_ring.get(), n - first);
    written += n;
    m_written.store(written, std::memory_order_release);
  }
}

const float* AudioStream::fetch(uint32_t position, int frames, float* scratch) {
  const size_t ch = size_t(m_channels);
  const int16_t* head = m_clip->samples().data();
  // The part still in the head, then the ring's.
  const uint32_t fromHead = position < m_head ? std::min(m_head - position, uint32_t(frames)) : 0;
  for (size_t k = 0; k < size_t(fromHead) * ch; ++k) scratch[k] = sampleToFloat(head[size_t(position) * ch + k]);
  if (fromHead == uint32_t(frames)) return scratch;
  float* out = scratch + size_t(fromHead) * ch;
  const uint32_t q = position + fromHead - m_head;
  const uint32_t want = uint32_t(frames) - fromHead;
  if (!m_ahead) {
    seek(q);
    decode(out, want);
    return scratch;
  }
  const uint64_t written = m_written.load(std::memory_order_acquire);
  uint64_t read = m_read.load(std::memory_order_relaxed);
  // After frames the worker was late with, drop what it has made for them since.
  const uint32_t behind = (q + m_lap - m_next) % m_lap;
  const uint64_t dropped = std::min<uint64_t>(behind, written - read);
  read += dropped;
  m_next = uint32_t((m_next + dropped) % m_lap);
  uint32_t got = 0;
  if (m_next == q) {
    got = uint32_t(std::min<uint64_t>(want, written - read));
    for (uint32_t i = 0; i < got;) {
      const uint32_t at = uint32_t((read + i) % kRingFrames);
      const uint32_t run = std::min(got - i, kRingFrames - at);
      std::memcpy(out + size_t(i) * ch, m_ring.get() + size_t(at) * ch, size_t(run) * ch * sizeof(float));
      i += run;
    }
    read += got;
    m_next = (q + got) % m_lap;
  }
  std::fill(out + size_t(got) * ch, out + size_t(want) * ch, 0.0f);  // the worker is late
  m_read.store(read, std::memory_order_release);
  return scratch;
}

}  // namespace shelf
