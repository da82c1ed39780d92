#pragma once
// Where the start of the game goes: the main thread marks the end of each step (window, tables,
// save, booth, first frame ...) and the line is logged once the first frame is out, e.g.
// "start-up (ms): services 12 window 48 booth 95 first-frame 70 = 225". Worker threads may mark
// what they finish too; their marks are shown apart, as times since the start.
#include <string>
#include <string_view>

namespace shelf::startup {

/// Starts the clock (main() calls it first; otherwise the first mark does).
void begin();
/// The main thread finished `step`: the time since its previous mark goes to it (a step marked
/// twice adds up). Ignored once the start-up is over.
void mark(std::string_view step);
/// A worker finished `what`: recorded as the time since the start, beside the steps.
void markBackground(std::string_view what);
/// Milliseconds since begin().
double sinceBeginMs();
/// Ends the start-up (the first frame is out) and returns its line; later calls return "".
std::string finish();
/// True until finish().
bool running();

}  // namespace shelf::startup
