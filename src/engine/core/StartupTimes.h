#pragma once
// Where the start of the game goes: the main thread marks the end of each step (settings, save,
// window, the booth's parts, the first frame, its presenting) and the app logs the line once the
// first frame is out, e.g. "start-up (ms): settings 1 ... window 48 ... present 20 = 225" (the
// total counts from main(); the start-up benchmark times the whole process by this line).
#include <string>
#include <string_view>

namespace shelf::startup {

/// Starts the clock (main() calls it first; otherwise the first mark does).
void begin();
/// The main thread finished `step`: the time since its previous mark goes to it (a step marked
/// twice adds up). Ignored once the start-up is over.
void mark(std::string_view step);
/// Ends the start-up (the first frame is out) and returns its line; later calls return "".
std::string finish();
/// True until finish().
bool running();

}  // namespace shelf::startup
