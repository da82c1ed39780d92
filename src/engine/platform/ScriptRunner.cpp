/*
 * Runs a text script against the live scene, as many commands a frame as finish at once. Text
 * enters through loadText() or, for a source still being written, readFollowed(); both hand lines
 * to addLine(), which queues the split words in m_lines. step() looks up the first word in a
 * process-wide table that other modules fill too. A command that returns an ongoing function parks
 * it in m_ongoing, and no further line runs until that reports true. Dumps are built from a
 * similar table of named sections, so registration has to come before use.
 */
#include "engine/platform/ScriptRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/BoundedFile.h"
#include "engine/platform/Host.h"

namespace shelf {
namespace {

// Built on first call, so a module may register from a static initializer whatever the order in
// which translation units start.
std::map<std::string, ScriptCommand>& commands() {
  static std::map<std::string, ScriptCommand> c;
  return c;
}
std::map<std::string, DumpSection>& sections() {
  static std::map<std::string, DumpSection> s;
  return s;
}
std::map<std::string, ObjectDumpFields>& objectFields() {
  static std::map<std::string, ObjectDumpFields> f;
  return f;
}

// The assignment sits inside the test, so `out` may hold a rejected value after false. A digit
// string too long for a double becomes infinity and fails the upper bound.
bool parseSeconds(const std::string& s, double& out) {
  return isScriptDecimal(s) && (out = std::strtod(s.c_str(), nullptr)) >= 0.0 && out <= kScriptMaxSeconds;
}

// The commands every build has; input and screenshot commands come from their modules.
void registerBuiltins() {
  // Registering replaces by name, so running this once keeps a later script load from undoing a
  // module's replacement of a built-in.
  static bool done = false;
  if (done) return;
  done = true;
  registerScriptCommand("wait", [](ScriptContext&, const std::vector<std::string>& a) {
    double s;
    if (a.size() != 1 || !parseSeconds(a[0], s))
      return ScriptStep::fail(fmt::format("wait takes seconds from 0 to {:g}{}", kScriptMaxSeconds,
                                          a.size() == 1 ? fmt::format(", not {}", a[0]) : std::string()));
    auto left = std::make_shared<double>(s);
    return ScriptStep::until([left](float dt) {
      *left -= dt;
      // The tolerance absorbs rounding in the float frame times: at 0.01 s a frame, `wait 1` still
      // has about 2e-8 left after 100 frames and would otherwise take a 101st.
      return *left <= 1e-6;
    });
  });
  registerScriptCommand("pause", [](ScriptContext& c, const std::vector<std::string>& a) {
    if (!a.empty()) return ScriptStep::fail("pause takes no arguments");
    if (c.setPaused) c.setPaused(true);
    return ScriptStep::done();
  });
  registerScriptCommand("resume", [](ScriptContext& c, const std::vector<std::string>& a) {
    if (!a.empty()) return ScriptStep::fail("resume takes no arguments");
    if (c.setPaused) c.setPaused(false);
    return ScriptStep::done();
  });
  registerScriptCommand("quit", [](ScriptContext& c, const std::vector<std::string>&) {
    if (c.quit) c.quit();
    return ScriptStep::done();
  });
  registerScriptCommand("screenshot", [](ScriptContext& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return ScriptStep::fail("screenshot takes a file name");
    if (!c.screenshot) return ScriptStep::fail("screenshots need a window (not --headless)");
    if (!c.screenshot(a[0])) return ScriptStep::fail("could not write " + a[0]);
    host::publishScreenshot(a[0]);
    return ScriptStep::done();
  });
  registerScriptCommand("dump", [](ScriptContext& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return ScriptStep::fail("dump takes a file name");
    // Written beside its place and renamed into it, so a driver waiting for the file never
    // reads half of one.
    const std::string part = a[0] + ".part";
    const nlohmann::json dump = dumpScene(*c.scene);
    {
      // The inner block destroys the stream before the rename, so its buffer has been handed to
      // the file by then.
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      if (!out) return ScriptStep::fail("cannot write " + a[0]);
      out << dump.dump(2) << "\n";
      if (!out) return ScriptStep::fail("cannot write " + a[0]);
    }
    std::error_code ec;
    std::filesystem::rename(part, a[0], ec);
    if (ec) return ScriptStep::fail(fmt::format("cannot write {}: {}", a[0], ec.message()));
    host::publishDump(a[0], dump.dump());
    return ScriptStep::done();
  });
}

}  // namespace

bool isScriptDecimal(const std::string& s) {
  // strtod also takes "0x10", "1e3", "inf" and "nan"; a script's numbers are plain decimals.
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  size_t digits = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
  }
  // "5." and ".25" pass; "-" and "." fail for want of a digit, and "1e3" fails because the scan
  // stops at the "e", before the end.
  return digits > 0 && i == s.size();
}

