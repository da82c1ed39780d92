/*
 * The desktop side of the host interface: the app runs its own blocking loop, web pages are handed
 * to xdg-open, and start errors go to stderr. The hooks for publishing output and persisting the
 * save do nothing here.
 */
#include "engine/platform/Host.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/Settings.h"
#include "engine/platform/App.h"

extern char** environ;

namespace shelf::host {
namespace {

// Children are reaped right away so an opened browser never lingers as a zombie.
void reapChildren() {
  // WNOHANG keeps this from blocking: waitpid returns 0 while children are still running and -1
  // when there are none, and both end the loop.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {}
}

}  // namespace

int runApp(std::unique_ptr<App> app, std::function<void(Scene&)> build) { return app->run(build); }

bool framesPacedByHost() { return false; }

bool prefersGlEs() { return false; }

std::string gpuName() { return {}; }

bool hasUdp() { return true; }

bool prefersReducedMotion() { return Settings::current().getBool("ui.reduced_motion", false); }

bool keepsDrawnPictures() { return true; }

bool openBrowser(const std::string& url) {
  reapChildren();
  std::string program = "xdg-open";
  // argv needs writable char pointers, hence the local copies of both strings.
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself. Zero means only that the launcher started, not
  // that a page opened.
  if (rc != 0) {
    logError("could not start the browser (xdg-open): error {}", rc);
    return false;
  }
  return true;
}

std::string assetPageUrl(const std::string& relative) {
  return "file://" + std::filesystem::absolute(Assets::path(relative)).string();
}

std::string pageOrigin() { return {}; }

void publishDump(const std::string&, const std::string&) {}

void publishScreenshot(const std::string&) {}

void saveWritten() {}

void saveDamaged(const std::string&) {}

bool tellsOfDamagedSave() { return false; }

int startFailed(int status, const std::string& message) {
  std::fprintf(stderr, "shelfshot: %s\n", message.c_str());
  return status;
}

}  // namespace shelf::host
