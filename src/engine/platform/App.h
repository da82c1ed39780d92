#pragma once
// The application: loads settings, texts and the save, builds the scene and runs the frame
// loop (windowed or headless) until a limit, the script or the player ends it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"

namespace shelf {

class Scene;
class PrefsStore;
class Localization;
class Settings;
class NetServices;

/// Extra per-run hooks a build can plug in (window, audio, network); see WindowBackend.h.
struct AppBackend {
  virtual ~AppBackend() = default;
  /// Called once after the services are up and before the scene is built; false aborts.
  virtual bool open(const Options&, std::string& error) {
    (void)error;
    return true;
  }
  /// Called every frame before the scene's frame; false means the player closed the game.
  virtual bool pumpEvents(Scene&) { return true; }
  /// Called every frame after the scene's frame.
  virtual void present(Scene&) {}
  /// Writes a PNG of the last frame; false if there is no picture (headless).
  virtual bool screenshot(Scene&, const std::string&) { return false; }
  /// Window minimised / focus lost (true) or back (false), since the last call; -1 nothing new.
  virtual int pollPauseChange() { return -1; }
  virtual void close() {}
};

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Installs a backend (window and friends); headless runs need none.
  void setBackend(std::unique_ptr<AppBackend> backend);

  /// Loads settings, texts and the save; returns false (with `error`) on bad assets.
  bool loadServices(std::string& error);
  /// Builds the scene with `build` and runs it; returns the process exit status.
  int run(const std::function<void(Scene&)>& build);
  /// Adds a call made every turn of the loop after the scene's frame, paused or not, with the
  /// turn's frame time: device services that go on in the background (due notifications).
  void addFrameHook(std::function<void(float dt)> hook);
  /// Keeps `service` alive as long as the app (the frame hooks' services, which in the browser
  /// outlive main()); destroyed after everything else the app holds.
  void keepAlive(std::shared_ptr<void> service) { m_kept.push_back(std::move(service)); }

  // The same run a frame at a time, for hosts that own the loop (the browser's animation
  // frames): begin(), then step() until it returns false, then finish().
  /// Builds the scene and readies the first frame; false if the run cannot start (see finish).
  bool begin(const std::function<void(Scene&)>& build);
  /// Runs one frame; false once the run is over (limit reached, script quit, window closed).
  bool step();
  /// Writes the exit screenshot, commits the save, closes the window; returns the exit status.
  int finish();

  const Options& options() const { return m_options; }
  /// The data folder in use (holds prefs.sqlite3).
  const std::string& dataDir() const { return m_dataDir; }

 private:
  std::vector<std::shared_ptr<void>> m_kept;  // first, so that it goes last
  Options m_options;
  std::string m_dataDir;
  std::unique_ptr<AppBackend> m_backend;
  std::unique_ptr<Settings> m_settings;
  std::unique_ptr<Localization> m_localization;
  std::unique_ptr<PrefsStore> m_prefs;
  std::unique_ptr<NetServices> m_net;
  std::vector<std::function<void(float)>> m_frameHooks;
  struct Run;
  std::unique_ptr<Run> m_run;  // the scene and the script of the run under way
  int m_failedStatus = 0;      // set when begin() fails
};

/// Registers the "prefs" part of the script dump (the whole save, pending writes included).
void registerPrefsDump();

}  // namespace shelf
