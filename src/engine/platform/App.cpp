#include "engine/platform/App.h"

#include <SDL.h>
#include <fmt/ranges.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Accessibility.h"
#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StartupTimes.h"
#include "engine/data/Assets.h"
#include "engine/data/DataError.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/data/Settings.h"
#include "engine/platform/Host.h"
#include "engine/platform/NetServices.h"
#include "engine/platform/ProgressLog.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/ScriptUi.h"
#include "engine/platform/WebPage.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/Font.h"

namespace shelf {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
void onStopSignal(int) { g_stopRequested = 1; }

// The system's language decides the default locale: Japanese for ja_*, English otherwise.
std::string systemLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return std::string(v).rfind("ja", 0) == 0 ? "ja" : "en";
  }
  return "en";
}

std::string defaultDataDir() {
  char* p = SDL_GetPrefPath("Shelfshot", "Shelfshot");
  if (!p) return "shelfshot-data";
  std::string dir(p);
  SDL_free(p);
  return dir;
}

}  // namespace

void registerPrefsDump() {
  registerDumpSection("prefs", [](Scene&) {
    nlohmann::json j = nlohmann::json::object();
    for (const PrefsStore::Entry& e : PrefsStore::current().entries()) {
      nlohmann::json v;
      if (e.type == PrefsStore::Type::Float) {
        v["type"] = "float";
        v["value"] = std::get<float>(e.value);
      } else {
        v["type"] = "int";
        v["value"] = std::get<int>(e.value);
      }
      j[e.key] = v;
    }
    return j;
  });
}

App::App(Options options) : m_options(std::move(options)) {}

App::~App() {
  m_net.reset();
  if (m_prefs) PrefsStore::setCurrent(nullptr);
  if (m_localization) Localization::setCurrent(nullptr);
  if (m_settings) Settings::setCurrent(nullptr);
}

void App::setBackend(std::unique_ptr<AppBackend> backend) { m_backend = std::move(backend); }

void App::addFrameHook(std::function<void(float)> hook) { m_frameHooks.push_back(std::move(hook)); }

bool App::loadServices(std::string& error) {
  if (!m_options.logFile.empty() && !logging::openFile(m_options.logFile)) {
    error = "cannot write the log file " + m_options.logFile;
    return false;
  }
  // A deterministic run keeps the device's clock in step with its frames: a minute waited in a
  // script is a minute on that clock too (offline bullets, notification fire times).
  // --clock-start lets a restarted save carry on from where its last run's clock stopped.
  if (m_options.fixedDt > 0.0f) DeviceTime::pin(m_options.clockStart >= 0.0 ? m_options.clockStart : DeviceTime::now());
  if (!m_options.progressLog.empty() && !progressLog::open(m_options.progressLog)) {
    error = "cannot write the progress log " + m_options.progressLog;
    return false;
  }
  Assets::setRoot(m_options.assetsDir.empty() ? Assets::defaultRoot() : std::filesystem::path(m_options.assetsDir));
  try {
    m_settings = std::make_unique<Settings>(Settings::load(Assets::path("settings.toml"), m_options.settingsFile));
    startup::mark("settings");
    m_localization = std::make_unique<Localization>(Localization::loadDirectory(Assets::path("strings")));
  } catch (const DataError& e) {
    error = e.what();
    return false;
  }
  // The font packed with the assets comes first (the browser build has no other, cut down to
  // the glyphs of the texts under a name of its own).
  for (const char* packed : {"fonts/shelfshot-ui.ttf", "fonts/ipaexg.ttf"}) {
    if (std::error_code ec; std::filesystem::exists(Assets::path(packed), ec)) {
      Font::setDefaultPath(Assets::path(packed).string());
      break;
    }
  }
  // A text the game looks up that the tables lack would reach the player as a raw key.
  if (const std::vector<DataError> missing = checkLookedUpTexts(*m_localization, Assets::path("strings"));
      !missing.empty()) {
    std::vector<std::string> lines;
    for (const DataError& e : missing) lines.emplace_back(e.what());
    error = fmt::format("{}", fmt::join(lines, "\n"));
    error += fmt::format("\n{} problem{} in the string tables; --check-assets lists every problem of the assets",
                         missing.size(), missing.size() == 1 ? "" : "s");
    return false;
  }
  startup::mark("strings");
  Settings::setCurrent(m_settings.get());
  Localization::setCurrent(m_localization.get());
  const std::string locale = m_options.locale.empty() ? systemLocale() : m_options.locale;
  m_localization->setLocale(locale);

  m_dataDir = m_options.dataDir.empty() ? defaultDataDir() : m_options.dataDir;
  m_prefs = PrefsStore::open(m_dataDir);
  PrefsStore::setCurrent(m_prefs.get());
  host::saveWritten();  // a damaged store moved aside reaches lasting storage too
  if (!m_prefs->damage().empty()) host::saveDamaged(m_prefs->damage());
  logInfo("save: {}", (std::filesystem::path(m_dataDir) / "prefs.sqlite3").string());
  startup::mark("save");
  registerPrefsDump();
  registerUiScript();

  // A headless run (CI, scripts) never starts a browser; it only logs the address.
  setWebBrowserEnabled(!m_options.headless);

  m_net = std::make_unique<NetServices>();
  if (!m_net->open(*m_settings, m_options, error)) return false;
  startup::mark("network");
  return true;
}

struct App::Run {
  explicit Run(uint64_t seed) : scene(seed) {}
  Scene scene;
  ScriptRunner script;
  ScriptContext ctx;
  bool hasScript = false;
  bool paused = false;
  bool quit = false;
  int64_t frames = 0;
  std::chrono::steady_clock::time_point last;
  std::chrono::steady_clock::time_point first;
};

