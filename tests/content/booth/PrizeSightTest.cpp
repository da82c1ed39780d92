// What a player sees through the gun at 1280x720: every kind of prize, on every slot, is at
// least 26 px tall (and 12 px wide) when the reticle is on it, the four boards are within the
// drag limits (yaw 45° either way, 40° up, 10° down), and a pixel of drag at the default 0.1°
// moves what is under the reticle by 1 to 1.5 px, so the scene follows the hand.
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

TEST_F(BoothTest, EveryPrizeIsBigEnoughToAimAtWithinReachAndFollowsTheHand) {
  build();
  const float fov = object("shootingVcamera").getComponent<CameraRig>()->fieldOfView();
  const float pixelsPerUnit = 360.0f / std::tan(glm::radians(fov * 0.5f));  // 720 px tall
  const Vec3 eye(0.0f, 4.0f, 7.0f);                                         // where the aiming camera puts the view
  // Where `p` is on a 1280x720 screen, seen from the eye turned by (pitch, yaw) as the aiming
  // camera turns it; pixels from the middle.
  auto onScreen = [&](const Vec3& p, float pitch, float yaw) {
    CameraPose pose;
    pose.position = eye;
    pose.rotation = quatFromEuler(Vec3(pitch, yaw, 0.0f));
    const Vec4 v = pose.view() * Vec4(p, 1.0f);
    return Vec2(v.x, v.y) / std::fabs(v.z) * pixelsPerUnit;
  };
  float shortest = 1e9f, narrowest = 1e9f, slowest = 1e9f, fastest = 0.0f;
  std::string which, thin;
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
      Vec2 lo(1e9f), hi(-1e9f);
      for (int c = 0; c < 8; ++c) {
        const Vec3 corner((c & 1) ? world.max.x : world.min.x, (c & 2) ? world.max.y : world.min.y,
                          (c & 4) ? world.max.z : world.min.z);
        const Vec2 px = onScreen(corner, pitch, yaw);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
      }
      const std::string here = t->prototype().name() + " on " + slot->name();
      if (hi.y - lo.y < shortest) shortest = hi.y - lo.y, which = here;
      if (hi.x - lo.x < narrowest) narrowest = hi.x - lo.x, thin = here;
      // One pixel of drag each way (0.1°): how far the prize under the reticle moves.
      const Vec2 at = onScreen(world.center(), pitch, yaw);
      for (const Vec2& turn : {Vec2(0.1f, 0.0f), Vec2(-0.1f, 0.0f), Vec2(0.0f, 0.1f), Vec2(0.0f, -0.1f)}) {
        const float moved = glm::length(onScreen(world.center(), pitch + turn.x, yaw + turn.y) - at);
        slowest = std::min(slowest, moved);
        fastest = std::max(fastest, moved);
      }
    }
  }
  EXPECT_GE(shortest, 26.0f) << which;
  EXPECT_GE(narrowest, 12.0f) << thin;
  EXPECT_GE(slowest, 1.0f) << "a pixel of drag barely moves the view";
  EXPECT_LE(fastest, 1.5f) << "a pixel of drag throws the view further than the hand went";
  std::printf(
      "smallest prize in the aiming view: %.1f px tall (%s), %.1f px wide (%s); a drag pixel moves "
      "the scene %.2f to %.2f px\n",
      shortest, which.c_str(), narrowest, thin.c_str(), slowest, fastest);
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
