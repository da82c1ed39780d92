// The browser's host: the page's animation frames run the app, script output and screenshots
// go to the console, web pages open with window.open, the save reaches IndexedDB after every
// commit, and the device-orientation events feed the gyroscope.
// The JavaScript inside EM_ASM and EM_JS is not C++: the formatter would break it.
// clang-format off
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/platform/Host.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf::host {
namespace {

// The run outlives main(): the browser calls frame() once per animation frame.
std::unique_ptr<App> g_app;
// When the oldest write still waiting for a save was first seen (ms, page time), or < 0.
double g_pendingSince = -1.0;

// A page can go at any moment (a phone switching apps, a tab closed), and its last words
// (pagehide) often come too late for IndexedDB: a write waits at most a second for its save,
// as the desktop's clean exit would commit it.
void saveWhatWaits() {
  PrefsStore& prefs = PrefsStore::current();
  const double now = emscripten_get_now();
  if (!prefs.hasPending()) {
    g_pendingSince = -1.0;
  } else if (g_pendingSince < 0.0) {
    g_pendingSince = now;
  } else if (now - g_pendingSince >= 1000.0) {
    prefs.save();
    g_pendingSince = -1.0;
  }
}

void reportExit(int status) {
  // Said once the save is in IndexedDB, so whoever reloads the page finds it there.
  EM_ASM({
    const status = $0;
    Module.shelfshotWhenPersisted(function () { console.log("EXIT " + status); });
  }, status);
}

void frame() {
  int status = -1;
  try {
    if (!g_app->step()) status = g_app->finish();
    else saveWhatWaits();
  } catch (const std::exception& e) {
    logError("shelfshot: {}", e.what());
    status = 2;
  }
  if (status < 0) return;
  emscripten_cancel_main_loop();
  g_app.reset();
  reportExit(status);
}

// W3C device orientation: alpha about z, then beta about x, then gamma about y, in degrees;
// the attitude turns the device's frame into the earth's.
EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void*) {
  if (e->alpha == 0.0 && e->beta == 0.0 && e->gamma == 0.0) return EM_FALSE;  // no sensor
  const float a = glm::radians(float(e->alpha)), b = glm::radians(float(e->beta)),
              g = glm::radians(float(e->gamma));
  const Quat q = glm::angleAxis(a, Vec3(0, 0, 1)) * glm::angleAxis(b, Vec3(1, 0, 0)) *
                 glm::angleAxis(g, Vec3(0, 1, 0));
  Input& input = Input::instance();
  if (!input.gyroAvailable()) {
    input.setGyroAvailable(true);
    logInfo("gyroscope: the browser's device orientation");
  }
  if (input.gyroEnabled()) input.setGyroAttitude(q);
  return EM_FALSE;
}

}  // namespace

// The page calls these (web/shell.js). A page being hidden, closed or reloaded is a normal
// exit: what waits for a save is saved, and the save goes to IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void shelfshot_flush() {
  PrefsStore& prefs = PrefsStore::current();
  if (!prefs.hasPending() || !prefs.save()) saveWritten();  // a save copies the folder itself
}

// Another tab takes the game over: this one saves and stops for good; the page then hands
// the save on once it is in IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void shelfshot_stop() {
  shelfshot_flush();
  if (g_app) {
    emscripten_cancel_main_loop();
    logInfo("the game goes on in another tab; stopped here");
  }
}

int runApp(std::unique_ptr<App> app, std::function<void(Scene&)> build) {
  g_app = std::move(app);
  logging::setConsoleLevel(LogLevel::Info);  // the console is the browser build's only log
  emscripten_set_deviceorientation_callback(nullptr, EM_FALSE, onOrientation);
  if (!g_app->begin(build)) {
    const int status = g_app->finish();
    g_app.reset();
    reportExit(status);
    return status;
  }
  const bool fixedStep = g_app->options().fixedDt > 0.0f;
  emscripten_set_main_loop(frame, 0, false);
  // A deterministic run (tests, measurements) goes flat out, as it does on the desktop.
  if (fixedStep) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

bool framesPacedByHost() { return true; }

bool prefersGlEs() { return true; }

bool prefersReducedMotion() {
  return EM_ASM_INT({
    return (typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches) ? 1 : 0;
  }) != 0;
}

std::string gpuName() {
  const int n = EM_ASM_INT({
    const gl = GL.currentContext ? GL.currentContext.GLctx : null;
    const info = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    Module.shelfshotText = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return lengthBytesUTF8(Module.shelfshotText) + 1;
  });
  std::string name(size_t(n), '\0');
  EM_ASM({ stringToUTF8(Module.shelfshotText, $0, $1); }, name.data(), n);
  name.resize(size_t(n - 1));
  return name;
}

bool hasUdp() { return false; }

bool keepsDrawnPictures() { return false; }

bool openBrowser(const std::string& url) {
  const int opened = EM_ASM_INT({
    const w = window.open(UTF8ToString($0), "_blank", "noopener");
    return w === null ? 0 : 1;
  }, url.c_str());
  // With "noopener" browsers return null even when the page opened, so only a throw is news.
  (void)opened;
  return true;
}

std::string assetPageUrl(const std::string& relative) {
  const int n = EM_ASM_INT({
    Module.shelfshotText = new URL("assets/" + UTF8ToString($0), document.baseURI).href;
    return lengthBytesUTF8(Module.shelfshotText) + 1;
  }, relative.c_str());
  std::string url(size_t(n), '\0');
  EM_ASM({ stringToUTF8(Module.shelfshotText, $0, $1); }, url.data(), n);
  url.resize(size_t(n - 1));
  return url;
}

std::string pageOrigin() {
  const int n = EM_ASM_INT({ return lengthBytesUTF8(location.origin) + 1; });
  std::string origin(size_t(n), '\0');
  EM_ASM({ stringToUTF8(location.origin, $0, $1); }, origin.data(), n);
  origin.resize(size_t(n - 1));
  return origin;
}

void publishDump(const std::string& file, const std::string& json) {
  EM_ASM({ console.log("DUMP " + UTF8ToString($0) + " " + UTF8ToString($1)); }, file.c_str(),
         json.c_str());
}

void publishScreenshot(const std::string& file) {
  EM_ASM({
    const name = UTF8ToString($0);
    const bytes = FS.readFile(name);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    console.log("SCREENSHOT " + name + " data:image/png;base64," + btoa(text));
  }, file.c_str());
}

void saveWritten() {
  EM_ASM({ if (Module.shelfshotPersist) Module.shelfshotPersist(); });
}

void saveDamaged(const std::string& what) {
  EM_ASM({ if (Module.shelfshotSaveDamaged) Module.shelfshotSaveDamaged(UTF8ToString($0)); }, what.c_str());
}

bool tellsOfDamagedSave() { return true; }

int startFailed(int status, const std::string& message) {
  std::fprintf(stderr, "shelfshot: %s\n", message.c_str());
  EM_ASM({
    if (Module.shelfshotStartFailed) Module.shelfshotStartFailed(UTF8ToString($1));
    console.log("EXIT " + $0);
  }, status, message.c_str());
  return status;
}

}  // namespace shelf::host
// clang-format on
