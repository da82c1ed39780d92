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
/// The whole dump object of the scene now: "time" and every registered section.
nlohmann::json dumpScene(Scene& scene);

class ScriptRunner {
 public:
  /// Reads the script; returns false (and sets `error`) if the file cannot be read.
  bool load(const std::string& path, std::string& error);
  /// Reads a script from text (tests).
  void loadText(const std::string& text, const std::string& name = "script");
  /// True if the script at `path` has a `screenshot` command (or cannot be read to tell).
  static bool takesScreenshots(const std::string& path);

  /// Runs commands until one needs more frames; call once per frame before the scene's frame.
  void step(ScriptContext& ctx, float dt);
  bool finished() const { return m_next >= m_lines.size() && !m_ongoing; }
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
};

/// Splits a script line into words; "quoted words" keep their spaces.
std::vector<std::string> splitScriptLine(const std::string& line);

}  // namespace shelf