void registerScriptCommand(const std::string& name, ScriptCommand command) { commands()[name] = std::move(command); }

void registerDumpSection(const std::string& name, DumpSection section) { sections()[name] = std::move(section); }

void registerObjectDumpFields(const std::string& name, ObjectDumpFields fields) {
  objectFields()[name] = std::move(fields);
}

// Callbacks run in name order on the same entry, so a later name can overwrite a field set by an
// earlier one.
void addObjectDumpFields(const GameObject& object, nlohmann::json& entry) {
  for (const auto& [name, fn] : objectFields()) fn(object, entry);
}

nlohmann::json dumpScene(Scene& scene) {
  nlohmann::json j = nlohmann::json::object();
  j["time"] = scene.time();
  // A section registered as "time" would replace the scene time set above.
  for (const auto& [name, fn] : sections()) j[name] = fn(scene);
  return j;
}

std::vector<std::string> splitScriptLine(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  // `any` records that a word has begun even if it is still empty, so "" yields an empty argument.
  // A quote may also open inside a word: a"b c"d is the single word `ab cd`.
  bool quoted = false, any = false;
  for (char ch : line) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && ch == '#') {
      break;
    } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

bool ScriptRunner::load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = readBoundedFile(path, kScriptMaxBytes, error);
  if (!text) {
    error = fmt::format("cannot read script {}: {}", path, error);
    return false;
  }
  loadText(*text, path);
  return true;
}

bool ScriptRunner::takesScreenshots(const std::string& path) {
  std::string error;
  const std::optional<std::string> text = readBoundedFile(path, kScriptMaxBytes, error);
  if (!text) return true;  // load() reports it; assume the worst meanwhile
  std::istringstream in{std::string(withoutByteOrderMark(*text))};
  std::string line;
  while (std::getline(in, line)) {
    // Only the first word counts, so `tap screenshot` does not make a script one that takes
    // screenshots.
    const auto words = splitScriptLine(line);
    if (!words.empty() && words[0] == "screenshot") return true;
  }
  return false;
}

void ScriptRunner::loadText(const std::string& text, const std::string& name) {
  registerBuiltins();
  // Must come before the clear: it can queue the old source's unfinished last line, which would
  // otherwise become the first command of the new script. m_failures is not reset here, so
  // failures add up across loads.
  stopFollowing();
  m_name = name;
  m_lines.clear();
  m_next = 0;
  m_ongoing = nullptr;
  m_lineNumber = 0;
  std::istringstream in{std::string(withoutByteOrderMark(text))};
  std::string line;
  while (std::getline(in, line)) addLine(line);
}

void ScriptRunner::addLine(const std::string& text) {
  // Blank and comment lines are counted but not queued. Errors therefore name the line as an
  // editor shows it, and step() can rely on words[0] existing.
  ++m_lineNumber;
  auto words = splitScriptLine(text);
  if (!words.empty()) m_lines.push_back({m_lineNumber, std::move(words)});
}

ScriptRunner::~ScriptRunner() { stopFollowing(); }

void ScriptRunner::stopFollowing() {
  if (m_followFd >= 0) ::close(m_followFd);
  m_followFd = -1;
  // A last line without a newline is still a command: a driver that writes `quit` and closes the
  // FIFO gets its quit. m_partial is emptied first, so a second call adds nothing.
  if (!m_partial.empty()) {
    const std::string last = std::move(m_partial);
    m_partial.clear();
    addLine(last);
  }
}

