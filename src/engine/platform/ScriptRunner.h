#pragma once
// Drives the real game from a text script, one command a line, as a player would:
//   wait S | tap NAME | press X Y | move X Y | release | drag X1 Y1 X2 Y2 S | gyro X Y Z W
//   pause | resume | screenshot FILE | dump FILE | quit | key NAME [S] | pad BUTTON [S] | stick X Y
// '#' starts a comment. A command that cannot be carried out logs an error and the script
// goes on; failures() tells the app to exit with status 3.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace shelf {

class Scene;

/// The longest `wait` or `drag` a script may ask for, seconds of game time: anything longer is
/// a mistake that would only hang the run.
inline constexpr double kScriptMaxSeconds = 3600.0;
/// The longest script read, bytes (a script of a million lines is far below it).
inline constexpr size_t kScriptMaxBytes = 16 * 1024 * 1024;
/// True for a plain decimal number ("12", "-0.5", ".25"): no hex, exponent, inf or nan.
bool isScriptDecimal(const std::string& s);

/// What a command asks of the runner: done now, or something to call each frame until done.
struct ScriptStep {
  bool ok = true;
  std::string error;                      ///< why it failed, when !ok
  std::function<bool(float dt)> ongoing;  ///< called each frame (before the scene's); true = done
  static ScriptStep done() { return {}; }
  static ScriptStep fail(std::string why) {
    ScriptStep s;
    s.ok = false;
    s.error = std::move(why);
    return s;
  }
  static ScriptStep until(std::function<bool(float)> f) {
    ScriptStep s;
    s.ongoing = std::move(f);
    return s;
  }
};

/// What commands act on: the scene and the app's controls.
struct ScriptContext {
  Scene* scene = nullptr;
  std::function<void(bool paused)> setPaused;  ///< app to / from the background
  std::function<void()> quit;
  std::function<bool(const std::string& file)> screenshot;
};

using ScriptCommand = std::function<ScriptStep(ScriptContext&, const std::vector<std::string>& args)>;
using DumpSection = std::function<nlohmann::json(Scene&)>;

/// Adds (or replaces) a command; engine modules register theirs at start-up.
void registerScriptCommand(const std::string& name, ScriptCommand command);
/// Adds (or replaces) a part of the `dump` JSON object, computed when dumped.
void registerDumpSection(const std::string& name, DumpSection section);
class GameObject;
using ObjectDumpFields = std::function<void(const GameObject&, nlohmann::json& entry)>;
/// Adds (or replaces) fields a game gives its tagged objects' entries in the dump's "objects".
void registerObjectDumpFields(const std::string& name, ObjectDumpFields fields);
/// Lets every registered ObjectDumpFields add to `entry`, the dump's entry of `object`.
void addObjectDumpFields(const GameObject& object, nlohmann::json& entry);
/// The whole dump object of the scene now: "time" and every registered section.
nlohmann::json dumpScene(Scene& scene);

class ScriptRunner {
 public:
  /// Reads the script; returns false (and sets `error`) if the file cannot be read.
  bool load(const std::string& path, std::string& error);
  /// Reads a script from text (tests).
  void loadText(const std::string& text, const std::string& name = "script");
  /// Opens a script that is still being written: a FIFO, or a file a driver appends to. Lines
  /// are read as they arrive, so a driver can read a dump before it writes the next command.
  /// The script ends at `quit`, or when the last writer closes a FIFO. With `waitForLines` a
  /// frame that finds no command waits for one (the driver thinks while the game stands still,
  /// as a deterministic run needs); otherwise the game runs on meanwhile.
  bool follow(const std::string& path, bool waitForLines, std::string& error);
  /// True if `path` is a FIFO, which a script always follows.
  static bool isFifo(const std::string& path);
  /// True if the script at `path` has a `screenshot` command (or cannot be read to tell).
  static bool takesScreenshots(const std::string& path);

  /// Runs commands until one needs more frames; call once per frame before the scene's frame.
  void step(ScriptContext& ctx, float dt);
  bool finished() const { return m_next >= m_lines.size() && !m_ongoing && m_followFd < 0; }
  int failures() const { return m_failures; }

 private:
  struct Line {
    int number;
    std::vector<std::string> words;
  };
  std::string m_name;
  std::vector<Line> m_lines;
  size_t m_next = 0;
  std::function<bool(float)> m_ongoing;
  int m_failures = 0;
  // A followed script: its descriptor (-1 when read whole), the part of a line not ended yet.
  int m_followFd = -1;
  bool m_followFifo = false;
  bool m_waitForLines = false;
  bool m_fifoWritten = false;  // a FIFO reads empty until its writer comes: not yet its end
  int m_lineNumber = 0;
  std::string m_partial;
  /// Takes what the followed script has written since; false once it has ended.
  bool readFollowed(bool block);
  void addLine(const std::string& text);
  void stopFollowing();

 public:
  ScriptRunner() = default;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;
  ~ScriptRunner();
};

/// Splits a script line into words; "quoted words" keep their spaces.
std::vector<std::string> splitScriptLine(const std::string& line);

}  // namespace shelf
