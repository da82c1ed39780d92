// Shelfshot: parse the command line, then check the assets or build the booth and run it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Booth.h"
#include "content/demo/Demos.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTimes.h"
#include "engine/data/Assets.h"
#include "engine/data/Settings.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Host.h"
#include "engine/platform/WindowBackend.h"
#include "game/core/AssetCheck.h"
#include "sdk/ads_a/AdNetworkA.h"
#include "sdk/ads_b/AdNetworkB.h"
#include "sdk/notifications/NotificationService.h"

int main(int argc, char** argv) {
  shelf::startup::begin();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = shelf::parseCommandLine(args, error);
  if (!options) return shelf::host::startFailed(2, error);
  if (options->help) {
    std::fputs(shelf::commandLineHelp().c_str(), stdout);
    return 0;
  }
  if (!options->demo.empty()) {
    bool known = false;
    std::string names;
    for (const std::string& n : shelf::demoNames()) {
      known = known || n == options->demo;
      names += (names.empty() ? "" : ", ") + n;
    }
    if (!known) {
      return shelf::host::startFailed(2, "no demo named \"" + options->demo + "\" (there are: " + names + ")");
    }
  }
  if (options->checkAssets) {
    return shelf::AssetCheck::runCommand(
        options->assetsDir.empty() ? shelf::Assets::defaultRoot() : std::filesystem::path(options->assetsDir), stdout);
  }
  {
    // The game starts only on assets that --check-assets passes: the same check, the same lines.
    const std::filesystem::path root =
        options->assetsDir.empty() ? shelf::Assets::defaultRoot() : std::filesystem::path(options->assetsDir);
    const shelf::AssetCheck::Report report = shelf::AssetCheck::run(root);
    if (!report.problems.empty()) {
      for (const shelf::DataError& e : report.problems) std::fprintf(stderr, "%s\n", e.what());
      std::fprintf(stderr, "shelfshot: %zu problem%s in the assets in %s (--check-assets lists the same)\n",
                   report.problems.size(), report.problems.size() == 1 ? "" : "s", root.string().c_str());
      return 2;
    }
  }
  // The app lives on the heap: in the browser the page's frames run it after main returns.
  auto app = std::make_unique<shelf::App>(*options);
  if (!options->headless) app->setBackend(std::make_unique<shelf::WindowBackend>());
  if (!app->loadServices(error)) return shelf::host::startFailed(2, error);
  // The phone's notification service: its own files in the data dir, due notifications shown on
  // the desktop (or by the browser) while the game runs, minimised or not. The app keeps it,
  // since in the browser the run goes on after main() has returned.
  using shelf::sdk::NotificationService;
  auto notifications = std::make_shared<NotificationService>(
      NotificationService::configFrom(shelf::Settings::current(), app->dataDir(), shelf::Assets::path("icons")),
      NotificationService::desktopNotifier());
  NotificationService::setCurrent(notifications.get());
  NotificationService::registerDump();
  app->addFrameHook([service = notifications.get()](float) { service->poll(); });
  app->keepAlive(notifications);
  shelf::startup::mark("notifications");
  // The advert networks: outcomes from the settings, network A's consent choice in the data dir.
  auto adsA = shelf::sdk::ads_a::AdsAConfig::from(shelf::Settings::current(), app->dataDir());
  auto adsB = shelf::sdk::ads_b::AdsBConfig::from(shelf::Settings::current());
  if (options->seedGiven) adsA.seed = adsB.seed = options->seed;
  shelf::sdk::ads_a::AdNetworkA::configure(std::move(adsA));
  shelf::sdk::ads_b::AdNetworkB::configure(std::move(adsB));
  shelf::startup::mark("adverts");
  const std::string demo = options->demo;
  try {
    return shelf::host::runApp(std::move(app), [demo](shelf::Scene& scene) {
      if (!demo.empty()) shelf::buildDemo(demo, scene);
      else shelf::buildBooth(scene);
    });
  } catch (const std::exception& e) {
    // Bad tables or a missing sound found while building the booth: say which file, and stop.
    return shelf::host::startFailed(2, e.what());
  }
}
