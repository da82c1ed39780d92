// The aiming camera: drag limits and sensitivity, the gyroscope's turning rate, the reset.
#include <gtest/gtest.h>

#include <cmath>

#include "ShootingFixture.h"

namespace shelf {
namespace {

using test::ShootingScene;

// Local Euler angles as signed degrees (the read-back is in [0, 360)).
Vec3 signedEuler(const GameObject& o) {
  Vec3 e = o.transform().localEulerAngles();
  for (int i = 0; i < 3; ++i)
    if (e[i] >= 180.0f) e[i] -= 360.0f;
  return e;
}

void expectAngles(const GameObject& o, float pitch, float yaw, float tol = 1e-3f) {
  const Vec3 e = signedEuler(o);
  EXPECT_NEAR(e.x, pitch, tol);
  EXPECT_NEAR(e.y, yaw, tol);
  EXPECT_NEAR(e.z, 0.0f, tol);
}

TEST(CameraController, ReadyingPlacesTheViewAndOpensAimingOneSecondLater) {
  ShootingScene s;
  s.aim->transform().setPosition(Vec3(3, 2, 1));
  s.aim->transform().setEulerAngles(Vec3(5, 30, 0));
  s.readyGun();
  EXPECT_EQ(s.aim->transform().position(), Vec3(0, 4, 7));
  expectAngles(*s.aim, 0, 0);
  EXPECT_TRUE(s.log.has("コルーチンを実行します"));

  // Pressing and dragging in the first second moves nothing.
  s.press(Vec2(500, 500));
  s.move(Vec2(800, 300));
  s.wait(0.9);
  EXPECT_FALSE(CameraController::isMoveCamera);
  EXPECT_FALSE(FireBullet::canShot);
  expectAngles(*s.aim, 0, 0);
  s.wait(0.1);
  EXPECT_TRUE(CameraController::isMoveCamera);
  EXPECT_TRUE(FireBullet::canShot);
  // Drag mode never shows the reset button.
  EXPECT_FALSE(s.resetCameraButton->activeSelf());

  // The finger held across the opening turns the view only by what it moves from now on.
  s.frames(2);
  expectAngles(*s.aim, 0, 0);
  s.move(Vec2(850, 300));
  expectAngles(*s.aim, 0, 5);
}

TEST(CameraController, DraggingTurnsByTheSensitivityWithinTheLimits) {
  struct Case {
    const char* name;
    float sensitivity;  // < 0: not stored (default 0.1)
    Vec2 drag;          // pixels, right and up
    float pitch, yaw;   // expected, signed degrees
  };
  const Case cases[] = {
      {"10 px right is 1 degree", -1, {10, 0}, 0, 1},   {"10 px up looks 1 degree up", -1, {0, 10}, -1, 0},
      {"stored sensitivity", 0.25f, {-20, -8}, 2, -5},  {"yaw stops at 45", -1, {600, 0}, 0, 45},
      {"yaw stops at -45", -1, {-600, 0}, 0, -45},      {"pitch stops at 40 up", -1, {0, 900}, -40, 0},
      {"pitch stops at 10 down", -1, {0, -900}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShootingScene s;
    if (c.sensitivity >= 0) s.prefs->setFloat("CameraSensitivity", c.sensitivity);
    s.readyAndAim();
    s.press(Vec2(900, 500));
    // In several steps, so each step's limit applies.
    for (int i = 1; i <= 4; ++i) s.move(Vec2(900, 500) + c.drag * (float(i) / 4.0f));
    expectAngles(*s.aim, c.pitch, c.yaw);
  }
}

// A drag counts points, not the screen's pixels: at device-pixel ratio 3 (a phone in a
// browser) the same swipe of the finger is three times the pixels and turns the view as far as
// on a desktop; a plain window counts its pixels.
TEST(CameraController, ADragCountsPointsOnADenseScreen) {
  const struct {
    float pixelsPerPoint;
    Vec2 dragPixels;
    float pitch, yaw;
  } cases[] = {{1.0f, {30, 0}, 0, 3}, {3.0f, {30, 0}, 0, 1}, {3.0f, {-90, 60}, -2, -3}, {2.0f, {900, 0}, 0, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.pixelsPerPoint);
    ShootingScene s;
    Screen::setPixelsPerPoint(c.pixelsPerPoint);
    s.readyAndAim();
    s.press(Vec2(900, 500));
    for (int i = 1; i <= 3; ++i) s.move(Vec2(900, 500) + c.dragPixels * (float(i) / 3.0f));
    expectAngles(*s.aim, c.pitch, c.yaw);
  }
  Screen::resetToVirtual();
}

TEST(CameraController, ADragPastALimitHoldsThereAndComesBackAtOnce) {
  ShootingScene s;
  s.readyAndAim();
  s.press(Vec2(900, 500));
  s.move(Vec2(1500, 500));  // would be 60°
  expectAngles(*s.aim, 0, 45);
  s.move(Vec2(1490, 500));
  expectAngles(*s.aim, 0, 44);
}

TEST(CameraController, APressDuringABurstKeepsTheAim) {
  ShootingScene s;
  s.equip(2, 1);  // a 3 s burst
  s.readyAndAim();
  s.press(Vec2(900, 500));
  s.move(Vec2(1100, 400));
  expectAngles(*s.aim, 10, 20);
  s.release(Vec2(1100, 400));
  ASSERT_TRUE(CameraController::isShooingMachineGun);

  s.press(Vec2(200, 900));  // far from where the last drag ended
  EXPECT_EQ(s.log.count("銃口再調整を開始します"), 1);
  expectAngles(*s.aim, 10, 20);
  s.move(Vec2(250, 900));
  expectAngles(*s.aim, 10, 25);
}

TEST(CameraController, ANewPressContinuesFromTheCurrentSignedAim) {
  // Aim left and up, let go over a "Button" element (nothing fires), and take hold again:
  // the view carries on from -20° / -10°, it does not snap to the opposite limits.
  ShootingScene s;
  s.readyAndAim();
  s.press(Vec2(900, 500));
  s.move(Vec2(700, 600));
  s.move(Vec2(100, 1000));
  expectAngles(*s.aim, -40, -45);  // held at the limits
  s.release(Vec2(100, 1000));
  ASSERT_EQ(s.log.count("Buttonが押されました"), 1);
  s.press(Vec2(900, 500));
  s.move(Vec2(910, 490));
  expectAngles(*s.aim, -39, -44);
}

TEST(CameraController, TheNextReadyingStartsStraightAhead) {
  ShootingScene s;
  s.readyAndAim();
  s.press(Vec2(900, 500));
  s.move(Vec2(1200, 500));
  s.release(Vec2(1200, 500));
  s.wait(1.1);
  ASSERT_TRUE(s.hudShown());
  s.readyAndAim();
  s.press(Vec2(400, 400));
  s.move(Vec2(420, 400));
  expectAngles(*s.aim, 0, 2);
}

TEST(CameraController, TheGyroscopeTurnsTheViewByItsTiltEveryFrame) {
  const float half = glm::radians(2.0f) / 2.0f;
  struct Case {
    const char* name;
    Quat attitude;      // held after calibrating at the identity attitude
    Vec3 stepPerFrame;  // expected Euler change per frame: pitch, yaw
  };
  const Case cases[] = {
      {"held at the calibrated attitude", quatIdentity(), {0, 0, 0}},
      {"tilted about the device X axis", quatXYZW(std::sin(half), 0, 0, std::cos(half)), {2, 0, 0}},
      {"turned about the device Z axis", quatXYZW(0, 0, std::sin(half), std::cos(half)), {0, -2, 0}},
      {"a pure roll", quatXYZW(0, std::sin(half), 0, std::cos(half)), {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShootingScene s;
    s.prefs->setInt("UseGyro", 1);
    Input::instance().setGyroAttitude(quatIdentity());
    s.readyAndAim();
    EXPECT_TRUE(Input::instance().gyroEnabled());
    EXPECT_TRUE(s.log.has("initialRotation :(0.70711, 0.00000, 0.00000, 0.70711)"));
    EXPECT_TRUE(s.resetCameraButton->activeSelf());

    Input::instance().setGyroAttitude(c.attitude);
    for (int n = 1; n <= 5; ++n) {
      s.frames(1);
      const Quat expected = quatFromEuler(c.stepPerFrame * float(n));
      EXPECT_NEAR(std::abs(glm::dot(s.aim->transform().rotation(), expected)), 1.0f, 1e-5f) << "frame " << n;
    }
  }
}

TEST(CameraController, ResetFacesAheadAndRecalibrates) {
  ShootingScene s;
  s.prefs->setInt("UseGyro", 1);
  const float h = std::sqrt(0.5f);
  Input::instance().setGyroAttitude(quatXYZW(0, 0, h, h));  // calibrated turned 90° about Z
  s.readyAndAim();
  EXPECT_TRUE(s.log.has("initialRotation :(0.50000, -0.50000, 0.50000, 0.50000)"));
  s.frames(10);
  expectAngles(*s.aim, 0, 0);  // held still at the calibrated attitude

  const float half = glm::radians(3.0f) / 2.0f;
  Input::instance().setGyroAttitude(quatXYZW(std::sin(half), 0, 0, std::cos(half)));
  s.frames(10);
  ASSERT_GT(std::abs(signedEuler(*s.aim).x) + std::abs(signedEuler(*s.aim).y), 5.0f);

  s.tap(Vec2(1800, 100));  // the reset button: tagged, so it does not fire
  s.camera->PushResetCameraButton();
  EXPECT_EQ(s.log.count("Buttonが押されました"), 1);
  EXPECT_EQ(s.projectilesBuilt, 0);
  expectAngles(*s.aim, 0, 0);
  s.frames(10);
  expectAngles(*s.aim, 0, 0);
}

TEST(CameraController, UseGyroOtherThanOneMeansDragging) {
  ShootingScene s;
  s.prefs->setInt("UseGyro", 2);
  s.readyAndAim();
  EXPECT_FALSE(Input::instance().gyroEnabled());
  EXPECT_FALSE(s.resetCameraButton->activeSelf());
  s.press(Vec2(900, 500));
  s.move(Vec2(930, 500));
  expectAngles(*s.aim, 0, 3);
}

}  // namespace
}  // namespace shelf
