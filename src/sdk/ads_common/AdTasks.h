#pragma once
// The advert networks' own clock and work queue: what an SDK does "later" (a load that takes
// a second, an event raised on the main thread) waits here until the network's time reaches
// it, and runs on the main thread. Each task may name an owner, so that a component that goes
// away takes its pending callbacks with it.
#include <cstdint>
#include <functional>
#include <vector>

namespace shelf::sdk {

class AdTasks {
 public:
  /// Seconds of the network's clock (it runs with the frames of the scene it serves).
  double now() const { return m_now; }
  /// Runs `fn` on the main thread once the clock is `delay` seconds on (at the earliest at the
  /// next tick). `owner` may be null.
  void post(double delay, std::function<void()> fn, const void* owner = nullptr);
  /// Drops every pending task of `owner`.
  void cancel(const void* owner);
  /// Moves the clock on by `dt` and runs the tasks that are due, oldest first; tasks posted
  /// meanwhile wait for the next tick.
  void tick(double dt);
  /// Pending tasks (tests).
  size_t pending() const { return m_tasks.size(); }

 private:
  struct Task {
    double due;
    uint64_t order;
    const void* owner;
    std::function<void()> fn;
  };
  std::vector<Task> m_tasks;
  double m_now = 0.0;
  uint64_t m_next = 0;
};

}  // namespace shelf::sdk
