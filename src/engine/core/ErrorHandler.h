#pragma once
// The engine's error handler: an exception that escapes game code called by the engine (a
// button or slider handler, a routine, a bridge call inside one) is written to the log as an
// error, naming where it came from, and the frame goes on. The game itself never catches them.
#include <exception>
#include <string_view>

namespace shelf {

/// Logs `error` as an unhandled exception raised in `where`.
void reportUnhandledException(std::string_view where, std::exception_ptr error);

}  // namespace shelf
