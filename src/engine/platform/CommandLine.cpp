/*
 * Turns the argument strings into an Options value, or into one error sentence when something is
 * wrong. A single pass matches each argument against the known flags and checks values as they are
 * read; rules that involve two options, and checks against the file system, wait until the pass is
 * over, so the order of the flags does not matter. The first problem ends the parse, and a
 * repeated option keeps its last value. The help text is a separate, hand-kept string.
 */
#include "engine/platform/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace shelf {
namespace {

// Accepts the text only if the whole of it is a number: "12" passes, while "12x" stops before the
// end and fails. from_chars takes no leading space or plus sign, and reports empty or out-of-range
// text through ec.
bool parseInt(const std::string& s, int64_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool parseDouble(const std::string& s, double& out) {
  // On empty text strtod consumes nothing, so end would equal the end of the string and the text
  // would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Trailing characters are refused here, but strtod also reads "nan" and "inf", so callers have
  // to do the range check themselves.
  return end == s.c_str() + s.size();
}

}  // namespace

// Nothing is thrown for bad input: the caller gets nullopt and the reason in error. --help and
// --check-assets only set a flag, so a bad option after them still fails the parse.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current flag. It captures i by reference and moves it on, so
    // the loop does not read the value as an option; a itself stays bound to the flag, which keeps
    // the messages right. Whatever follows is taken as the value, even if it starts with dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = fmt::format("{} needs a value", a);
        return false;
      }
      out = args[++i];
      // An empty name would quietly mean "the default" (or the current folder); say so instead.
      if (out.empty()) {
        error = fmt::format("{} needs a value, not an empty one", a);
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--check-assets") o.checkAssets = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(o.logFile)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (a == "--follow-script") {
      o.followScript = true;
    } else if (a == "--progress-log") {
      if (!value(o.progressLog)) return std::nullopt;
    } else if (a == "--clock-start") {
      if (!value(v)) return std::nullopt;
      // Up to the year 9999: anything later is a typing slip, and a double still counts frames.
      if (!parseDouble(v, o.clockStart) || !(o.clockStart >= 0.0) || o.clockStart > 253402300799.0) {
        error = fmt::format("--clock-start takes Unix seconds from 0 to 253402300799, not \"{}\"", v);
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return std::nullopt;
    } else if (a == "--time-server") {
      if (!value(o.timeServer)) return std::nullopt;
    } else if (a == "--demo") {
      if (!value(o.demo)) return std::nullopt;
    } else if (a == "--locale") {
      if (!value(o.locale)) return std::nullopt;
      if (o.locale != "ja" && o.locale != "en") {
        error = fmt::format("--locale takes ja or en, not \"{}\"", o.locale);
        return std::nullopt;
      }
    } else if (a == "--clock") {
      if (!value(o.clock)) return std::nullopt;
      if (o.clock != "ntp" && o.clock != "device" && o.clock != "http") {
        error = fmt::format("--clock takes ntp, device or http, not \"{}\"", o.clock);
        return std::nullopt;
      }
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return std::nullopt;
      // The number is read as signed, so the largest seed is 9223372036854775807; one more
      // overflows the parse and is refused.
      if (!parseInt(v, n) || n < 0) {
        error = fmt::format("--seed takes a whole number >= 0, not \"{}\"", v);
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
      // Tells an explicit --seed 0 apart from the default, which is also 0.
      o.seedGiven = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // 0 is a valid limit here; running on without one is the default -1, which cannot be typed
      // because negatives are refused.
      if (!parseInt(v, o.frames) || o.frames < 0) {
        error = fmt::format("--frames takes a whole number >= 0, not \"{}\"", v);
        return std::nullopt;
      }
    } else if (a == "--seconds" || a == "--fixed-dt") {
      double d;
      if (!value(v)) return std::nullopt;
      // Shared by both options: the negated test catches NaN along with zero and negatives, and
      // the upper bound catches infinity.
      if (!parseDouble(v, d) || !(d > 0.0) || d > 1e9) {
        error = fmt::format("{} takes a number of seconds > 0, not \"{}\"", a, v);
        return std::nullopt;
      }
      // Only the frame step has the tighter limit of one second: 1.5 is fine for --seconds but
      // fails for --fixed-dt, while exactly 1 passes for both.
      if (a == "--seconds") o.seconds = d;
      else if (d > 1.0) {
        error = fmt::format("--fixed-dt {} is longer than a second", v);
        return std::nullopt;
      } else o.fixedDt = static_cast<float>(d);
    } else {
      error = fmt::format("unknown option \"{}\" (see --help)", a);
      return std::nullopt;
    }
  }
  // clockStart is -1 unless the option was given, so >= 0 means it was, 0 included.
  if (o.clockStart >= 0.0 && o.fixedDt <= 0.0f) {
    error = "--clock-start needs --fixed-dt (only a clock that moves with the frames can start elsewhere)";
    return std::nullopt;
  }
  if (o.followScript && o.scriptFile.empty()) {
    error = "--follow-script needs --script";
    return std::nullopt;
  }
  // Files the run will write into must have a folder to go to; finding out at the end would
  // lose the run's picture after it played.
  for (const auto& [flag, file] : {std::pair<const char*, const std::string&>{"--screenshot", o.screenshotFile}}) {
    if (file.empty()) continue;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    std::error_code ec;
    // A bare name such as "last.png" has an empty parent and means the current folder, so it
    // passes. With ec, is_directory returns false on failure instead of throwing.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
      error = fmt::format("{} {}: the folder {} does not exist", flag, file, parent.string());
      return std::nullopt;
    }
    if (std::filesystem::is_directory(file, ec)) {
      error = fmt::format("{} {}: that is a folder, not a file name", flag, file);
      return std::nullopt;
    }
  }
  // Input files are only checked for being folders; a path that does not exist passes this point.
  for (const auto& [flag, file] : {std::pair<const char*, const std::string&>{"--settings", o.settingsFile},
                                   std::pair<const char*, const std::string&>{"--script", o.scriptFile}}) {
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_directory(file, ec)) {
      error = fmt::format("{} {}: that is a folder, not a file", flag, file);
      return std::nullopt;
    }
  }
  return o;
}

// A raw string, so spacing and line breaks print exactly as typed. Nothing ties it to the parser:
// an option added to or changed in parseCommandLine has to be edited here as well.
std::string commandLineHelp() {
  return R"(Shelfshot - a festival shooting gallery

usage: shelfshot [options]

  --headless            run without a window, GL or sound device
  --data-dir DIR        where the save (prefs.sqlite3) lives; default: the per-user data folder
  --assets DIR          use another copy of the assets (e.g. edited balance tables)
  --locale ja|en        language of the texts; default: the system's
  --seed N              seed of the random source
  --fixed-dt S          advance every frame by S seconds (deterministic runs)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --log FILE            write every debug line to FILE
  --script FILE         drive the game with a script (see README); a FIFO is read as it comes
  --follow-script       read the --script file on as a driver appends to it, until quit
  --clock-start T       with --fixed-dt: the device clock starts at Unix second T
  --progress-log FILE   write one JSON line per shot, award, level-up, purchase, bullet change
  --screenshot FILE     save a PNG of the last frame at exit
  --clock ntp|device|http  server clock over SNTP (default), the device clock (offline),
                        or the Date header of net.time_url (the browser's default)
  --time-server HOST[:PORT]  ask this time server instead of the configured ones
  --settings FILE       settings that override assets/settings.toml
  --check-assets        validate every table and string table and exit
  --demo NAME           open a demo scene instead of the booth ("ui")
  --help                this text
)";
}

}  // namespace shelf
