#include "engine/core/DeviceTime.h"

#include <atomic>
#include <chrono>

namespace shelf {
namespace {
// Read from the main thread only, but kept atomic so a stray reader never tears it.
std::atomic<bool> g_pinned{false};
std::atomic<double> g_pinnedAt{0.0};

double systemUnixSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double DeviceTime::now() { return g_pinned ? g_pinnedAt.load() : systemUnixSeconds(); }

void DeviceTime::pin(double unixSeconds) {
  g_pinnedAt = unixSeconds;
  g_pinned = true;
}

void DeviceTime::advance(double seconds) {
  if (g_pinned) g_pinnedAt = g_pinnedAt.load() + seconds;
}

void DeviceTime::unpin() { g_pinned = false; }

bool DeviceTime::pinned() { return g_pinned; }

}  // namespace shelf
