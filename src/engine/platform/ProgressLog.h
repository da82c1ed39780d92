#pragma once
// The progression log (--progress-log FILE): one JSON object a line for each event of a
// player's progress (a shot, an award, a level-up, a purchase, a change of the bullet count),
// each with the game time "t" (seconds since the run began) and the device clock "clock"
// (Unix seconds), so a balance tool can follow a run as it happens. Nothing is written
// while no log is open.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace shelf::progressLog {

/// Starts a log in `path` (truncated); false if it cannot be written.
bool open(const std::string& path);
void close();
bool isOpen();
/// Where "t" comes from (the running scene's time); nullptr: 0.
void setGameClock(std::function<double()> clock);
/// Writes {"t", "clock", "event": event, ...fields} and flushes it, so a reader sees it at once.
void record(const std::string& event, const nlohmann::json& fields = nlohmann::json::object());

}  // namespace shelf::progressLog
