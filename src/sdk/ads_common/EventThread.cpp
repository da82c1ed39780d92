/*
 * Starts a thread for each raised event, or calls it in place where the build has none, and keeps
 * the threads until they are joined.
 */
#include "sdk/ads_common/EventThread.h"

namespace shelf::sdk {

bool EventThread::threaded() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  return true;
#endif
}

void EventThread::raise(std::function<void()> fn) {
  if (!threaded()) {
    fn();
    return;
  }
  std::lock_guard lock(m_mutex);
  m_threads.emplace_back(std::move(fn));
}

void EventThread::joinAll() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    // Swapped out so that the lock is free during the joins; a handler still running can then call
    // raise without a deadlock. What it raises waits for the next joinAll.
    threads.swap(m_threads);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
}

}  // namespace shelf::sdk
