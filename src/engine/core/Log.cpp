/*
 * Sends each log line to the console, to an optional file and to the registered captures. One
 * shared state holds all three, and its mutex is kept for the whole of a write, so they receive
 * lines in the same order. Each capture guards its own lines with a second mutex, taken after the
 * shared one during a write and alone when reading.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace shelf {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  std::vector<LogCapture*> captures;
};

// Built on first use, so code running during static initialisation can already log.
LogState& state() {
  static LogState s;
  return s;
}

spdlog::level::level_enum toSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

// Creates the logger on the first call. The caller must hold the state mutex, because the null
// check and the creation are not guarded here.
spdlog::logger& console() {
  LogState& s = state();
  if (!s.console) {
    // stderr, so that tools printing results on stdout stay parseable.
    s.console = spdlog::stderr_color_mt("shelfshot");
    s.console->set_pattern("%^[%l]%$ %v");
    s.console->set_level(spdlog::level::warn);
  }
  return *s.console;
}

}  // namespace

namespace logging {

void write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // The text is passed as an argument, not as the format, so braces in it are printed as they
  // stand.
  console().log(toSpd(level), "{}", text);
  if (s.file) s.file->log(toSpd(level), "{}", text);
  for (LogCapture* c : s.captures) c->push(level, text);
}

bool openFile(const std::string& path) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  try {
    // The false argument means the file is not truncated.
    s.file = std::make_shared<spdlog::logger>("shelfshot-file",
                                              std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
    s.file->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // A new spdlog logger starts at info, which would drop debug lines.
    s.file->set_level(spdlog::level::debug);
    // Flushes after each line, so the file is up to date even if the process dies.
    s.file->flush_on(spdlog::level::debug);
    return true;
  } catch (const spdlog::spdlog_ex&) {
    // A failed open leaves no file logger, not even one opened earlier.
    s.file.reset();
    return false;
  }
}

void setConsoleLevel(LogLevel level) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  console().set_level(toSpd(level));
}

}  // namespace logging

LogCapture::LogCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

// Takes the state mutex, so a write in progress on another thread finishes before the pointer is
// removed.
LogCapture::~LogCapture() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::push(LogLevel level, std::string_view text) {
  std::lock_guard lock(m_mutex);
  m_lines.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while further lines arrive.
std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> out;
  out.reserve(m_lines.size());
  for (const Line& l : m_lines) out.push_back(l.text);
  return out;
}

int LogCapture::count(std::string_view text) const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.text == text; }));
}

int LogCapture::countContaining(std::string_view part) const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                        [&](const Line& l) { return l.text.find(part) != std::string::npos; }));
}

int LogCapture::indexOf(std::string_view text) const {
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].text == text) return static_cast<int>(i);
  return -1;
}

void LogCapture::clear() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
}

}  // namespace shelf
