#pragma once
// What the desktop and the browser do differently, in one small interface: who runs the frame
// loop, how a web page opens, where script output goes, and how a save reaches lasting storage.
// HostNative.cpp is the desktop's; HostWeb.cpp the browser's (the build picks one).
#include <functional>
#include <memory>
#include <string>

namespace shelf {

class App;
class Scene;

namespace host {

/// Builds the scene with `build` and runs the app's frames until the run is over; returns the
/// exit status. In the browser the page's animation frames drive the loop instead, the call
/// returns at once (0) and the status goes to the console as "EXIT <status>".
int runApp(std::unique_ptr<App> app, std::function<void(Scene&)> build);
/// True when something outside the game paces the frames (the browser), so it never sleeps.
bool framesPacedByHost();
/// True when the context to ask for first is GL ES (WebGL 2), not desktop GL.
bool prefersGlEs();
/// The GPU's name where GL_RENDERER hides it (a browser), else "".
std::string gpuName();
/// True when the player's system asks for less motion: the browser's `prefers-reduced-motion`;
/// on the desktop, which has no common switch, the setting ui.reduced_motion (default off).
bool prefersReducedMotion();
/// True when UDP (and so SNTP) is available.
bool hasUdp();
/// True when pictures drawn once are worth keeping beside the save for later runs. Not in the
/// browser: its save folder is copied whole into memory at every start and back to IndexedDB
/// after every save, and a GPU draws the pictures in no time.
bool keepsDrawnPictures();
/// Opens `url` (already checked: http, https or file) in the player's browser.
bool openBrowser(const std::string& url);
/// Where a relative web page under the assets is found: a file:// URL, or one on the page's
/// own origin in the browser.
std::string assetPageUrl(const std::string& relative);
/// The origin (scheme://host:port) that served the game, or "" when there is none.
std::string pageOrigin();
/// A script dumped `json` into `file`: the browser also prints it as "DUMP <file> <json>".
void publishDump(const std::string& file, const std::string& json);
/// A screenshot was written to `file`: the browser also prints "SCREENSHOT <file> <data URL>".
void publishScreenshot(const std::string& file);
/// The save was committed; the browser copies it to lasting storage (IndexedDB).
void saveWritten();
/// The save found at start was damaged (`what`: why, and how many keys were kept); the
/// browser tells the player on the page, the desktop has said it in the log.
void saveDamaged(const std::string& what);
/// True when saveDamaged() tells the player itself (the browser's page), so the game need not.
bool tellsOfDamagedSave();
/// The game cannot start (`message`: what was wrong, e.g. in the command line): said on
/// stderr, and in the browser also on the page with "EXIT <status>"; returns `status`.
int startFailed(int status, const std::string& message);

}  // namespace host
}  // namespace shelf