int App::run(const std::function<void(Scene&)>& build) {
  if (!begin(build)) return finish();
  while (step()) {}
  return finish();
}

bool App::begin(const std::function<void(Scene&)>& build) {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  std::string error;
  if (m_backend && !m_backend->open(m_options, error)) {
    logError("{}", error);
    m_failedStatus = 2;
    return false;
  }
  startup::mark("window");

  const uint64_t seed = m_options.seedGiven
                            ? m_options.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Before the scene: building it resets the comfort settings to what the system prefers.
  Accessibility::setSystemReducedMotion(host::prefersReducedMotion());
  m_run = std::make_unique<Run>(seed);
  Run& r = *m_run;
  Scene& scene = r.scene;
  // A window draws prize and weapon pictures once and keeps them with the save for later runs.
  if (m_backend && host::keepsDrawnPictures())
    scene.system<RenderSystem>().setPictureCache(
        std::make_unique<PictureCache>(std::filesystem::path(m_dataDir) / "pictures"));
  build(scene);
  // The system's sound output (SDL_AUDIODRIVER picks it; none at all just runs silent). A
  // headless run stays silent unless a driver is named (SDL_AUDIODRIVER=disk records it).
  if (!m_options.headless || std::getenv("SDL_AUDIODRIVER")) startAudioDevice(scene);
  startup::mark("sound-device");

  r.hasScript = !m_options.scriptFile.empty();
  const bool follow = r.hasScript && (m_options.followScript || ScriptRunner::isFifo(m_options.scriptFile));
  // A deterministic run waits for its driver's next line; a real-time one plays on meanwhile.
  if (follow ? !r.script.follow(m_options.scriptFile, m_options.fixedDt > 0.0f, error)
             : r.hasScript && !r.script.load(m_options.scriptFile, error)) {
    logError("{}", error);
    m_failedStatus = 2;
    return false;
  }
  r.ctx.scene = &scene;
  r.ctx.quit = [&r] { r.quit = true; };
  r.ctx.setPaused = [&r](bool p) {
    if (p == r.paused) return;
    r.paused = p;
    r.scene.appPause(p);
  };
  if (m_backend) {
    r.ctx.screenshot = [this, &r](const std::string& f) { return m_backend->screenshot(r.scene, f); };
  }
  // Every save also reaches lasting storage where the platform needs telling (the browser).
  PrefsStore::setSavedHook([] { host::saveWritten(); });

  progressLog::setGameClock([&scene] { return scene.time(); });
  scene.start();
  startup::mark("scene-start");
  r.first = r.last = std::chrono::steady_clock::now();
  return true;
}

bool App::step() {
  Run& r = *m_run;
  Scene& scene = r.scene;
  // Script time runs on while the game is paused, so "pause / wait 10 / resume" works.
  if (r.quit || g_stopRequested) return false;
  float dt = m_options.fixedDt;
  const auto now = std::chrono::steady_clock::now();
  if (dt <= 0.0f) dt = std::min(0.1f, std::chrono::duration<float>(now - r.last).count());
  r.last = now;
  if (m_options.fixedDt > 0.0f) DeviceTime::advance(dt);
  if (m_backend && !m_backend->pumpEvents(scene)) return false;
  if (m_backend) {
    const int change = m_backend->pollPauseChange();
    if (change >= 0) r.ctx.setPaused(change == 1);
  }
  if (r.hasScript) r.script.step(r.ctx, dt);
  if (r.quit) return false;
  // Network replies are handed to the game before its frame, like input events.
  if (m_net) m_net->poll();
  if (!r.paused) scene.frame(dt);
  // While saving fails (a full disk, a read-only folder), the save is tried again now and then.
  PrefsStore::current().retryIfFailing();
  for (const auto& hook : m_frameHooks) hook(dt);
  if (r.frames == 0) startup::mark("first-frame");
  if (m_backend) m_backend->present(scene);
  ++r.frames;
  if (r.frames == 1 && startup::running()) {
    startup::mark("present");
    logDebug("{}", startup::finish());
  }
  if (m_options.frames >= 0 && r.frames >= m_options.frames) return false;
  if (m_options.seconds > 0.0 && scene.time() + 1e-9 >= m_options.seconds) return false;
  if (r.hasScript && r.script.finished() && m_options.frames < 0 && m_options.seconds <= 0.0 && m_options.headless)
    return false;
  if (!m_backend && m_options.fixedDt <= 0.0f) {
    // Headless in real time: about 60 frames a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return true;
}

int App::finish() {
  if (!m_run) return m_failedStatus;
  Run& r = *m_run;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.first).count();
  if (r.frames > 0 && wall > 0.0)
    logInfo("frames: {} in {:.2f} s ({:.1f} per second)", r.frames, wall, double(r.frames) / wall);
  bool screenshotFailed = false;
  if (!m_options.screenshotFile.empty()) {
    if (!m_backend) {
      logError("no screenshot written to {}: headless runs have no picture", m_options.screenshotFile);
      screenshotFailed = true;
    } else if (!m_backend->screenshot(r.scene, m_options.screenshotFile)) {
      logError("no screenshot written to {}: it cannot be written", m_options.screenshotFile);
      screenshotFailed = true;
    } else {
      host::publishScreenshot(m_options.screenshotFile);
    }
  }
  // A clean exit commits whatever the game wrote and has not saved yet, and waits for the
  // writer to have it all on disk.
  if (m_prefs) m_prefs->close();
  const int status = m_failedStatus != 0 ? m_failedStatus : r.script.failures() > 0 ? 3 : screenshotFailed ? 4 : 0;
  progressLog::setGameClock(nullptr);
  m_run.reset();
  if (m_backend) m_backend->close();
  return status;
}

}  // namespace shelf
