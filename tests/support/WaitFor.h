#pragma once
// Waiting in a test for what another thread does: checked until it holds or a generous stretch
// of real time has passed, so a loaded machine only makes the wait longer, never the test fail
// (never a count of frames, tries or sleeps, whose real length the machine decides).
#include <chrono>
#include <concepts>
#include <thread>

namespace shelf::test {

/// Long enough for any thread on a busy machine; a test that passes returns long before.
inline constexpr std::chrono::seconds kEventWait{20};

/// Calls `done` (and `step` before each look, e.g. a poll) until `done` holds or `bound` of
/// real time has passed; returns whether it held.
template <class Done, std::invocable Step>
bool waitFor(Done&& done, Step&& step, std::chrono::milliseconds bound = kEventWait) {
  const auto until = std::chrono::steady_clock::now() + bound;
  for (;;) {
    step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

template <class Done>
bool waitFor(Done&& done, std::chrono::milliseconds bound = kEventWait) {
  return waitFor(
      done, [] {}, bound);
}

}  // namespace shelf::test
