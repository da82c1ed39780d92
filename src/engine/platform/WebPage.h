#pragma once
// Opens a web page in the player's browser. Only http, https and file addresses are opened;
// a relative path is taken as a file under the assets folder. The browser is started directly
// (no shell), so nothing in the address is ever interpreted as a command.
#include <string>

namespace shelf {

/// Opens `address` in the browser; false (and an error in the log) if it is refused or the
/// browser could not be started. Headless runs and tests only log and record it.
bool openWebPage(const std::string& address);
/// The address the last openWebPage call resolved to ("" if none), for scripts and tests.
const std::string& lastOpenedWebPage();
/// Whether openWebPage really starts a browser (off for headless runs and tests).
void setWebBrowserEnabled(bool enabled);

}  // namespace shelf
