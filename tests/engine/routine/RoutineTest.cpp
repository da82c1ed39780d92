/*
 * Drives coroutines through a Scene that is stepped by hand, and checks in which frame each part
 * of a routine runs. A component starts the routine, which runs at once to its first wait; from
 * then on it moves only when scene.frame() is called. The routines write strings to a shared log,
 * so comparing the whole log checks order and timing together. Each scene must be started before
 * routines are given to its components. The later tests cut routines short by deactivating,
 * destroying, stopping or throwing, and look at what was cleaned up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace shelf {
namespace {

using Log = std::vector<std::string>;

// Adds nothing to Component; the tests only need an owner to start and stop routines on.
struct Host : Component {};

// Fixed 0.1 s frames; returns the frame count at which `pred` became true (or -1).
template <typename P>
int runUntil(Scene& s, P pred, int maxFrames = 100) {
  // Counting from 1 makes the result the number of frames run. `pred` is read only after a frame,
  // so a condition that already holds still costs one frame and gives 1.
  for (int i = 1; i <= maxFrames; ++i) {
    s.frame(0.1f);
    if (pred()) return i;
  }
  return -1;
}

// `mark` is taken by value because a coroutine keeps its parameters in its own frame, so the text
// outlives the wait. `log` is only referred to and must outlive the routine.
Routine waitThenMark(Log& log, double t, std::string mark) {
  log.push_back(mark + ".begin");
  co_await seconds(t);
  log.push_back(mark + ".end");
}

TEST(Routines, RunAtOnceToTheFirstWaitAndResumeWhenTheTimeHasPassed) {
  // Declared before the scene, so it is destroyed after it: a routine the scene still holds refers
  // to this log.
  Log log;
  Scene scene;
  Host& host = scene.createObject("host").addComponent<Host>();
  scene.start();
  host.startRoutine(waitThenMark(log, 0.4, "r"));
  EXPECT_EQ(log, (Log{"r.begin"}));
  const int frame = runUntil(scene, [&] { return log.size() == 2; });
  EXPECT_EQ(frame, 4) << "0.4 s of 0.1 s frames";
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

Routine frames(Log& log) {
  log.push_back("f0");
  co_await nextFrame();
  log.push_back("f1");
  co_await nextFrame();
  log.push_back("f2");
}

TEST(Routines, NextFrameAndUntil) {
  Log log;
  Scene scene;
  Host& host = scene.createObject("host").addComponent<Host>();
  scene.start();
  host.startRoutine(frames(log));
  // "f0" was logged by startRoutine itself, so this frame has one nextFrame() to get past and adds
  // only "f1".
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"f0", "f1"}));
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"f0", "f1", "f2"}));

  bool flag = false;
  bool done = false;
  // The lambda captures nothing and takes its references as parameters. Captures would live in the
  // lambda object, not in the coroutine's frame, and could be gone by the time it resumes.
  auto waiter = [](bool& f, bool& d) -> Routine {
    co_await until([&f] { return f; });
    d = true;
  };
  host.startRoutine(waiter(flag, done));
  scene.frame(0.1f);
  EXPECT_FALSE(done);
  flag = true;
  scene.frame(0.1f);
  EXPECT_TRUE(done);
}

// A wait that begins in frame N ends in frame N + 1 at the soonest, even where the routine phase
// of frame N comes after it began: from a component's update, or from a routine that phase is
// resuming. Whatever the wait: a frame, no time at all, or a condition already true.
enum class Wait { NextFrame, NoTime, AlreadyTrue };
enum class From { Update, ARoutine };
struct FrameRuleCase {
  const char* name;
  From from;
  Wait wait;
};

Routine waitOnce(Log& log, Wait wait) {
  log.push_back("begin");
  if (wait == Wait::NextFrame) co_await nextFrame();
  else if (wait == Wait::NoTime) co_await seconds(0.0);
  else co_await until([] { return true; });
  log.push_back("end");
}

// Starts what it is handed from its next update.
struct Starter : Component {
  std::function<void()> onUpdate;
  void update(float) override {
    // The function is taken out before it is called, so it runs in one update only. Otherwise the
    // test's second frame would start a second wait and log another "begin".
    if (auto f = std::exchange(onUpdate, {})) f();
  }
};

// The first wait puts the start inside the routine phase of the next frame, while that phase is
// resuming this routine. The new routine is started on its own, not awaited.
Routine startAfterAFrame(Starter& host, Log& log, Wait wait) {
  co_await nextFrame();
  host.startRoutine(waitOnce(log, wait));
}

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const FrameRuleCase& c, std::ostream* os) { *os << c.name; }

class FrameRule : public ::testing::TestWithParam<FrameRuleCase> {};

TEST_P(FrameRule, AWaitBegunInAFrameEndsInTheNext) {
  const FrameRuleCase& c = GetParam();
  Log log;
  Scene scene;
  Starter& host = scene.createObject("host").addComponent<Starter>();
  scene.start();
  if (c.from == From::Update) {
    host.onUpdate = [&] { host.startRoutine(waitOnce(log, c.wait)); };
  } else {
    host.startRoutine(startAfterAFrame(host, log, c.wait));
  }
  // Both ways of starting reach "begin" within this one frame: the update runs the stored
  // function, or the routine phase resumes startAfterAFrame.
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"begin"})) << "not in the frame the wait began";
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"begin", "end"}));
}

// The last argument makes each case's name the suffix of its test name, so names must be unique
// and fit for an identifier.
INSTANTIATE_TEST_SUITE_P(Waits, FrameRule,
                         ::testing::Values(FrameRuleCase{"UpdateNextFrame", From::Update, Wait::NextFrame},
                                           FrameRuleCase{"UpdateNoTime", From::Update, Wait::NoTime},
                                           FrameRuleCase{"UpdateAlreadyTrue", From::Update, Wait::AlreadyTrue},
                                           FrameRuleCase{"RoutineNextFrame", From::ARoutine, Wait::NextFrame},
                                           FrameRuleCase{"RoutineNoTime", From::ARoutine, Wait::NoTime},
                                           FrameRuleCase{"RoutineAlreadyTrue", From::ARoutine, Wait::AlreadyTrue}),
                         [](const auto& row) { return std::string(row.param.name); });

Routine child(Log& log) {
  log.push_back("child.begin");
  co_await seconds(0.2);
  log.push_back("child.end");
}

Routine parent(Log& log) {
  log.push_back("parent.begin");
  co_await child(log);
  log.push_back("parent.after-child");
  co_await child(log);
  log.push_back("parent.end");
}

// The co_return is what makes this a coroutine, though it never waits.
Routine instant(Log& log) {
  log.push_back("instant");
  co_return;
}

Routine parentOfInstant(Log& log) {
  co_await instant(log);
  log.push_back("parent.same-frame");
}

TEST(Routines, AwaitingAnotherRoutineResumesWhenItFinishes) {
  Log log;
  Scene scene;
  Host& host = scene.createObject("host").addComponent<Host>();
  scene.start();
  host.startRoutine(parent(log));
  EXPECT_EQ(log, (Log{"parent.begin", "child.begin"}));
  // The child waits 0.2 s, so this first 0.1 s frame adds nothing. The second ends the child, and
  // the parent starts the next child in that same frame.
  scene.frame(0.1f);
  EXPECT_EQ(log.size(), 2u);
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"parent.begin", "child.begin", "child.end", "parent.after-child", "child.begin"}))
      << "the parent goes on in the frame its child ends";
  runUntil(scene, [&] { return log.back() == "parent.end"; });
  EXPECT_EQ(log, (Log{"parent.begin", "child.begin", "child.end", "parent.after-child", "child.begin", "child.end",
                      "parent.end"}));

  log.clear();
  host.startRoutine(parentOfInstant(log));
  EXPECT_EQ(log, (Log{"instant", "parent.same-frame"})) << "a child that never waits costs no frame";
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

// Counts live instances so the test sees when a cancelled frame is freed.
struct Tracker {
  static inline int alive = 0;
  Tracker() { ++alive; }
  ~Tracker() { --alive; }
  // A copy would not pass through the counting constructor, yet its destructor would still lower
  // the count.
  Tracker(const Tracker&) = delete;
};

Routine tracked(Log& log) {
  // Lives in the coroutine's frame, so its destructor shows when that frame is freed, even while
  // the routine is suspended in its child.
  Tracker t;
  log.push_back("begin");
  co_await waitThenMark(log, 0.5, "child");
  log.push_back("never");
}

TEST(Routines, DeactivatingOrDestroyingTheOwnerCancelsMidWaitAndFreesTheFrame) {
  for (bool destroy : {false, true}) {
    Log log;
    Scene scene;
    GameObject& obj = scene.createObject("host");
    Host& host = obj.addComponent<Host>();
    scene.start();
    host.startRoutine(tracked(log));
    EXPECT_EQ(Tracker::alive, 1);
    scene.frame(0.1f);
    if (destroy) scene.destroy(obj);
    else obj.setActive(false);
    scene.frame(0.1f);
    EXPECT_EQ(Tracker::alive, 0) << "frame freed, destroy=" << destroy;
    // Activating the object again must not revive the cancelled routine. The ten frames that
    // follow make 1 s, well past the child's 0.5 s wait.
    if (!destroy) obj.setActive(true);
    for (int i = 0; i < 10; ++i) scene.frame(0.1f);
    EXPECT_EQ(log, (Log{"begin", "child.begin"})) << "never resumed, destroy=" << destroy;
  }
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  Log log;
  Scene scene;
  GameObject& obj = scene.createObject("host");
  Host& host = obj.addComponent<Host>();
  scene.start();
  auto selfStop = [](GameObject& o, Log& l) -> Routine {
    co_await nextFrame();
    o.setActive(false);
    // Deactivating the object does not interrupt the running body: this line still runs, and the
    // routine ends at the co_await below.
    l.push_back("ran to the wait");
    co_await nextFrame();
    l.push_back("never");
  };
  host.startRoutine(selfStop(obj, log));
  for (int i = 0; i < 3; ++i) scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"ran to the wait"}));
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

// Holds `flag` set for a wait, the way a routine guards a "busy" flag; throws after the wait
// when asked to, and child routines do the same through an awaited one.
Routine holdFlag(bool& flag, bool fail) {
  flag = true;
  // The function runs if the routine is cancelled or left by an exception while the guard is
  // armed. It does not run on a normal end, as holdFlagToTheEnd shows.
  OnCancel clear([&flag] { flag = false; });
  co_await seconds(0.5);
  // Thrown before the dismiss, so the guard is still armed and clears the flag.
  if (fail) throw std::runtime_error("shelf collapsed");
  clear.dismiss();
}
Routine holdFlagThroughChild(bool& flag, bool fail) { co_await holdFlag(flag, fail); }
Routine holdFlagToTheEnd(bool& flag) {
  flag = true;
  OnCancel clear([&flag] { flag = false; });
  co_await seconds(0.5);
}

TEST(Routines, CleanupRunsWhenARoutineIsCutShortAndOnlyThen) {
  enum class Cut { None, Deactivate, Destroy, Stop, Throw, SceneGone };
  const struct {
    const char* name;
    Cut cut;
    bool child;
    bool flagAfter;
  } cases[] = {
      {"ran to the dismiss", Cut::None, false, true},
      {"object deactivated", Cut::Deactivate, false, false},
      {"object destroyed", Cut::Destroy, false, false},
      {"stopRoutine", Cut::Stop, false, false},
      {"exception", Cut::Throw, false, false},
      {"scene torn down", Cut::SceneGone, false, false},
      {"awaited child, owner deactivated", Cut::Deactivate, true, false},
      {"awaited child, exception", Cut::Throw, true, false},
  };
  for (const auto& c : cases) {
    bool flag = false;
    // On the heap so that one case can tear the scene down in mid-wait. `flag` is declared first
    // because the cleanup writes to it during that teardown.
    auto scene = std::make_unique<Scene>();
    GameObject& obj = scene->createObject("host");
    Host& host = obj.addComponent<Host>();
    scene->start();
    const bool fail = c.cut == Cut::Throw;
    const RoutineId id = host.startRoutine(c.child ? holdFlagThroughChild(flag, fail) : holdFlag(flag, fail));
    // 0.1 s into a 0.5 s wait, so every case is cut, or goes on, with the flag set.
    scene->frame(0.1f);
    EXPECT_TRUE(flag) << c.name;
    if (c.cut == Cut::Deactivate) obj.setActive(false);
    if (c.cut == Cut::Destroy) scene->destroy(obj);
    if (c.cut == Cut::Stop) host.stopRoutine(id);
    if (c.cut == Cut::SceneGone) scene.reset();
    // The torn-down case has no scene left to step. For the others 0.8 s passes, enough for the
    // uncut and throwing cases to get beyond their wait.
    if (scene)
      for (int i = 0; i < 8; ++i) scene->frame(0.1f);
    EXPECT_EQ(flag, c.flagAfter) << c.name;
  }
  // Left normally without a dismiss, the scope's end drops the guard too.
  bool flag = false;
  Scene scene;
  Host& host = scene.createObject("host").addComponent<Host>();
  scene.start();
  host.startRoutine(holdFlagToTheEnd(flag));
  for (int i = 0; i < 8; ++i) scene.frame(0.1f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

Routine failAfterAWait() {
  co_await nextFrame();
  throw std::runtime_error("no prize there");
}
// The child's exception is not passed on to the awaiting routine: it is reported under the child's
// name, and the parent continues as if the child had finished.
Routine awaitFailing(Log& log) {
  co_await failAfterAWait();
  log.push_back("parent goes on");
}

TEST(Routines, AnExceptionReachesTheErrorHandlerWithTheRoutineAndItsObject) {
  Log log;
  LogCapture capture;
  Scene scene;
  Host& host = scene.createObject("Floor").addComponent<Host>();
  scene.start();
  host.startRoutine(failAfterAWait());
  host.startRoutine(awaitFailing(log));
  for (int i = 0; i < 3; ++i) scene.frame(0.1f);
  EXPECT_EQ(capture.count("unhandled exception in a routine (failAfterAWait on Floor): no prize there"), 2)
      << "started directly and awaited by another";
  EXPECT_EQ(log, (Log{"parent goes on"}));
  EXPECT_EQ(scene.routines().liveCount(), 0u);
}

TEST(Routines, StopRoutineAndInactiveObjectsCannotStartOne) {
  Log log;
  Scene scene;
  GameObject& obj = scene.createObject("host");
  Host& host = obj.addComponent<Host>();
  scene.start();
  RoutineId id = host.startRoutine(waitThenMark(log, 0.2, "a"));
  host.stopRoutine(id);
  for (int i = 0; i < 5; ++i) scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"a.begin"}));
  obj.setActive(false);
  // The id returned tests false, and "b.begin" is missing from the log: calling the coroutine
  // function only creates the routine, and none of its body runs when the start is refused.
  EXPECT_FALSE(host.startRoutine(waitThenMark(log, 0.2, "b")));
  EXPECT_EQ(log, (Log{"a.begin"}));
}

TEST(Routines, TimedWaitsStayExactOverLongRunsOfOddFrameTimes) {
  // 1/60 s frames summed in floating point must still wake a 0.4 s wait at frame 24.
  Log log;
  Scene scene;
  Host& host = scene.createObject("host").addComponent<Host>();
  scene.start();
  // 100 s of frames first, so that rounding errors have built up in any running sum before the
  // wait begins. As 24/60 is exactly 0.4, a small error could push the wake to frame 25.
  for (int i = 0; i < 6000; ++i) scene.frame(1.0f / 60.0f);
  host.startRoutine(waitThenMark(log, 0.4, "r"));
  int frames = 0;
  // The cap turns a wait that never ends into a failed count instead of an endless loop.
  while (log.size() < 2 && frames < 100) {
    scene.frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
}

}  // namespace
}  // namespace shelf
