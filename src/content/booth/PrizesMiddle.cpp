// Prizes 8 to 15: solid toys of a few hundred grams that need a good hit.
#include <cmath>

#include "content/booth/PrizeKit.h"

namespace shelf::booth {
namespace {

using V = Vec3;

void toyCar(PrizeModel& m) {
  m.box(V(0.09f, 0.04f, 0.17f), V(0, 0.04f, 0), 0xD7263D);
  m.box(V(0.08f, 0.04f, 0.085f), V(0, 0.08f, -0.01f), 0xD7263D);
  // The panes are centred on the cabin's faces: the cabin runs in z from -0.0525 to 0.0325, so
  // half of each pane's thickness stands out. Moving the cabin means moving them too.
  m.box(V(0.068f, 0.028f, 0.003f), V(0, 0.082f, 0.0325f), 0xA8DADC);   // windscreen
  m.box(V(0.068f, 0.028f, 0.003f), V(0, 0.082f, -0.0525f), 0xA8DADC);  // rear window
  for (float x : {-0.0405f, 0.0405f}) m.box(V(0.003f, 0.026f, 0.065f), V(x, 0.082f, -0.01f), 0xA8DADC);
  for (float x : {-0.045f, 0.045f})
    for (float z : {-0.055f, 0.055f}) {
      // The wheel's centre is as high as its radius, 0.02, so it just touches the ground. The hub
      // is 1 mm longer than the tyre and shows at both ends.
      m.cylinder(0.02f, 0.015f, V(x, 0.02f, z), 0x222222, V(0, 0, 90));
      m.cylinder(0.009f, 0.016f, V(x, 0.02f, z), 0xC0C0C0, V(0, 0, 90));
    }
  for (float x : {-0.03f, 0.03f}) m.sphere(0.007f, V(x, 0.045f, 0.085f), 0xFFE066);
  m.box(V(0.092f, 0.012f, 0.01f), V(0, 0.024f, 0.087f), 0xC0C0C0);
  // The car stands on this flat box, not on its wheels, so it slides and cannot roll. It ends at
  // 0.06, where the cabin's box begins.
  m.boxCollider(V(0.10f, 0.06f, 0.17f), V(0, 0.03f, 0));
  m.boxCollider(V(0.08f, 0.04f, 0.085f), V(0, 0.08f, -0.01f));
}

void daruma(PrizeModel& m) {
  m.ellipsoid(V(0.12f, 0.13f, 0.11f), V(0, 0.068f, 0), 0xC1121F);
  m.cylinder(0.045f, 0.006f, V(0, 0.003f, 0), 0x8D0801);
  m.cylinder(0.035f, 0.012f, V(0, 0.085f, 0.046f), 0xFFFFFF, V(90, 0, 0));
  for (float x : {-0.014f, 0.014f}) {
    m.sphere(0.01f, V(x, 0.09f, 0.051f), 0xFFFFFF, V(1, 1, 0.6f));
    // The roll changes sign with x so that the brows mirror each other, with the outer ends lower.
    m.box(V(0.02f, 0.004f, 0.004f), V(x, 0.105f, 0.052f), 0x111111, V(0, 0, x > 0 ? -12.0f : 12.0f));
  }
  m.sphere(0.005f, V(-0.014f, 0.09f, 0.057f), 0x111111);  // only one eye painted in: a wish not yet come true
  for (float x : {-0.012f, 0.0f, 0.012f}) m.box(V(0.006f, 0.012f, 0.004f), V(x, 0.07f, 0.052f), 0x111111);
  m.box(V(0.04f, 0.022f, 0.006f), V(0, 0.035f, 0.05f), 0xD4AF37, V(-20, 0, 0));
  // An upright cylinder in place of the egg shape: its flat end lets the figure stand, where a
  // rounded bottom would rock.
  m.cylinderCollider(0.055f, 0.13f, V(0, 0.065f, 0));
}

void toyDrum(PrizeModel& m) {
  m.box(V(0.12f, 0.03f, 0.07f), V(0, 0.015f, 0), 0x222222);
  // The posts start on the base at 0.03 and end at 0.06, inside the drum, whose curved underside
  // is at about 0.044 above them.
  for (float x : {-0.04f, 0.04f}) m.cylinder(0.006f, 0.03f, V(x, 0.045f, 0), 0xD4AF37);
  m.cylinder(0.065f, 0.09f, V(0, 0.095f, 0), 0xB22222, V(90, 0, 0));
  for (float z : {-0.047f, 0.047f}) {
    m.cylinder(0.066f, 0.004f, V(0, 0.095f, z), 0xEFE6D2, V(90, 0, 0));
    for (int k = 0; k < 12; ++k) {
      const float a = glm::radians(30.0f * float(k));
      m.sphere(0.004f, V(0.061f * std::cos(a), 0.095f + 0.061f * std::sin(a), z * 0.93f), 0xD4AF37);
    }
  }
  // The sticks are laid flat by the 90 degree roll, then turned 28 degrees either way to cross.
  // Their undersides, at 0.16, rest on the skins' top edge at 0.161.
  for (float yaw : {-28.0f, 28.0f}) m.cylinder(0.005f, 0.12f, V(0, 0.165f, 0), 0xE8D2A6, V(0, yaw, 90));
  m.boxCollider(V(0.12f, 0.03f, 0.07f), V(0, 0.015f, 0));
  // The last argument lays the cylinder along z, as the drum lies. Its length of 0.098 takes in
  // both skins, which end at 0.049 in front and behind.
  m.cylinderCollider(0.065f, 0.098f, V(0, 0.095f, 0), 2);
}

void manekiNeko(PrizeModel& m) {
  const uint32_t white = 0xFAFAF5;
  m.ellipsoid(V(0.11f, 0.12f, 0.09f), V(0, 0.06f, 0), white);
  m.cylinder(0.045f, 0.01f, V(0, 0.005f, 0), white);
  m.sphere(0.05f, V(0, 0.155f, 0), white);
  m.sphere(0.02f, V(0.028f, 0.18f, 0.02f), 0xF08A24, V(1, 0.8f, 0.5f));
  m.sphere(0.016f, V(-0.03f, 0.17f, -0.022f), 0x222222, V(1, 0.8f, 0.5f));
  for (float x : {-0.03f, 0.03f}) {
    // The sign follows x so that both ears lean outwards; the pink inner cones use the same angles
    // and sit further forward.
    m.cone(0.015f, 0.025f, V(x, 0.2f, 0), white, V(0, 0, x > 0 ? -15.0f : 15.0f));
    m.cone(0.009f, 0.016f, V(x, 0.198f, 0.007f), 0xF7A1C4, V(0, 0, x > 0 ? -15.0f : 15.0f));
    m.sphere(0.005f, V(x * 0.62f, 0.16f, 0.046f), 0x222222);
  }
  m.sphere(0.005f, V(0, 0.148f, 0.05f), 0xF7A1C4);
  m.capsule(0.014f, 0.06f, V(-0.058f, 0.165f, 0.01f), white, V(0, 0, -10));  // the beckoning paw
  m.cylinder(0.02f, 0.005f, V(0.018f, 0.07f, 0.046f), 0xD4AF37, V(90, 0, 0));
  m.sphere(0.014f, V(0.04f, 0.075f, 0.04f), white);
  m.torus(0.035f, 0.006f, V(0, 0.11f, 0), 0xD62828);
  m.sphere(0.01f, V(0, 0.1f, 0.042f), 0xD4AF37);
  // Body box and head sphere overlap between 0.105 and 0.12, so there is no gap at the neck. The
  // raised paw and the ears have no collider of their own.
  m.boxCollider(V(0.11f, 0.12f, 0.09f), V(0, 0.06f, 0));
  m.sphereCollider(0.05f, V(0, 0.155f, 0));
}

void tinRobot(PrizeModel& m) {
  const uint32_t tin = 0xB0B7C3;
  for (float x : {-0.022f, 0.022f}) {
    m.box(V(0.03f, 0.05f, 0.04f), V(x, 0.04f, 0), tin);
    m.box(V(0.035f, 0.015f, 0.055f), V(x, 0.0075f, 0.006f), 0xD62828);
    // The factor 2.55 puts the arm's centre at 0.056 and its inner side at 0.046, just clear of
    // the torso's side at 0.045.
    m.box(V(0.02f, 0.07f, 0.025f), V(x * 2.55f, 0.1f, 0), tin);
  }
  m.box(V(0.09f, 0.08f, 0.055f), V(0, 0.105f, 0), tin);
  m.box(V(0.05f, 0.04f, 0.004f), V(0, 0.11f, 0.029f), 0x5A6270);
  const uint32_t lamps[] = {0xE63946, 0xFFD166, 0x2A9D5F};
  for (int k = 0; k < 3; ++k) m.sphere(0.006f, V(-0.015f + 0.015f * float(k), 0.11f, 0.031f), lamps[k]);
  m.box(V(0.065f, 0.05f, 0.05f), V(0, 0.175f, 0), tin);
  for (float x : {-0.015f, 0.015f}) m.sphere(0.008f, V(x, 0.18f, 0.025f), 0xFFD166);
  m.box(V(0.032f, 0.008f, 0.004f), V(0, 0.162f, 0.026f), 0x3C4048);
  m.cylinder(0.003f, 0.03f, V(0, 0.215f, 0), 0x8A9099);
  m.sphere(0.007f, V(0, 0.232f, 0), 0xE63946);
  // Legs and torso share one box from the ground to 0.145. It closes the gap between the legs and
  // gives the robot one flat base.
  m.boxCollider(V(0.09f, 0.145f, 0.055f), V(0, 0.0725f, 0));
  m.boxCollider(V(0.065f, 0.05f, 0.05f), V(0, 0.175f, 0));
}

void toyRocket(PrizeModel& m) {
  for (int k = 0; k < 3; ++k) {
    const float yaw = 120.0f * float(k) + 90.0f;
    const float a = glm::radians(yaw);
    // The minus on the sine matches the turn about y, which swings +x towards -z, so each fin
    // points straight out from the body. The yaws are 90, 210 and 330: the first fin is directly
    // behind, leaving the front below the porthole free.
    m.box(V(0.04f, 0.06f, 0.005f), V(0.03f * std::cos(a), 0.03f, -0.03f * std::sin(a)), 0xE63946, V(0, yaw, 0));
  }
  m.cylinder(0.03f, 0.17f, V(0, 0.095f, 0), 0xF1F1F1);
  m.cone(0.02f, 0.015f, V(0, 0.0075f, 0), 0x8A8A8A, V(180, 0, 0));
  m.torus(0.012f, 0.003f, V(0, 0.12f, 0.029f), 0xC0C0C0, V(90, 0, 0));
  m.sphere(0.01f, V(0, 0.12f, 0.026f), 0x4CC9F0);
  // Only the nose cone belongs in the hull. A mark set earlier would also take in the fins and
  // body, which have their own cylinders below.
  m.mark();
  m.cone(0.03f, 0.07f, V(0, 0.215f, 0), 0xE63946);
  m.hullColliderSinceMark();
  // A cylinder stands for the three fins. Its radius of 0.05 is their reach, 0.03 plus half of
  // 0.04, and it gives the rocket its broad foot.
  m.cylinderCollider(0.05f, 0.06f, V(0, 0.03f, 0));
  m.cylinderCollider(0.03f, 0.17f, V(0, 0.095f, 0));
}

void piggyBank(PrizeModel& m) {
  const uint32_t pink = 0xF4A6B8;
  m.ellipsoid(V(0.13f, 0.11f, 0.17f), V(0, 0.085f, 0), pink);
  for (float x : {-0.035f, 0.035f})
    for (float z : {-0.045f, 0.045f}) m.cylinder(0.015f, 0.03f, V(x, 0.015f, z), pink);
  m.cylinder(0.025f, 0.02f, V(0, 0.085f, 0.088f), 0xE07A94, V(90, 0, 0));
  for (float x : {-0.008f, 0.008f}) m.sphere(0.004f, V(x, 0.085f, 0.098f), 0x3A1A22);
  for (float x : {-0.035f, 0.035f}) {
    m.cone(0.02f, 0.03f, V(x, 0.14f, 0.04f), pink, V(30, 0, x > 0 ? -15.0f : 15.0f));
    m.sphere(0.006f, V(x * 0.7f, 0.105f, 0.074f), 0x111111);
  }
  // The body's top is at 0.14, so this dark strip lies on the surface and looks like a slot
  // without a hole being cut.
  m.box(V(0.035f, 0.003f, 0.006f), V(0, 0.1405f, -0.01f), 0x111111);
  m.torus(0.01f, 0.003f, V(0, 0.09f, -0.088f), pink, V(90, 0, 0));
  m.boxCollider(V(0.12f, 0.11f, 0.16f), V(0, 0.085f, 0));
  // One block for the four legs, 5 mm larger than their outline on each side. It fills the height
  // from the ground to 0.03, where the body's box starts.
  m.boxCollider(V(0.11f, 0.03f, 0.13f), V(0, 0.015f, 0));
}

void alarmClock(PrizeModel& m) {
  // Height of the dial's centre. The other parts are placed from it, except the feet and their
  // box, which stand on the ground: after a change here those two need adjusting by hand.
  const float cy = 0.085f;
  m.cylinder(0.06f, 0.04f, V(0, cy, 0), 0x2B59C3, V(90, 0, 0));
  m.cylinder(0.05f, 0.002f, V(0, cy, 0.021f), 0xFFFFFF, V(90, 0, 0));
  for (int k = 0; k < 12; ++k) {
    const float a = glm::radians(30.0f * float(k));
    // Sine for x and cosine for y start the marks at the top and run clockwise: k = 3 lands at the
    // right, at x 0.043. The roll of -30 degrees per step keeps the long side of each mark
    // pointing at the centre.
    m.box(V(0.003f, 0.008f, 0.001f), V(0.043f * std::sin(a), cy + 0.043f * std::cos(a), 0.0225f), 0x111111,
          V(0, 0, -30.0f * float(k)));
  }
  // The depths keep the hands apart: the marks end at z 0.023, this hand at 0.0237 and the longer
  // one at 0.0243, so the longer passes in front.
  m.box(V(0.004f, 0.026f, 0.001f), V(0.008f, cy + 0.009f, 0.0232f), 0x111111, V(0, 0, -40));
  m.box(V(0.003f, 0.038f, 0.001f), V(-0.01f, cy + 0.012f, 0.0238f), 0x111111, V(0, 0, 50));
  m.torus(0.055f, 0.004f, V(0, cy, 0.02f), 0xC0C0C0, V(90, 0, 0));
  for (float s : {-1.0f, 1.0f}) m.sphere(0.025f, V(s * 0.0386f, cy + 0.046f, 0), 0xD4AF37);
  m.cylinder(0.004f, 0.02f, V(0, cy + 0.066f, 0), 0xC0C0C0);
  m.torus(0.02f, 0.004f, V(0, cy + 0.074f, 0), 0xC0C0C0, V(90, 0, 0));
  // The opposite rolls lean the tops inwards, so the feet spread apart towards the ground.
  for (float s : {-1.0f, 1.0f}) m.cylinder(0.007f, 0.03f, V(s * 0.03f, 0.014f, 0), 0xC0C0C0, V(0, 0, s * 20.0f));
  m.cylinderCollider(0.06f, 0.045f, V(0, cy, 0), 2);
  // Fills the space from the ground to 0.025, the lowest point of the round case, so the clock
  // stands on a flat face and cannot roll sideways.
  m.boxCollider(V(0.08f, 0.025f, 0.03f), V(0, 0.0125f, 0));
  for (float s : {-1.0f, 1.0f}) m.sphereCollider(0.025f, V(s * 0.0386f, cy + 0.046f, 0));
}

}  // namespace

// Appends in rising order of weight. The numbers 8 to 15 hold only if the eight light prizes are
// already in the list and the heavy ones follow.
void addMiddlePrizes(std::vector<PrizeSpec>& out) {
  // Rubber tyres: a single cork only nudges the car along the board; a volley's pellets striking
  // it together shove it off the back.
  out.push_back({"ToyCar", 0.36f, 0xD7263D, toyCar, 1.4f});
  out.push_back({"Daruma", 0.40f, 0xC1121F, daruma});
  out.push_back({"ToyDrum", 0.50f, 0xB22222, toyDrum});
  out.push_back({"ManekiNeko", 0.56f, 0xFAFAF5, manekiNeko});
  out.push_back({"TinRobot", 0.60f, 0xB0B7C3, tinRobot});
  out.push_back({"ToyRocket", 0.64f, 0xF1F1F1, toyRocket});
  out.push_back({"PiggyBank", 0.76f, 0xF4A6B8, piggyBank});
  out.push_back({"AlarmClock", 0.80f, 0x2B59C3, alarmClock});
}

}  // namespace shelf::booth
