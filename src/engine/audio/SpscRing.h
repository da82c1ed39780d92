#pragma once
// A fixed-size single-producer single-consumer queue: one thread pushes, another pops, no locks.
// The mixer uses two of them, commands from the main thread to the audio thread and voice
// endings back, so the audio callback never waits on the game.
#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace shelf {

template <typename T, size_t Capacity>
class SpscRing {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied between threads as bytes");
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

 public:
  /// Producer side: appends `item`; false (and nothing stored) when the ring is full.
  bool push(const T& item) {
    const size_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) == Capacity) return false;
    m_items[head & (Capacity - 1)] = item;
    m_head.store(head + 1, std::memory_order_release);
    return true;
  }
  /// Consumer side: takes the oldest item into `out`; false when the ring is empty.
  bool pop(T& out) {
    const size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire)) return false;
    out = m_items[tail & (Capacity - 1)];
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
  }
  /// Items waiting; exact only when called from one of the two sides while the other is idle.
  size_t size() const { return m_head.load(std::memory_order_acquire) - m_tail.load(std::memory_order_acquire); }
  static constexpr size_t capacity() { return Capacity; }

 private:
  // Head and tail on separate cache lines so the two threads do not fight over one line.
  alignas(64) std::atomic<size_t> m_head{0};
  alignas(64) std::atomic<size_t> m_tail{0};
  std::array<T, Capacity> m_items{};
};

}  // namespace shelf
