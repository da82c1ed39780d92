// The real binary on hostile command lines, scripts and settings: each is refused with a
// status other than 0 and a message naming what is wrong, and none reads without end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/data/TempDir.h"

namespace shelf {
namespace {

struct GameRun {
  int status = -1;
  std::string output;
};

// Runs the game with `args` (shell words) in `dir`, bounded by `timeout` so that a read that
// never ends fails the test instead of hanging it.
GameRun runGame(const test::TempDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen timeout 60 '" +
                          SHELF_BINARY_DIR "/shelfshot' --data-dir save --clock device " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

struct CommandLineCase {
  const char* name;
  const char* args;
  int status;
  const char* message;  // in the output
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, RefusesWithItsMessage) {
  const CommandLineCase& c = GetParam();
  test::TempDir dir;
  dir.write("scripts/quit.txt", "quit\n");
  dir.write("scripts/hex.txt", "wait 0x10\nquit\n");
  dir.write("scripts/exponent.txt", "wait 1e1\nquit\n");
  dir.write("scripts/bom.txt", "\xEF\xBB\xBFwait 0.1\nquit\n");
  dir.write("big.toml", "[render]\nshadow_map_size = 1073741824\n");
  dir.write("bom.toml", "\xEF\xBB\xBF[render]\nshadow_map_size = 512\n");
  std::filesystem::create_directories(dir / "folder");
  const GameRun r = runGame(dir, c.args);
  EXPECT_EQ(r.status, c.status) << r.output;
  EXPECT_NE(r.output.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in:\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"ScriptFromADeviceThatNeverEnds", "--headless --script /dev/zero", 2, "is larger than"},
        CommandLineCase{"SettingsFromADeviceThatNeverEnds", "--headless --settings /dev/zero", 2, "is larger than"},
        CommandLineCase{"SettingsFolder", "--headless --settings folder", 2, "--settings folder: that is a folder"},
        CommandLineCase{"ScriptFolder", "--headless --script folder", 2, "--script folder: that is a folder"},
        CommandLineCase{"EmptyTimeServer", "--headless --time-server ''", 2, "--time-server needs a value, not an empty one"},
        CommandLineCase{"EmptyDataDir", "--headless --data-dir ''", 2, "--data-dir needs a value, not an empty one"},
        CommandLineCase{"ScreenshotIntoAMissingFolder", "--frames 2 --screenshot missing/shot.png", 2,
             "the folder missing does not exist"},
        CommandLineCase{"ScreenshotOfAHeadlessRun", "--headless --frames 2 --screenshot shot.png", 4,
             "headless runs have no picture"},
        CommandLineCase{"HexadecimalWait", "--headless --script scripts/hex.txt", 3,
             "wait takes seconds from 0 to 3600, not 0x10"},
        CommandLineCase{"ExponentWait", "--headless --script scripts/exponent.txt", 3, "not 1e1"},
        CommandLineCase{"ShadowMapOfAGigatexel", "--headless --frames 1 --settings big.toml", 2,
             "render.shadow_map_size is 1073741824; expected a whole number from 256 to 8192"},
        // What is sound still runs: a byte-order mark is skipped in a script and in settings.
        // (Read as text, the mark would make the first line an unknown command: status 3.)
        CommandLineCase{"ScriptWithAByteOrderMark", "--headless --script scripts/bom.txt --settings bom.toml", 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace shelf
