/*
 * Loads sound files into clips of 16-bit samples at the mixer's rate. The three loaders read the
 * file themselves and share decode(), differing in the length above which an Ogg Vorbis file is
 * streamed; whatever is not streamed goes through fromSamples(), which checks, resamples and
 * converts it. A background load returns a clip holding only a future, and a small worker pool
 * fulfils it. The accessors go through settled(), which takes the result in once, so data members
 * must not be read directly on a clip that may still be pending.
 */
#include "engine/audio/AudioClip.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioDecode.h"
#include "engine/core/Log.h"

namespace shelf {
namespace {

std::vector<unsigned char> readFile(const std::string& path) {
  // With an error code, a missing path does not throw here but goes on to the open below, which
  // reports it.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw AudioLoadError(fmt::format("{}: is a directory, not a sound file", path));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioLoadError(fmt::format("{}: cannot open ({})", path, std::strerror(errno)));
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file is no failure at this point; the loaders check for it.
  if (in.bad()) throw AudioLoadError(fmt::format("{}: read failed", path));
  return bytes;
}

// The size is checked first, so a short file is a mismatch and not a read past its end: "WAVE" at
// 8 needs at least 12 bytes.
bool startsWith(const std::vector<unsigned char>& bytes, const char* magic, size_t at = 0) {
  const size_t n = std::strlen(magic);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// Non-finite samples (a broken encoder) become silence: the mixer trusts clip data.
std::vector<int16_t> toPcm(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = std::isfinite(samples[i]) ? sampleFromFloat(samples[i]) : 0;
  return out;
}

}  // namespace

int16_t sampleFromFloat(float f) {
  // Full scale is uneven: -1.0 gives -32768, but 1.0 would give 32768 and is clamped to 32767. 0.5
  // gives 16384.
  return static_cast<int16_t>(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f)));
}

// The frame count is taken from m_samples, since the parameter has been moved from by then; this
// relies on m_samples being declared before m_frames. The channel count must not be zero, which
// fromSamples() ensures.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels)
    : m_name(std::move(name)),
      m_samples(std::move(samples)),
      m_channels(channels),
      m_frames(static_cast<uint32_t>(m_samples.size() / channels)) {}

// For a streamed clip `frames` is the length of the whole piece while the samples cover only its
// head. A non-null `encoded` is what marks the clip as streamed.
AudioClip::AudioClip(std::string name, std::vector<int16_t> head, int channels, uint32_t frames,
                     std::shared_ptr<const std::vector<unsigned char>> encoded)
    : m_name(std::move(name)),
      m_samples(std::move(head)),
      m_channels(channels),
      m_frames(frames),
      m_encoded(std::move(encoded)) {}

AudioClip::AudioClip(std::string name, std::future<AudioClipPtr> decoding)
    : m_name(std::move(name)), m_decoding(std::move(decoding)), m_pending(true) {}

const AudioClip& AudioClip::settled() const {
  // Threads that arrive during the first call block until it has finished, so none sees
  // half-filled fields. Clips made already decoded return at once.
  std::call_once(m_settle, [this] {
    if (!m_pending) return;
    try {
      AudioClipPtr done = m_decoding.get();  // the only owner: its samples can move
      // Casting const away is allowed because the clip was created as a non-const object.
      m_samples = std::move(const_cast<AudioClip&>(*done).m_samples);
      m_channels = done->m_channels;
      m_frames = done->m_frames;
      m_encoded = done->m_encoded;
    } catch (const std::exception& e) {
      // The defaults remain: one channel, no frames, no samples. As the exception ends here, the
      // once flag counts as done and the error is logged a single time.
      logError("{} (the clip stays silent)", e.what());
    }
    // Cleared last, on failure too, because decoded() reads it without going through the once
    // flag.
    m_pending = false;
  });
  return *this;
}

