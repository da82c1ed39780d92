/*
 * Checks the rotation conventions the engine relies on: the order of quaternion products, the axis
 * order and handedness of Euler angles, and how a child's pose passes through its parent.
 * Quaternions are compared as rotations, up to sign, and angles as positions on a circle. Expected
 * values are written out by hand or built from single-axis turns, so a swapped order or a flipped
 * axis shows up as a different number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace shelf {
namespace {

constexpr float kEps = 1e-5f;

// The sign of the dot product decides whether b is negated before the components are compared.
// With a = (0, 0, 0, 1) and b = (0, 0, 0, -1) the dot product is -1, so w is compared as 1 against
// 1.
void expectQuat(const Quat& a, const Quat& b, float eps = kEps) {
  // q and -q are the same rotation.
  const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(a.x, sign * b.x, eps);
  EXPECT_NEAR(a.y, sign * b.y, eps);
  EXPECT_NEAR(a.z, sign * b.z, eps);
  EXPECT_NEAR(a.w, sign * b.w, eps);
}

TEST(Math, HamiltonProductMatchesTheWrittenFormulaAndGlm) {
  const Quat l = quatXYZW(0.1f, 0.2f, 0.3f, 0.9f);
  const Quat r = quatXYZW(-0.4f, 0.5f, 0.1f, 0.7f);
  const Quat p = hamilton(l, r);
  // This comes to -0.36 + 0.07 + 0.02 - 0.15 = -0.42. With the operands swapped the last two terms
  // change sign and x would be -0.16, so the check also fixes the order.
  EXPECT_NEAR(p.x, 0.9f * -0.4f + 0.1f * 0.7f + 0.2f * 0.1f - 0.3f * 0.5f, kEps);
  EXPECT_NEAR(p.y, 0.9f * 0.5f + 0.2f * 0.7f + 0.3f * -0.4f - 0.1f * 0.1f, kEps);
  EXPECT_NEAR(p.z, 0.9f * 0.1f + 0.3f * 0.7f + 0.1f * 0.5f - 0.2f * -0.4f, kEps);
  EXPECT_NEAR(p.w, 0.9f * 0.7f - 0.1f * -0.4f - 0.2f * 0.5f - 0.3f * 0.1f, kEps);
  expectQuat(p, l * r);
  // l * r turns by r first: (90 about Y) * (90 about X) sends +Y to +X... check it on a vector.
  const Quat rx = angleAxis(90, Vec3(1, 0, 0));
  const Quat ry = angleAxis(90, Vec3(0, 1, 0));
  const Vec3 v = rotate(hamilton(ry, rx), Vec3(0, 1, 0));
  const Vec3 stepwise = rotate(ry, rotate(rx, Vec3(0, 1, 0)));
  EXPECT_NEAR(v.x, stepwise.x, kEps);
  EXPECT_NEAR(v.y, stepwise.y, kEps);
  EXPECT_NEAR(v.z, stepwise.z, kEps);
}

TEST(Math, EulerIsZThenXThenYAboutFixedAxes) {
  // Three different non-zero angles, so that applying the axes in another order gives another
  // rotation.
  const Vec3 e(30, 50, 70);
  const Quat expected =
      hamilton(angleAxis(50, Vec3(0, 1, 0)), hamilton(angleAxis(30, Vec3(1, 0, 0)), angleAxis(70, Vec3(0, 0, 1))));
  expectQuat(quatFromEuler(e), expected);
  // Left-handed view: positive pitch tilts forward (+Z) down, positive yaw turns it right (+X).
  const Vec3 pitched = rotate(quatFromEuler(Vec3(10, 0, 0)), Vec3(0, 0, 1));
  EXPECT_LT(pitched.y, 0.0f);
  const Vec3 yawed = rotate(quatFromEuler(Vec3(0, 10, 0)), Vec3(0, 0, 1));
  EXPECT_GT(yawed.x, 0.0f);
}

TEST(Math, EulerReadBackIsTheInverseNormalisedIntoZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  // Negative angles come back with 360 added (-10 as 350) and full turns removed (370 as 10).
  // Pitch stays within 90 degrees either way, since beyond that the same rotation has another set
  // of angles.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{-10, 0, 0}, {350, 0, 0}}, {{30, 50, 70}, {30, 50, 70}},
      {{-40, -45, 0}, {320, 315, 0}},   {{10, 45, 0}, {10, 45, 0}}, {{0, 370, 0}, {0, 10, 0}},
      {{89, 120, -30}, {89, 120, 330}},
  };
  for (const Case& c : cases) {
    const Vec3 e = eulerFromQuat(quatFromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      // 359.99999 and 0 are the same angle.
      float d = std::fabs(e[i] - c.out[i]);
      // Takes the shorter way round: 359.9995 against 0 differs by 0.0005, not by 359.9995.
      d = std::min(d, 360.0f - d);
      EXPECT_LT(d, 1e-3f) << "axis " << i << " of (" << c.in.x << "," << c.in.y << "," << c.in.z << ")";
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
  }
  // Straight down: yaw and roll share an axis; the rotation still round-trips.
  const Quat pole = quatFromEuler(Vec3(90, 30, 0));
  // Compares rotations, not angles, because at this pitch many yaw and roll pairs describe the
  // same one.
  expectQuat(quatFromEuler(eulerFromQuat(pole)), pole, 1e-4f);
}

TEST(Math, WorldAndLocalPoseThroughAParent) {
  Scene scene;
  GameObject& rig = scene.createObject("rig");
  GameObject& gun = scene.createObject("gun", &rig);
  rig.transform().setPosition(Vec3(0, 4, 7));
  rig.transform().setEulerAngles(Vec3(0, 90, 0));
  gun.transform().setLocalPosition(Vec3(0, 0, 1));
  // The rig's yaw of 90 turns local +Z into world +X, so (0, 0, 1) lands at (0, 4, 7) + (1, 0, 0).
  const Vec3 p = gun.transform().position();
  EXPECT_NEAR(p.x, 1.0f, kEps);
  EXPECT_NEAR(p.y, 4.0f, kEps);
  EXPECT_NEAR(p.z, 7.0f, kEps);
  EXPECT_NEAR(gun.transform().eulerAngles().y, 90.0f, 1e-3f);

  gun.transform().setPosition(Vec3(0, 4, 9));
  const Vec3 local = gun.transform().localPosition();
  // The world offset from the rig is now (0, 0, 2), and undoing the yaw turns +Z into -X.
  EXPECT_NEAR(local.x, -2.0f, kEps);
  EXPECT_NEAR(local.z, 0.0f, kEps);

  gun.transform().setEulerAngles(Vec3(0, 0, 0));
  // A world yaw of 0 under a parent at 90 needs a local yaw of -90, read back as 270.
  EXPECT_NEAR(gun.transform().localEulerAngles().y, 270.0f, 1e-3f);

  // Re-parenting keeps the world pose.
  gun.setParent(nullptr);
  EXPECT_NEAR(gun.transform().position().z, 9.0f, kEps);
}

TEST(Math, LogFormatsUseFixedDecimals) {
  EXPECT_EQ(formatQuat(quatXYZW(0.5f, -0.25f, 0, 1), 5), "(0.50000, -0.25000, 0.00000, 1.00000)");
}

}  // namespace
}  // namespace shelf
