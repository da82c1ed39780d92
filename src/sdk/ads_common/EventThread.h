#pragma once
// Advert events raised off the main thread, as a phone's advertising SDK does unless the app
// asks for them on its main thread: each event runs on a thread of its own. Every thread is
// joined before the object that started it goes (so a handler never outlives its receiver's
// advert handle). A browser build without threads raises them at once on the calling thread.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shelf::sdk {

class EventThread {
 public:
  EventThread() = default;
  ~EventThread() { joinAll(); }
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  /// Runs `fn` on another thread (or at once where there are no threads).
  void raise(std::function<void()> fn);
  /// Waits for every event raised so far to finish.
  void joinAll();
  /// Whether raise() really leaves the calling thread in this build.
  static bool threaded();

 private:
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

}  // namespace shelf::sdk