bool ScriptRunner::isFifo(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool ScriptRunner::follow(const std::string& path, bool waitForLines, std::string& error) {
  // Loading empty text resets the queue, line count and any earlier followed source, and sets the
  // name used in messages.
  loadText("", path);
  std::error_code ec;
  // Opening a directory for reading succeeds on POSIX systems and the error would come only at the
  // first read, so it is caught here.
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("cannot read script {}: it is a directory", path);
    return false;
  }
  m_followFifo = isFifo(path);
  // Non-blocking: opening a FIFO must not wait for its writer, and a frame must not wait on a
  // read unless asked to.
  m_followFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (m_followFd < 0) {
    error = fmt::format("cannot read script {}: {}", path, std::strerror(errno));
    return false;
  }
  m_waitForLines = waitForLines;
  m_fifoWritten = false;
  return true;
}

// Returns true when at least one command was queued; blank and comment lines do not count. With
// `block` it loops until a command arrives or the source ends, holding up the calling frame.
bool ScriptRunner::readFollowed(bool block) {
  if (m_followFd < 0) return false;
  const size_t before = m_lines.size();
  for (;;) {
    char buf[4096];
    const ssize_t n = ::read(m_followFd, buf, sizeof buf);
    if (n > 0) {
      m_fifoWritten = true;
      m_partial.append(buf, size_t(n));
      size_t nl;
      // Reads split lines anywhere. From "wait 1\nta" this queues `wait 1` and keeps "ta" until a
      // later read brings the rest.
      while ((nl = m_partial.find('\n')) != std::string::npos) {
        addLine(m_partial.substr(0, nl));
        m_partial.erase(0, nl + 1);
      }
      // A followed source that never ends a line (a device such as /dev/zero) would fill memory.
      if (m_partial.size() > kScriptMaxBytes) {
        logError("{}: a line longer than {} bytes; the script is no longer followed", m_name, kScriptMaxBytes);
        // Cleared first, or stopFollowing() would queue the oversized fragment as a command.
        m_partial.clear();
        stopFollowing();
        return m_lines.size() > before;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means that a writer has the FIFO open but has sent nothing yet, which is no error.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      logError("{}: cannot read on: {}", m_name, std::strerror(errno));
      stopFollowing();
      return false;
    }
    // n == 0 on a FIFO whose writer has been and gone: the script is complete.
    if (n == 0 && m_followFifo && m_fifoWritten) {
      stopFollowing();
      return m_lines.size() > before;
    }
    if (m_lines.size() > before || !block) return m_lines.size() > before;
    // Nothing yet: wait for the driver. A FIFO without a writer (or a plain file at its end)
    // polls as readable at once, so that case sleeps briefly instead.
    pollfd p{m_followFd, POLLIN, 0};
    if (!m_followFifo || ::poll(&p, 1, 50) <= 0 || (p.revents & POLLHUP))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ScriptRunner::step(ScriptContext& ctx, float dt) {
  if (m_ongoing) {
    // When the ongoing command finishes, the loop below goes on in this same frame, so the next
    // command does not lose one.
    if (!m_ongoing(dt)) return;
    m_ongoing = nullptr;
  }
  for (;;) {
    if (m_next >= m_lines.size()) {
      // The source is read only once the queue has run dry. That lets a driver wait for the result
      // of one command before writing the next.
      if (m_followFd < 0 || !readFollowed(m_waitForLines)) return;
      continue;
    }
    // m_next moves on before the command runs, so a command that fails is counted once and not
    // tried again.
    const Line& line = m_lines[m_next++];
    const std::string& verb = line.words[0];
    const std::vector<std::string> args(line.words.begin() + 1, line.words.end());
    auto it = commands().find(verb);
    ScriptStep result =
        it == commands().end() ? ScriptStep::fail(fmt::format("unknown command \"{}\"", verb)) : it->second(ctx, args);
    if (!result.ok) {
      ++m_failures;
      logError("{}:{}: {}", m_name, line.number, result.error);
      continue;
    }
    logDebug("script {}:{}: {}", m_name, line.number, verb);
    if (result.ongoing) {
      // The first frame's share runs now, so "wait 0" costs nothing.
      if (result.ongoing(0.0f)) continue;
      m_ongoing = std::move(result.ongoing);
      return;
    }
  }
}

}  // namespace shelf
