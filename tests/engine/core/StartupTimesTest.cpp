// The start-up line: each step's share in the order first marked, a step marked again adding
// up, and one line only, at the first frame, whatever is marked after it.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/core/StartupTimes.h"

namespace shelf {
namespace {

TEST(StartupTimesTest, StepsAddUpInOrderAndTheLineIsWrittenOnce) {
  using std::chrono::milliseconds;
  startup::begin();
  startup::mark("before");  // whatever this test binary did before
  std::this_thread::sleep_for(milliseconds(30));
  startup::mark("window");
  std::this_thread::sleep_for(milliseconds(10));
  startup::mark("booth");
  std::this_thread::sleep_for(milliseconds(25));
  startup::mark("window");  // a second share of the same step
  ASSERT_TRUE(startup::running());
  const std::string line = startup::finish();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(start-up \(ms\): before \d+ window (\d+) booth (\d+) = (\d+))")))
      << line;
  // Sleeps last at least as long as asked; a loaded machine may stretch them, never shrink them.
  EXPECT_GE(std::stoi(m[1]), 54);
  EXPECT_GE(std::stoi(m[2]), 9);
  EXPECT_GE(std::stoi(m[3]), std::stoi(m[1]) + std::stoi(m[2]) - 1);
  EXPECT_FALSE(startup::running());
  startup::mark("later");
  EXPECT_EQ(startup::finish(), "");
}

}  // namespace
}  // namespace shelf
