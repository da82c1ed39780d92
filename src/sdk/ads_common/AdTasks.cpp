#include "sdk/ads_common/AdTasks.h"

#include <algorithm>

namespace shelf::sdk {

void AdTasks::post(double delay, std::function<void()> fn, const void* owner) {
  m_tasks.push_back({m_now + std::max(0.0, delay), m_next++, owner, std::move(fn)});
}

void AdTasks::cancel(const void* owner) {
  if (!owner) return;
  std::erase_if(m_tasks, [owner](const Task& t) { return t.owner == owner; });
}

void AdTasks::tick(double dt) {
  m_now += dt;
  const uint64_t postedBefore = m_next;
  // One task at a time, the earliest due first: a task may post or cancel others, and what it
  // posts waits for the next tick.
  for (;;) {
    auto best = m_tasks.end();
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
      if (it->order >= postedBefore || it->due > m_now + 1e-9) continue;
      if (best == m_tasks.end() || it->due < best->due || (it->due == best->due && it->order < best->order)) best = it;
    }
    if (best == m_tasks.end()) return;
    std::function<void()> fn = std::move(best->fn);
    m_tasks.erase(best);
    fn();
  }
}

}  // namespace shelf::sdk
