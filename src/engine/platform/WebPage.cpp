#include "engine/platform/WebPage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

extern char** environ;

namespace shelf {
namespace {

std::string g_last;
bool g_browserEnabled = false;

bool hasScheme(const std::string& a, const char* scheme) { return a.rfind(scheme, 0) == 0; }

// Children are reaped right away so an opened browser never lingers as a zombie.
void reapChildren() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

void setWebBrowserEnabled(bool enabled) { g_browserEnabled = enabled; }

const std::string& lastOpenedWebPage() { return g_last; }

bool openWebPage(const std::string& address) {
  std::string url = address;
  if (address.find("://") == std::string::npos) {
    const std::filesystem::path file = std::filesystem::absolute(Assets::path(address));
    url = "file://" + file.string();
  } else if (!hasScheme(address, "http://") && !hasScheme(address, "https://") &&
             !hasScheme(address, "file://")) {
    logError("web page refused (only http, https and file addresses open): {}", address);
    return false;
  }
  g_last = url;
  logInfo("open web page {}", url);
  if (!g_browserEnabled) return true;

  reapChildren();
  std::string program = "xdg-open";
  char* argv[] = {program.data(), url.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    logError("could not start the browser (xdg-open): error {}", rc);
    return false;
  }
  return true;
}

}  // namespace shelf
