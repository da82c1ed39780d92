#pragma once
// The game's command line (see README): parsed into plain options, with errors that say
// which option was wrong and why.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shelf {

struct Options {
  bool headless = false;
  std::string dataDir;    ///< empty: the per-user preference folder
  std::string assetsDir;  ///< empty: assets/ beside the binary
  std::string locale;     ///< "ja" or "en"; empty: from the system
  uint64_t seed = 0;      ///< 0: from the clock
  bool seedGiven = false;
  float fixedDt = 0.0f;   ///< 0: real frame time
  int64_t frames = -1;    ///< stop after this many frames (-1: run on)
  double seconds = -1.0;  ///< stop after this much game time (-1: run on)
  std::string logFile;
  std::string scriptFile;
  bool followScript = false;   ///< read --script on as it grows (a FIFO always is)
  double clockStart = -1.0;    ///< with --fixed-dt: Unix seconds the device clock starts at (-1: now)
  std::string progressLog;     ///< one JSON line per shot, award, level-up, purchase, bullet change
  std::string screenshotFile;  ///< written at exit
  std::string clock = "ntp";   ///< "ntp" or "device"
  std::string timeServer;      ///< HOST[:PORT]; overrides the settings
  std::string settingsFile;
  bool checkAssets = false;
  std::string demo;
  bool help = false;
};

/// Parses argv; on an error returns nullopt and fills `error` with a one-line reason.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The --help text.
std::string commandLineHelp();

}  // namespace shelf
