// The sun's fit of the shadow casters holds still while a prize falls out of it, and the booth
// at rest gets the tight fit back.
#include <gtest/gtest.h>

#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowMap.h"

namespace shelf {
namespace {

Bounds box(const Vec3& min, const Vec3& max) { return Bounds::spanning(min, max); }

bool same(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::abs(a[c][r] - b[c][r]) > 1e-6f) return false;
  return true;
}

TEST(ShadowFit, HoldsWhileAPrizeFallsAndTightensOnceAllIsStill) {
  // The sun straight down: its view's x and y are the world's x and z.
  const Quat sun = glm::quatLookAtLH(Vec3(0, -1, 0), Vec3(0, 0, 1));
  const Bounds stall = box(Vec3(-2, 0, -1), Vec3(2, 3, 1));
  const std::vector<Bounds> receivers = {box(Vec3(-4, -0.1f, -4), Vec3(4, 0, 4))};
  ShadowFit fit;
  auto frame = [&](const std::vector<Bounds>& casters) { return fit.update(sun, casters, receivers); };

  const Mat4 atRest = frame({stall});
  EXPECT_TRUE(same(atRest, ShadowMap::fit(sun, {stall}, receivers)));  // tight from the start

  // A prize falls forward off the stall, 5 cm a frame: the fit grows once with room to spare
  // and then holds (each change of fit redraws the whole map).
  int changes = 0;
  Mat4 last = atRest;
  for (int i = 1; i <= 10; ++i) {
    const float z = -1.0f - 0.05f * float(i);
    const Mat4 m = frame({stall, box(Vec3(0, 1, z - 0.1f), Vec3(0.1f, 1.1f, z))});
    if (!same(m, last)) ++changes;
    last = m;
  }
  EXPECT_EQ(changes, 1);

  // The prize is gone; once the stall has stood still a while the fit is tight again.
  Mat4 m;
  for (int i = 0; i < 40; ++i) m = frame({stall});
  EXPECT_TRUE(same(m, atRest));
}

}  // namespace
}  // namespace shelf
