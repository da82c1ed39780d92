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

/// Extra per-run hooks a build can plug in (window, audio, network); see AppServices.cpp.
struct AppBackend {
  virtual ~AppBackend() = default;
  /// Called once after the services are up and before the scene is built; false aborts.
  virtual bool open(const Options&, std::string& error) { (void)error; return true; }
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

  const Options& options() const { return m_options; }
  /// The data folder in use (holds prefs.sqlite3).
  const std::string& dataDir() const { return m_dataDir; }

 private:
  Options m_options;
  std::string m_dataDir;
  std::unique_ptr<AppBackend> m_backend;
  std::unique_ptr<Settings> m_settings;
  std::unique_ptr<Localization> m_localization;
  std::unique_ptr<PrefsStore> m_prefs;
  std::unique_ptr<NetServices> m_net;
  std::vector<std::function<void(float)>> m_frameHooks;
};

/// Registers the "prefs" part of the script dump (the whole save, pending writes included).
void registerPrefsDump();

}  // namespace shelf