bool AudioClip::decoded() const {
  // A deferred decode (no threads) counts as ready: it runs on the first use.
  return !m_pending ||
         (m_decoding.valid() && m_decoding.wait_for(std::chrono::seconds(0)) != std::future_status::timeout);
}

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// No thread to decode ahead of the audio callback: music is decoded whole, as effects are.
constexpr uint32_t kStreamAfter = UINT32_MAX;
#else
// 10 s at 48000 Hz is 480000 frames; a piece of exactly that length is still decoded whole, one of
// 480001 is streamed.
constexpr auto kStreamAfter = uint32_t(kStreamLongerThanSeconds * kAudioSampleRate);
#endif

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// The decoders' float buffers are freed into each worker thread's own allocator arena, which
// keeps them; once the queue is done, nothing there is needed again for a while.
void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Two threads decode the queued clips in the order asked for (the music first): enough to be
// done before the player's first shot, without crowding the first frame off the cores.
class DecodeWorkers {
 public:
  // Lives as long as the process (never destroyed, its threads detached): leaving does not
  // wait for a decode nobody will hear.
  static DecodeWorkers& instance() {
    static DecodeWorkers* w = new DecodeWorkers;
    return *w;
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard lock(m_mutex);
      m_jobs.push_back(std::move(job));
      // A thread is added only when the jobs waiting and running outnumber the threads. The first
      // post starts one; a second starts another if the first job is still waiting or running, but
      // reuses the thread if it is idle.
      if (m_threads < 2 && m_threads < m_jobs.size() + m_busy) {
        ++m_threads;
        std::thread([this] { work(); }).detach();
      }
    }
    m_wake.notify_one();
  }

 private:
  void work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      // The predicate also covers a job posted before this thread began waiting, whose
      // notification would otherwise be missed.
      m_wake.wait(lock, [this] { return !m_jobs.empty(); });
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      ++m_busy;
      // Decoding runs without the lock, so the other worker can take a job and post() does not
      // wait for it. The busy count keeps the job visible to both meanwhile.
      lock.unlock();
      job();
      lock.lock();
      --m_busy;
      // Both conditions are needed: with an empty queue the other worker may still be decoding and
      // have buffers left to free. The lock is released for the trim so that posting is not held
      // up.
      if (m_jobs.empty() && m_busy == 0) {
        lock.unlock();
        giveBackFreedMemory();
        lock.lock();
      }
    }
  }
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  size_t m_threads = 0;
  size_t m_busy = 0;
};
#endif
}  // namespace

AudioClipPtr AudioClip::loadInBackground(const std::string& path) {
  auto bytes = std::make_shared<const std::vector<unsigned char>>(readFile(path));
  if (bytes->empty()) throw AudioLoadError(fmt::format("{}: file is empty", path));
  if (!(startsWith(*bytes, "RIFF") && startsWith(*bytes, "WAVE", 8)) && !startsWith(*bytes, "OggS"))
    throw AudioLoadError(fmt::format("{}: neither a WAV (RIFF/WAVE) nor an Ogg Vorbis file", path));
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // No threads: decoded on the first use.
  std::future<AudioClipPtr> decoding =
      std::async(std::launch::deferred, [path, bytes] { return decode(path, bytes, kStreamAfter); });
#else
  // The task lives on in the clip's future until the clip is first used: it must not hold on to
  // the file's bytes, which only a streamed clip keeps.
  auto task = std::make_shared<std::packaged_task<AudioClipPtr()>>(
      [path, bytes]() mutable { return decode(path, std::move(bytes), kStreamAfter); });
  // The future must be taken before the task is posted. The task sits in a shared pointer because
  // std::function needs a copyable callable, and it stores a decoding error in the future instead
  // of letting it escape the worker thread.
  std::future<AudioClipPtr> decoding = task->get_future();
  DecodeWorkers::instance().post([task] { (*task)(); });
#endif
  return AudioClipPtr(new AudioClip(std::filesystem::path(path).stem().string(), std::move(decoding)));
}

AudioClipPtr AudioClip::load(const std::string& path) {
  auto bytes = std::make_shared<const std::vector<unsigned char>>(readFile(path));
  if (bytes->empty()) throw AudioLoadError(fmt::format("{}: file is empty", path));
  // The largest limit switches streaming off, so even long music is decoded whole.
  return decode(path, std::move(bytes), UINT32_MAX);
}

AudioClipPtr AudioClip::loadStreamed(const std::string& path) {
  auto bytes = std::make_shared<const std::vector<unsigned char>>(readFile(path));
  if (bytes->empty()) throw AudioLoadError(fmt::format("{}: file is empty", path));
  // With a limit of 0, a stream that declares at least one frame qualifies.
  return decode(path, std::move(bytes), 0);
}

