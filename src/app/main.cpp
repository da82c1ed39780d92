// Shelfshot: parse the command line, then check the assets or build the booth and run it.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = shelf::parseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "shelfshot: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(shelf::commandLineHelp().c_str(), stdout);
    return 0;
  }
  shelf::App app(*options);
  if (!app.loadServices(error)) {
    std::fprintf(stderr, "shelfshot: %s\n", error.c_str());
    return 2;
  }
  return app.run([](shelf::Scene&) {});
}
