// Prizes 0 to 7: the light ones, tall and narrow, that fall over at a touch.
#include <cmath>

#include "content/booth/PrizeKit.h"

namespace shelf::booth {
namespace {

using V = Vec3;

void caramelBox(PrizeModel& m) {
  m.box(V(0.05f, 0.10f, 0.025f), V(0, 0.05f, 0), 0xF2C230);
  m.box(V(0.052f, 0.025f, 0.027f), V(0, 0.07f, 0), 0xD62828);
  // Narrower than the box but 2 mm deeper, so the label comes through on the front and back only.
  m.box(V(0.035f, 0.02f, 0.027f), V(0, 0.035f, 0), 0xFFFFFF);
  m.boxCollider(V(0.05f, 0.10f, 0.025f), V(0, 0.05f, 0));
}

void pinwheel(PrizeModel& m) {
  m.cylinder(0.03f, 0.015f, V(0, 0.0075f, 0), 0xC8A26B);
  m.cylinder(0.004f, 0.20f, V(0, 0.115f, 0), 0x3A9D5D);
  const uint32_t colours[] = {0xE63946, 0xFFD166, 0x118AB2, 0xEF8FB5};
  for (int k = 0; k < 4; ++k) {
    // Each blade's tip points out from the hub: up, left, down, right.
    const float a = glm::radians(90.0f * float(k));
    const V out(-std::sin(a), std::cos(a), 0);
    // The centre is moved out by half the blade's 0.05 length, which puts its base on the hub and
    // its tip 0.05 away. For k = 1, out is (-1, 0) and the 90 degree roll points the tip left as
    // well.
    m.cone(0.025f, 0.05f, V(0, 0.215f, 0.008f) + out * 0.025f, colours[k], V(0, 0, 90.0f * float(k)), V(1, 1, 0.12f));
  }
  m.sphere(0.01f, V(0, 0.215f, 0.01f), 0xFFFFFF);
  m.cylinderCollider(0.03f, 0.015f, V(0, 0.0075f, 0));
  m.boxCollider(V(0.01f, 0.20f, 0.01f), V(0, 0.115f, 0));
  // One thin square box stands for the four blades. At 0.06 from the hub to each side it reaches a
  // little past the tips, and it also fills the gaps between them.
  m.boxCollider(V(0.12f, 0.12f, 0.012f), V(0, 0.215f, 0.008f));
}

void paperBalloon(PrizeModel& m) {
  m.sphere(0.06f, V(0, 0.075f, 0), 0xFFFFFF);
  const uint32_t colours[] = {0xE63946, 0x2A9D8F, 0x118AB2};
  // Each ring is stood upright and turned 60 degrees further than the last. A ring passes down
  // both sides of the ball, so three of them give six evenly spaced stripes.
  for (int k = 0; k < 3; ++k) m.torus(0.06f, 0.004f, V(0, 0.075f, 0), colours[k], V(90, 60.0f * float(k), 0));
  m.cylinder(0.008f, 0.005f, V(0, 0.1365f, 0), 0xFFFFFF);
  m.torus(0.035f, 0.008f, V(0, 0.008f, 0), 0xC8A26B);
  m.sphereCollider(0.06f, V(0, 0.075f, 0));
  // A flat box under the ring stand: a thin cylinder on a board never quite comes to rest.
  m.boxCollider(V(0.062f, 0.016f, 0.062f), V(0, 0.008f, 0));
}

void rubberDuck(PrizeModel& m) {
  m.ellipsoid(V(0.10f, 0.07f, 0.12f), V(0, 0.04f, 0), 0xFFD23F);
  // A flat foot under the rounded body, whose lowest point is 0.005 above the ground.
  m.cylinder(0.04f, 0.01f, V(0, 0.005f, 0), 0xFFD23F);
  m.sphere(0.035f, V(0, 0.095f, 0.025f), 0xFFD23F);
  m.cone(0.012f, 0.03f, V(0, 0.09f, 0.072f), 0xF77F00, V(90, 0, 0), V(1, 1, 0.6f));
  for (float x : {-0.017f, 0.017f}) m.sphere(0.005f, V(x, 0.105f, 0.054f), 0x111111);
  m.cone(0.016f, 0.035f, V(0, 0.065f, -0.062f), 0xFFD23F, V(-50, 0, 0));
  // Slightly narrower and shorter than the body, but it starts at y = 0, so the duck rests on a
  // flat face. The beak and tail stay outside both colliders.
  m.boxCollider(V(0.09f, 0.07f, 0.11f), V(0, 0.035f, 0));
  m.sphereCollider(0.035f, V(0, 0.095f, 0.025f));
}

void ramune(PrizeModel& m) {
  // The opaque parts come before the glass. The label is half a millimetre wider than the bottle
  // and the stripe wider again, so both show on the outside, while the marble sits inside the neck
  // and is seen through it.
  m.cylinder(0.0305f, 0.04f, V(0, 0.05f, 0), 0xFFFFFF);
  m.cylinder(0.031f, 0.012f, V(0, 0.05f, 0), 0x2F6FD6);
  m.sphere(0.009f, V(0, 0.15f, 0), 0xCFEFFF);
  m.cylinder(0.017f, 0.015f, V(0, 0.1875f, 0), 0x2F6FD6);
  m.glass(0.6f);
  m.cylinder(0.03f, 0.13f, V(0, 0.065f, 0), 0x9ED8EB);
  m.torus(0.022f, 0.008f, V(0, 0.135f, 0), 0x9ED8EB);
  m.cylinder(0.016f, 0.05f, V(0, 0.155f, 0), 0x9ED8EB);
  m.opaque();
  m.cylinderCollider(0.03f, 0.13f, V(0, 0.065f, 0));
  // Neck and cap share one collider, from the body's top at 0.13 to the cap's top at 0.195. It
  // takes the cap's radius, the wider of the two.
  m.cylinderCollider(0.017f, 0.065f, V(0, 0.1625f, 0));
}

void juiceCan(PrizeModel& m) {
  m.cylinder(0.033f, 0.122f, V(0, 0.061f, 0), 0xF08A24);
  m.cylinder(0.0335f, 0.035f, V(0, 0.061f, 0), 0xFFFFFF);
  m.sphere(0.012f, V(0, 0.061f, 0.0335f), 0xF08A24, V(1, 1, 0.25f));
  for (float y : {0.0015f, 0.1205f}) m.torus(0.03f, 0.003f, V(0, y, 0), 0xC0C0C0);
  m.cylinder(0.028f, 0.002f, V(0, 0.122f, 0), 0xC0C0C0);
  m.torus(0.006f, 0.0015f, V(0, 0.1235f, 0.012f), 0xA8A8A8);
  // This matches the plain can and ends flat at y = 0. The lower rim dips 1.5 mm below that and
  // has no part in how the can stands.
  m.cylinderCollider(0.033f, 0.122f, V(0, 0.061f, 0));
}

void kendama(PrizeModel& m) {
  const uint32_t wood = 0xD9B382;
  m.cylinder(0.022f, 0.02f, V(0, 0.01f, 0), wood);
  m.cylinder(0.011f, 0.10f, V(0, 0.07f, 0), wood);
  // Rolled by 90 degrees, so its length runs along x from -0.035 to 0.035. The two end cups begin
  // exactly there.
  m.cylinder(0.018f, 0.07f, V(0, 0.12f, 0), wood, V(0, 0, 90));
  for (float x : {-0.04f, 0.04f}) m.cylinder(0.02f, 0.01f, V(x, 0.12f, 0), 0xC9A070, V(0, 0, 90));
  m.cylinder(0.004f, 0.03f, V(0, 0.152f, 0), wood);
  m.sphere(0.03f, V(0, 0.17f, 0), 0xC8102E);
  m.cylinderCollider(0.022f, 0.02f, V(0, 0.01f, 0));
  m.cylinderCollider(0.011f, 0.10f, V(0, 0.07f, 0));
  // A box for the crossbar and both cups: 0.09 long to the cups' outer ends, and 0.036 thick, the
  // diameter of the bar.
  m.boxCollider(V(0.09f, 0.036f, 0.036f), V(0, 0.12f, 0));
  m.sphereCollider(0.03f, V(0, 0.17f, 0));
}

void kokeshi(PrizeModel& m) {
  m.cylinder(0.024f, 0.12f, V(0, 0.06f, 0), 0xF3E3C3);
  for (float y : {0.03f, 0.09f}) m.cylinder(0.0245f, 0.012f, V(0, y, 0), 0xC1121F);
  m.sphere(0.01f, V(0, 0.06f, 0.023f), 0xC1121F, V(1, 1, 0.35f));
  m.sphere(0.033f, V(0, 0.15f, 0), 0xF6E7CF);
  // The hair is a squashed sphere a little wider than the head and set 5 mm back. At its own
  // height it reaches z 0.029 in front while the head reaches about 0.030, so the face stays
  // uncovered.
  m.sphere(0.034f, V(0, 0.163f, -0.005f), 0x1B1B1B, V(1, 0.6f, 1));
  for (float x : {-0.031f, 0.031f}) m.torus(0.008f, 0.003f, V(x, 0.165f, 0), 0xC1121F, V(0, 0, 90));
  for (float x : {-0.011f, 0.011f}) m.sphere(0.0028f, V(x, 0.148f, 0.031f), 0x1B1B1B);
  m.sphere(0.003f, V(0, 0.136f, 0.031f), 0xC1121F);
  m.cylinderCollider(0.024f, 0.12f, V(0, 0.06f, 0));
  m.sphereCollider(0.033f, V(0, 0.15f, 0));
}

}  // namespace

// Appends from lightest to heaviest. The numbers 0 to 7 hold only if the list arrives empty, so
// this has to run before the other groups are added.
void addLightPrizes(std::vector<PrizeSpec>& out) {
  out.push_back({"CaramelBox", 0.05f, 0xF2C230, caramelBox});
  out.push_back({"Pinwheel", 0.05f, 0xE63946, pinwheel});
  out.push_back({"PaperBalloon", 0.06f, 0xEDEDED, paperBalloon});
  out.push_back({"RubberDuck", 0.16f, 0xFFD23F, rubberDuck});
  out.push_back({"Ramune", 0.20f, 0x9ED8EB, ramune});
  out.push_back({"JuiceCan", 0.24f, 0xF08A24, juiceCan});
  out.push_back({"Kendama", 0.26f, 0xD9B382, kendama});
  out.push_back({"Kokeshi", 0.30f, 0xF3E3C3, kokeshi});
}

}  // namespace shelf::booth
