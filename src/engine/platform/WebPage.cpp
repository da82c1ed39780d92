/*
 * Resolves an address or asset path to a URL, records and logs it, and starts the browser only
 * when that is enabled.
 */
#include "engine/platform/WebPage.h"

#include "engine/core/Log.h"
#include "engine/platform/Host.h"

namespace shelf {
namespace {

std::string g_last;
bool g_browserEnabled = false;

bool hasScheme(const std::string& a, const char* scheme) { return a.rfind(scheme, 0) == 0; }

}  // namespace

void setWebBrowserEnabled(bool enabled) { g_browserEnabled = enabled; }

const std::string& lastOpenedWebPage() { return g_last; }

bool openWebPage(const std::string& address) {
  std::string url = address;
  if (address.find("://") == std::string::npos) {
    url = host::assetPageUrl(address);
  } else if (!hasScheme(address, "http://") && !hasScheme(address, "https://") && !hasScheme(address, "file://")) {
    logError("web page refused (only http, https and file addresses open): {}", address);
    return false;
  }
  // Set before the browser starts: a refused address leaves the previous value, a failed start
  // does not.
  g_last = url;
  logInfo("open web page {}", url);
  if (!g_browserEnabled) return true;
  return host::openBrowser(url);
}

}  // namespace shelf
