// What a driving program relies on: a script read as it is written, the options that start the
// device clock and the progress log, and the log's lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/DeviceTime.h"
#include "engine/core/Scene.h"
#include "engine/data/TempDir.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/ProgressLog.h"
#include "engine/platform/ScriptRunner.h"

namespace shelf {
namespace {

// Runs `frames` frames of a runner whose only command of interest is "mark WORD".
struct Marks {
  // Words passed to mark, in the order they ran; a bare mark adds an empty string. The tests
  // compare the whole list, so an extra or repeated command fails them too.
  std::vector<std::string> seen;
  Scene scene;
  ScriptContext ctx;
  Marks() {
    ctx.scene = &scene;
    // The handler captures this, so a Marks has to stay alive while a runner may still run mark.
    // Each test builds its own before stepping, which registers the name again for the new object.
    registerScriptCommand("mark", [this](ScriptContext&, const std::vector<std::string>& a) {
      seen.push_back(a.empty() ? "" : a[0]);
      return ScriptStep::done();
    });
  }
  // Steps of 1/60 s turn script waits into frame counts: wait 0.05 is three frames long.
  void frames(ScriptRunner& r, int n) {
    for (int i = 0; i < n; ++i) r.step(ctx, 1.0f / 60.0f);
  }
};

TEST(FollowedScript, AFifoRunsEachLineAsItArrivesAndEndsWhenItsWriterCloses) {
  test::TempDir dir;
  const std::string fifo = (dir / "cmd").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(ScriptRunner::isFifo(fifo));
  Marks m;
  ScriptRunner runner;
  std::string error;
  ASSERT_TRUE(runner.follow(fifo, false, error)) << error;
  m.frames(runner, 3);  // no writer yet: not the end
  EXPECT_FALSE(runner.finished());
  // A non-blocking open for writing fails on a fifo that nobody reads, so the descriptor check
  // below also proves that the runner holds the reading end open.
  const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(w, 0);
  auto put = [w](const std::string& s) { ASSERT_EQ(::write(w, s.data(), s.size()), ssize_t(s.size())); };
  // The first frame runs mark a and stops in the wait; the next five outlast its 0.05 s and reach
  // mark b. The unfinished last line is held back until ed and a newline arrive, so what runs is
  // mark ced, not mark c.
  put("mark a\nwait 0.05\nmark b\nmark c");  // "mark c" is not ended yet
  m.frames(runner, 1);
  EXPECT_EQ(m.seen, (std::vector<std::string>{"a"}));
  m.frames(runner, 5);
  EXPECT_EQ(m.seen, (std::vector<std::string>{"a", "b"}));
  put("ed\n");
  m.frames(runner, 1);
  EXPECT_EQ(m.seen, (std::vector<std::string>{"a", "b", "ced"}));
  EXPECT_FALSE(runner.finished());
  ::close(w);
  m.frames(runner, 2);
  EXPECT_TRUE(runner.finished());
}

TEST(FollowedScript, AWaitingRunnerHoldsTheFrameUntilTheDriverWritesToAGrowingFile) {
  test::TempDir dir;
  const std::string path = dir.write("grow.txt", "mark first\n").string();
  Marks m;
  ScriptRunner runner;
  std::string error;
  ASSERT_TRUE(runner.follow(path, true, error)) << error;
  // The delay gives the runner time to reach the end of the file first, so that it has to wait.
  // The wait 1 that the driver appends is what hands the frame back.
  std::thread driver([path] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ofstream(path, std::ios::app) << "mark second\nwait 1\n";
  });
  // One frame: it returns only at a command that takes frames, however late the driver is.
  m.frames(runner, 1);
  driver.join();
  EXPECT_EQ(m.seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(runner.finished()) << "a plain file goes on until quit";
  ScriptRunner missing;
  EXPECT_FALSE(missing.follow((dir / "none.txt").string(), false, error));
  EXPECT_NE(error.find("none.txt"), std::string::npos);
}

TEST(DriverOptions, ClockStartAndFollowNeedWhatMakesThemMeaningful) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--fixed-dt", "0.02", "--clock-start", "1800000000.5"}, nullptr},
      {{"--clock-start", "1800000000", "--fixed-dt", "0.02"}, nullptr},
      {{"--clock-start", "1800000000"}, "--clock-start needs --fixed-dt"},
      {{"--fixed-dt", "0.02", "--clock-start", "-5"}, "--clock-start takes Unix seconds"},
      {{"--fixed-dt", "0.02", "--clock-start", "soon"}, "--clock-start takes Unix seconds"},
      {{"--fixed-dt", "0.02", "--clock-start", "1e300"}, "--clock-start takes Unix seconds"},
      {{"--follow-script"}, "--follow-script needs --script"},
      {{"--follow-script", "--script", "s.txt", "--progress-log", "p.jsonl"}, nullptr},
      {{"--progress-log"}, "--progress-log needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " ...");
    std::string error;
    const auto o = parseCommandLine(c.args, error);
    if (!c.error) {
      ASSERT_TRUE(o) << error;
    } else {
      EXPECT_FALSE(o);
      // Position 0 as the start makes rfind a prefix test, so the message may go on with details
      // after the expected words.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
  std::string error;
  const auto o = parseCommandLine({"--fixed-dt", "0.02", "--clock-start", "1800000000.5"}, error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->clockStart, 1800000000.5);
}

TEST(ProgressLog, EachEventIsOneJsonLineWithGameTimeAndDeviceClock) {
  test::TempDir dir;
  const std::string path = (dir / "p.jsonl").string();
  progressLog::record("lost", {{"x", 1}});  // no log open: nothing, no harm
  ASSERT_TRUE(progressLog::open(path));
  double t = 12.5;
  // The clock reads t by reference, so setting t to 13.0 below shows in the next record without
  // registering again.
  progressLog::setGameClock([&t] { return t; });
  DeviceTime::pin(1800000000.0);
  progressLog::record("shot", {{"weapon", 2}, {"cost", 3}});
  t = 13.0;
  progressLog::record("level", {{"level", 4}});
  // Read while the log is still open: every line is there as soon as it is recorded.
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  progressLog::close();
  // Both clocks are shared by the whole process: the first would be left reading a dead local, the
  // second pinned for whatever test runs next.
  progressLog::setGameClock(nullptr);
  DeviceTime::unpin();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            (nlohmann::json{{"t", 12.5}, {"clock", 1800000000.0}, {"event", "shot"}, {"weapon", 2}, {"cost", 3}}));
  EXPECT_EQ(lines[1]["event"], "level");
  EXPECT_EQ(lines[1]["t"], 13.0);
  EXPECT_FALSE(progressLog::open((dir / "no-dir" / "p.jsonl").string()));
}

}  // namespace
}  // namespace shelf
