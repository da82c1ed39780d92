/*
 * Appends JSON lines through one process-wide FILE pointer kept in a function-local static: open()
 * replaces it, record() writes through it, and a failed write closes it, which turns later
 * record() calls into no-ops until the next open().
 */
#include "engine/platform/ProgressLog.h"

#include <cstdio>
#include <utility>

#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"

namespace shelf::progressLog {
namespace {

std::FILE*& file() {
  static std::FILE* f = nullptr;
  return f;
}
std::function<double()>& gameClock() {
  static std::function<double()> c;
  return c;
}

}  // namespace

bool open(const std::string& path) {
  close();
  file() = std::fopen(path.c_str(), "w");
  return file() != nullptr;
}

void close() {
  if (file()) std::fclose(file());
  file() = nullptr;
}

bool isOpen() { return file() != nullptr; }

void setGameClock(std::function<double()> clock) { gameClock() = std::move(clock); }

void record(const std::string& event, const nlohmann::json& fields) {
  std::FILE* f = file();
  if (!f) return;
  nlohmann::json line = {{"t", gameClock() ? gameClock()() : 0.0}, {"clock", DeviceTime::now()}, {"event", event}};
  // Copied after the standard keys, so a field named "t", "clock" or "event" replaces the value
  // set above.
  for (const auto& [key, value] : fields.items()) line[key] = value;
  const std::string text = line.dump() + "\n";
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0) {
    logError("progress log: write failed; no more events are logged");
    close();
  }
}

}  // namespace shelf::progressLog
