#pragma once
// The debug log. Every line the game writes goes through here: to the console, to the
// --log file when one is set, and to any capture sinks tests install.
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

enum class LogLevel { Debug, Info, Warn, Error };

namespace logging {

/// Writes one line at the given level.
void write(LogLevel level, std::string_view text);

/// Sends every line, debug included, to a file (appending). Returns false if it cannot be opened.
bool openFile(const std::string& path);

/// Sets the lowest level shown on the console (the file and captures see everything).
void setConsoleLevel(LogLevel level);

}  // namespace logging

/// Debug-log helpers in fmt syntax: logInfo("count {}", n).
template <typename... A>
void logDebug(fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void logInfo(fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void logWarn(fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void logError(fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
/// The game's plain debug line: a text written as it stands (no format braces interpreted).
inline void debugLog(std::string_view text) { logging::write(LogLevel::Info, text); }
inline void debugLogError(std::string_view text) { logging::write(LogLevel::Error, text); }

/// Records every line written while it lives. Tests use it to read the debug log.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Every captured line, oldest first.
  std::vector<Line> lines() const;
  /// Texts only, oldest first.
  std::vector<std::string> texts() const;
  /// How many lines equal `text` exactly.
  int count(std::string_view text) const;
  /// How many lines contain `part`.
  int countContaining(std::string_view part) const;
  /// True if some line equals `text`.
  bool has(std::string_view text) const { return count(text) > 0; }
  /// Index of the first line equal to `text`, or -1.
  int indexOf(std::string_view text) const;
  void clear();

  void push(LogLevel level, std::string_view text);

 private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

}  // namespace shelf
