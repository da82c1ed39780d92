#include "engine/render/PictureWorker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace shelf {
namespace {

// Pixels drawn by the background thread and not taken yet. Trivially destructible, so pictures
// freed while the program exits may still count themselves off.
std::atomic<size_t> g_aheadBytes{0};

// One picture's drawing: whoever claims it first (the background thread or the drawing thread
// needing it now) draws it; the other waits for the pixels, or never asks.
struct Job final : PixelsAhead {
  explicit Job(std::function<std::vector<uint8_t>()> d) : draw(std::move(d)) {}
  std::function<std::vector<uint8_t>()> draw;
  std::atomic<bool> claimed{false};
  std::mutex mutex;
  std::condition_variable doneSignal;
  bool done = false, taken = false;
  std::vector<uint8_t> pixels;

  ~Job() override {
    if (done && !taken) g_aheadBytes -= pixels.size();
  }
  bool claim() { return !claimed.exchange(true); }
  void run() {
    std::vector<uint8_t> drawn = draw();
    std::lock_guard lock(mutex);
    pixels = std::move(drawn);
    g_aheadBytes += pixels.size();
    done = true;
    doneSignal.notify_all();
  }
  std::vector<uint8_t> take() override {
    if (claim()) return draw();
    std::unique_lock lock(mutex);
    doneSignal.wait(lock, [this] { return done; });
    taken = true;
    g_aheadBytes -= pixels.size();
    return std::move(pixels);
  }
};

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// The background thread keeps at most this much drawn ahead of what the drawing thread has taken
// (shown): ahead of the first frames it draws what they show, and the
// pictures of panels nobody opened yet do not all lie in memory at once.
constexpr size_t kMaxAheadBytes = size_t(4) << 20;

// The one background thread, started with the first picture; at exit it drops what it has not
// begun (nobody will show it) and finishes the one it draws.
class Drawer {
 public:
  ~Drawer() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
      m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  void post(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
    m_jobs.push_back(job);
    m_wake.notify_one();
  }

 private:
  void loop() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop) return;
        if (g_aheadBytes >= kMaxAheadBytes) {
          // Far enough ahead: look again once the drawing thread has taken some.
          m_wake.wait_for(lock, std::chrono::milliseconds(4), [this] { return m_stop; });
          continue;
        }
        job = m_jobs.front().lock();  // gone: nobody can show it any more
        m_jobs.pop_front();
      }
      if (job && job->claim()) job->run();
    }
  }
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::weak_ptr<Job>> m_jobs;
  bool m_stop = false;
  std::thread m_thread;
};

Drawer& drawer() {
  static Drawer d;
  return d;
}
#endif

}  // namespace

std::shared_ptr<PixelsAhead> drawAhead(std::function<std::vector<uint8_t>()> draw) {
  auto job = std::make_shared<Job>(std::move(draw));
  // Without threads (a browser build without them) it is drawn when taken.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  drawer().post(job);
#endif
  return job;
}

TexturePtr drawnInBackground(int w, int h, std::function<std::vector<uint8_t>()> draw) {
  // The background thread is what draws it ahead: a spare frame has nothing to add, and
  // uploading it there would only keep in memory a picture nobody may show.
  return Texture::later(
      w, h,
      [w, h, job = drawAhead(std::move(draw))] {
        const std::vector<uint8_t> pixels = job->take();
        return Texture::fromRgba(w, h, pixels.data());
      },
      [] { return true; });
}

}  // namespace shelf
