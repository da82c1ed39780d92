// The render scale a software rasteriser falls back to when frames run long.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/AutoRenderScale.h"

namespace shelf {
namespace {

// Feeds synthetic frame times and checks both the final scale and the number of reported changes,
// so a scaler that switched repeatedly would fail.
TEST(AutoRenderScale, DropsOnceWhenMostFramesOfAStretchRunLong) {
  struct Case {
    const char* name;
    std::function<double(int)> frameMs;  // by frame number from the first
    int frames;
    float scale;
  };
  // The earliest possible drop is at start + window frames: the skipped frames, then one full
  // window. The case with one frame fewer must still be at 1.0.
  const int start = AutoRenderScale::kSkippedFrames, window = AutoRenderScale::kWindowFrames;
  const Case cases[] = {
      {"60 a second stays sharp", [](int) { return 16.7; }, start + 4 * window, 1.0f},
      {"slow start-up frames do not count", [&](int i) { return i < start ? 200.0 : 12.0; }, start + 2 * window, 1.0f},
      {"a hitch in every ten frames does not count", [](int i) { return i % 10 == 0 ? 90.0 : 14.0; },
       start + 3 * window, 1.0f},
      {"frames at 40 a second", [](int) { return 25.0; }, start + window, AutoRenderScale::kReduced},
      {"a stretch too short to judge", [](int) { return 25.0; }, start + window - 1, 1.0f},
      {"missing every other vsync", [](int i) { return i % 2 ? 33.3 : 16.7; }, start + 2 * window,
       AutoRenderScale::kReduced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoRenderScale a;
    int changes = 0;
    // addFrame returns true only on the frame that changes the scale, so the sum counts changes.
    for (int i = 0; i < c.frames; ++i) changes += a.addFrame(c.frameMs(i)) ? 1 : 0;
    EXPECT_EQ(a.scale(), c.scale);
    EXPECT_EQ(changes, c.scale < 1.0f ? 1 : 0);
  }
  // Once down, it stays down, however fast frames become.
  AutoRenderScale a;
  for (int i = 0; i < start + window; ++i) a.addFrame(30.0);
  for (int i = 0; i < 4 * window; ++i) EXPECT_FALSE(a.addFrame(5.0));
  EXPECT_EQ(a.scale(), AutoRenderScale::kReduced);
  // The figure still reflects the 30 ms frames behind the decision, not the 5 ms frames fed
  // afterwards.
  EXPECT_GT(a.decidingMs(), 18.0);
}

}  // namespace
}  // namespace shelf