AudioClipPtr AudioClip::decode(const std::string& path, std::shared_ptr<const std::vector<unsigned char>> bytes,
                               uint32_t streamAfter) {
  const std::string name = std::filesystem::path(path).stem().string();
  // Anything that fails the tests in this block falls through to the full decode below, where it
  // is resampled or rejected as needed.
  if (streamAfter != UINT32_MAX && startsWith(*bytes, "OggS")) {
    audio_detail::VorbisReader reader(path, bytes->data(), bytes->size());
    const uint32_t frames = reader.declaredFrames();
    const bool ownRate = reader.sampleRate() == kAudioSampleRate;  // streams are not resampled
    // A stream that does not declare its length reports 0 frames, which exceeds no limit, so it is
    // decoded whole.
    if (ownRate && (reader.channels() == 1 || reader.channels() == 2) && frames > streamAfter) {
      const auto want = uint32_t(kStreamHeadSeconds * kAudioSampleRate);
      std::vector<float> head(size_t(want) * size_t(reader.channels()));
      // A piece shorter than the 2 s head (96000 frames) returns fewer frames, and the buffer is
      // cut to what was read.
      const int got = reader.read(head.data(), int(want));
      if (got <= 0) throw AudioLoadError(fmt::format("{}: contains no audio", path));
      head.resize(size_t(got) * size_t(reader.channels()));
      // The reader points into these bytes; moving the shared pointer hands over ownership without
      // moving the data.
      return AudioClipPtr(new AudioClip(name, toPcm(head), reader.channels(), frames, std::move(bytes)));
    }
  }
  audio_detail::Decoded d;
  if (startsWith(*bytes, "RIFF") && startsWith(*bytes, "WAVE", 8)) {
    d = audio_detail::decodeWav(path, *bytes);
  } else if (startsWith(*bytes, "OggS")) {
    d = audio_detail::decodeVorbis(path, *bytes);
  } else {
    throw AudioLoadError(fmt::format("{}: neither a WAV (RIFF/WAVE) nor an Ogg Vorbis file", path));
  }
  if (d.samples.empty()) throw AudioLoadError(fmt::format("{}: contains no audio", path));
  // Also bounds the growth in resampling: at 1000 Hz each frame becomes 48.
  if (d.sampleRate < 1000 || d.sampleRate > 384000)
    throw AudioLoadError(fmt::format("{}: unusable sample rate {} Hz", path, d.sampleRate));
  return fromSamples(name, std::move(d.samples), d.channels, d.sampleRate);
}

AudioClipPtr AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate) {
  if (channels != 1 && channels != 2)
    throw AudioLoadError(fmt::format("{}: {} channels; only mono and stereo are played", name, channels));
  // Five samples cannot form stereo frames, for example, and would leave one channel short.
  if (samples.empty() || samples.size() % channels != 0)
    throw AudioLoadError(
        fmt::format("{}: {} samples do not make whole {}-channel frames", name, samples.size(), channels));
  if (sampleRate <= 0) throw AudioLoadError(fmt::format("{}: sample rate {} Hz", name, sampleRate));
  // The interpolation can overshoot its neighbouring samples; toPcm() clips the excess afterwards.
  if (sampleRate != kAudioSampleRate) samples = resample(samples, channels, sampleRate, kAudioSampleRate);
  std::vector<int16_t> pcm = toPcm(samples);
  // Swapping with an empty vector releases the float buffer, twice the size of the 16-bit one,
  // before the clip is made; clear() would keep its capacity.
  std::vector<float>().swap(samples);
  return AudioClipPtr(new AudioClip(std::move(name), std::move(pcm), channels));
}

std::vector<float> AudioClip::resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
  const size_t inFrames = in.size() / channels;
  if (inFrames == 0 || fromRate == toRate) return in;
  // 441 frames at 44100 Hz become 480 at 48000 Hz. The minimum of one matters for tiny clips: a
  // single frame at 384000 Hz would round to none.
  const size_t outFrames =
      std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate)));
  std::vector<float> out(outFrames * channels);
  const double step = static_cast<double>(fromRate) / toRate;
  // Frames outside the clip repeat its first or last one, since the curve needs one frame before
  // the position and two after it.
  auto at = [&](long long frame, int ch) {
    frame = std::clamp<long long>(frame, 0, static_cast<long long>(inFrames) - 1);
    return in[static_cast<size_t>(frame) * channels + ch];
  };
  for (size_t i = 0; i < outFrames; ++i) {
    // Computed from the index and not summed up, so rounding errors do not build up over a long
    // clip. From 44100 to 48000 Hz the step is 0.91875, so output frame 2 lies at 1.8375: base 1,
    // t 0.8375.
    const double pos = static_cast<double>(i) * step;
    const auto base = static_cast<long long>(std::floor(pos));
    const float t = static_cast<float>(pos - static_cast<double>(base));
    for (int ch = 0; ch < channels; ++ch) {
      const float p0 = at(base - 1, ch), p1 = at(base, ch), p2 = at(base + 1, ch), p3 = at(base + 2, ch);
      // Catmull-Rom: passes through the samples, smooth between them.
      out[i * channels + ch] =
          p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
    }
  }
  return out;
}

}  // namespace shelf
