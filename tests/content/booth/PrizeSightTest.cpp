// What a player sees through the gun at 1280x720: every kind of prize, on every slot, is at
// least 24 px wide and tall when the reticle is on it, and the four boards are within the drag
// limits (yaw 45° either way, 40° up, 10° down).
#include <algorithm>
#include <cmath>

#include "BoothFixture.h"
#include "engine/render/CameraPose.h"
#include "engine/render/CameraRig.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace shelf::test {
namespace {

TEST_F(BoothTest, EveryPrizeIsBigEnoughToAimAtAndWithinReach) {
  build();
  const float fov = object("shootingVcamera").getComponent<CameraRig>()->fieldOfView();
  const float pixelsPerUnit = 360.0f / std::tan(glm::radians(fov * 0.5f));  // 720 px tall
  const Vec3 eye(0.0f, 4.0f, 7.0f);                                         // where the aiming camera puts the view
  float smallest = 1e9f;
  std::string which;
  for (const ObjectTemplate* t : gameManager().goodsTemplates) {
    const Bounds local = RenderSystem::objectBounds(t->prototype());
    for (GameObject* slot : gameManager().spawnPoints) {
      // The slot stands the prize turned half round, its base on the slot.
      const Mat4 placed =
          glm::translate(Mat4(1.0f), slot->transform().position()) * glm::mat4_cast(angleAxis(180.0f, Vec3(0, 1, 0)));
      const Bounds world = local.transformed(placed);
      const Vec3 d = glm::normalize(world.center() - eye);
      const float pitch = -glm::degrees(std::asin(d.y)), yaw = glm::degrees(std::atan2(d.x, d.z));
      EXPECT_TRUE(std::fabs(yaw) <= 45.0f && pitch >= -40.0f && pitch <= 10.0f)
          << slot->name() << " is out of reach: pitch " << pitch << ", yaw " << yaw;
      const Mat4 view = CameraPose::lookAt(eye, world.center(), fov).view();
      Vec2 lo(1e9f), hi(-1e9f);
      for (int c = 0; c < 8; ++c) {
        const Vec3 corner((c & 1) ? world.max.x : world.min.x, (c & 2) ? world.max.y : world.min.y,
                          (c & 4) ? world.max.z : world.min.z);
        const Vec4 v = view * Vec4(corner, 1.0f);
        const Vec2 px = Vec2(v.x, v.y) / std::fabs(v.z) * pixelsPerUnit;
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
      const float across = std::min(hi.x - lo.x, hi.y - lo.y);
      if (across < smallest) {
        smallest = across;
        which = t->prototype().name() + " on " + slot->name();
      }
    }
  }
  EXPECT_GE(smallest, 24.0f) << which;
  std::printf("smallest prize in the aiming view: %.1f px (%s)\n", smallest, which.c_str());
}

// While the gun is up the recent prizes sit in the bottom-right corner (over the gun, which
// hides no prize), and they go back under the weapon card when the HUD returns; the reticle is
// drawn under the HUD's messages and panels.
TEST_F(BoothTest, TheRecentPrizesMakeWayWhileAiming) {
  prefs->setInt("IsCheckTerms", 1);
  build();
  run(0.3f);
  const RectTransform& list = *object("getItemGroup").getComponent<RectTransform>();
  const Vec2 hudAnchor = list.anchorMin, hudAt = list.anchoredPosition;
  gameManager().PushBulletButton();
  run(0.1f);
  EXPECT_EQ(list.anchorMin, Vec2(1.0f, 0.0f));
  EXPECT_LT(list.anchoredPosition.y, 400.0f) << "low in the corner";
  object("shootingVcamera").setActive(false);  // as the end of a shot does
  run(0.1f);
  EXPECT_EQ(list.anchorMin, hudAnchor);
  EXPECT_EQ(list.anchoredPosition, hudAt);
  EXPECT_LT(object("ShootingCanvas").getComponent<Canvas>()->sortingOrder,
            object("Canvas").getComponent<Canvas>()->sortingOrder);
}

}  // namespace
}  // namespace shelf::test
