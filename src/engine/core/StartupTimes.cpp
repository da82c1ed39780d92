/*
 * Splits the start-up into named steps on one shared timeline, each call taking its mutex. A mark
 * charges the time since the previous mark to its step and becomes the new reference point.
 * Finishing closes the timeline for good, so later marks change nothing.
 */
#include "engine/core/StartupTimes.h"

#include <fmt/format.h>

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace shelf::startup {
namespace {

using Clock = std::chrono::steady_clock;

struct Timeline {
  std::mutex mutex;
  bool begun = false, over = false;
  Clock::time_point start, last;
  std::vector<std::pair<std::string, double>> steps;
};

Timeline& timeline() {
  static Timeline t;
  return t;
}

void beginLocked(Timeline& t) {
  if (t.begun) return;
  t.begun = true;
  t.start = t.last = Clock::now();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void begin() {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  beginLocked(t);
}

void mark(std::string_view step) {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  if (t.over) return;
  beginLocked(t);
  const Clock::time_point now = Clock::now();
  const double spent = ms(now - t.last);
  t.last = now;
  // Repeated steps keep their first place: marks a, b, a at 10, 15 and 18 ms give a 13 and b 5.
  for (auto& [name, total] : t.steps)
    if (name == step) {
      total += spent;
      return;
    }
  t.steps.emplace_back(std::string(step), spent);
}

std::string finish() {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  // If nothing has begun, the timeline stays open and a later call can still produce the line.
  if (t.over || !t.begun) return {};
  t.over = true;
  std::string line = "start-up (ms):";
  for (const auto& [name, spent] : t.steps) line += fmt::format(" {} {:.0f}", name, spent);
  // The total ends at the last mark, so time after it is not counted.
  line += fmt::format(" = {:.0f}", ms(t.last - t.start));
  return line;
}

bool running() {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  return !t.over;
}

}  // namespace shelf::startup
