// Prizes 16 to 23: the valuable ones, broad-based and heavy, for strong guns.
#include <cmath>

#include "content/booth/PrizeKit.h"

namespace shelf::booth {
namespace {

using V = Vec3;

// The model stands on y = 0 and is centred on x and z: a 0.15 high box placed at y 0.075 runs from
// 0 to 0.15. The collider relies on the same origin.
void snackAssortment(PrizeModel& m) {
  m.box(V(0.22f, 0.15f, 0.08f), V(0, 0.075f, 0), 0xF4A261);
  // Each ribbon is 2 mm larger than the box in the two directions it wraps, so it lies 1 mm proud
  // and its faces never share a plane with the box.
  m.box(V(0.022f, 0.152f, 0.082f), V(0, 0.075f, 0), 0x2A9D8F);
  m.box(V(0.222f, 0.022f, 0.082f), V(0, 0.075f, 0), 0x2A9D8F);
  for (float s : {-1.0f, 1.0f}) m.torus(0.02f, 0.006f, V(s * 0.02f, 0.165f, 0), 0x2A9D8F, V(90, 0, s * 35.0f));
  m.sphere(0.01f, V(0, 0.155f, 0), 0x238277);
  const uint32_t sweets[] = {0xE63946, 0xFFD166, 0x8E7DBE, 0x90E0EF, 0xF7A1C4, 0x70C1B3};
  // The sweets are centred on the front face, z = 0.04, and flattened, so half of each shows. The
  // positions keep clear of the ribbon, which covers x within 0.011 and y from 0.064 to 0.086.
  const V at[] = {{-0.075f, 0.115f, 0.04f}, {-0.045f, 0.04f, 0.04f}, {-0.08f, 0.035f, 0.04f},
                  {0.05f, 0.115f, 0.04f},   {0.08f, 0.04f, 0.04f},   {0.045f, 0.03f, 0.04f}};
  for (int k = 0; k < 6; ++k) m.sphere(0.009f, at[k], sweets[k], V(1, 1, 0.4f));
  m.boxCollider(V(0.22f, 0.15f, 0.08f), V(0, 0.075f, 0));
}

void paperLantern(PrizeModel& m) {
  m.box(V(0.10f, 0.02f, 0.10f), V(0, 0.01f, 0), 0x5C3D2E);
  for (float y : {0.03f, 0.24f}) m.cylinder(0.04f, 0.02f, V(0, y, 0), 0x1B1B1B);
  // The hoops follow the paper's ellipse, with a radius half a millimetre over its 0.07. For k =
  // 2, t is 0.6 and the root 0.8, giving radius 0.0564 at y 0.192.
  for (int k = -2; k <= 2; ++k) {
    const float t = 0.3f * float(k);
    m.torus(0.0705f * std::sqrt(1.0f - t * t), 0.002f, V(0, 0.135f + 0.095f * t, 0), 0x1B1B1B);
  }
  m.torus(0.012f, 0.0025f, V(0, 0.262f, 0), 0x1B1B1B, V(90, 0, 0));
  m.glowing();
  // Only the paper body goes between the mark and the hull call, so the hull leaves out the black
  // caps, hoops and handle added earlier.
  m.mark();
  m.ellipsoid(V(0.14f, 0.19f, 0.14f), V(0, 0.135f, 0), 0xD62828);
  m.hullColliderSinceMark();
  // Ends the glowing look begun before the body; a visible part added later would otherwise glow
  // too.
  m.opaque();
  m.boxCollider(V(0.10f, 0.02f, 0.10f), V(0, 0.01f, 0));
}

void teddyBear(PrizeModel& m) {
  const uint32_t fur = 0x8B5A2B, tan = 0xD2A679;
  m.ellipsoid(V(0.14f, 0.15f, 0.11f), V(0, 0.075f, 0), fur);
  for (float s : {-1.0f, 1.0f}) {
    m.capsule(0.025f, 0.07f, V(s * 0.042f, 0.025f, 0.04f), fur, V(90, 0, 0));
    m.sphere(0.02f, V(s * 0.042f, 0.025f, 0.076f), tan, V(1, 1, 0.3f));
    m.capsule(0.02f, 0.07f, V(s * 0.072f, 0.09f, 0.015f), fur, V(0, 0, s * 30.0f));
    m.sphere(0.022f, V(s * 0.045f, 0.25f, 0), fur);
    m.sphere(0.006f, V(s * 0.02f, 0.215f, 0.052f), 0x111111);
    // The roll of 90 degrees times s turns both cone tips inwards, so they meet at x = 0, where
    // the small red sphere covers the join as a knot.
    m.cone(0.015f, 0.025f, V(s * 0.0125f, 0.14f, 0.05f), 0xC1121F, V(0, 0, s * 90.0f), V(1, 1, 0.4f));
  }
  m.sphere(0.06f, V(0, 0.2f, 0), fur);
  m.sphere(0.025f, V(0, 0.19f, 0.05f), tan);
  m.sphere(0.008f, V(0, 0.198f, 0.074f), 0x111111);
  m.sphere(0.006f, V(0, 0.14f, 0.053f), 0xC1121F);
  // Two simple shapes stand for the whole bear: a flat-bottomed box for the body, which lets it
  // stand, and a sphere matching the head. The ears have no collider.
  m.boxCollider(V(0.14f, 0.15f, 0.12f), V(0, 0.075f, 0));
  m.sphereCollider(0.06f, V(0, 0.2f, 0));
}

void heroFigure(PrizeModel& m) {
  const uint32_t card = 0xFFB703;
  // The carton is made of five thin panels, not one solid box, because the figure inside has to be
  // seen through the open front.
  m.box(V(0.12f, 0.25f, 0.004f), V(0, 0.125f, -0.033f), card);
  for (float x : {-0.058f, 0.058f}) m.box(V(0.004f, 0.25f, 0.07f), V(x, 0.125f, 0), card);
  m.box(V(0.12f, 0.004f, 0.07f), V(0, 0.002f, 0), card);
  m.box(V(0.12f, 0.004f, 0.07f), V(0, 0.248f, 0), card);
  m.box(V(0.12f, 0.035f, 0.072f), V(0, 0.23f, 0), 0xE63946);
  // The stand's underside is at 0.009 - 0.005 = 0.004, exactly the top of the bottom panel.
  m.cylinder(0.03f, 0.01f, V(0, 0.009f, 0), 0x111111);
  for (float s : {-1.0f, 1.0f}) {
    m.capsule(0.008f, 0.06f, V(s * 0.01f, 0.045f, 0), 0x1D3557);
    m.capsule(0.006f, 0.05f, V(s * 0.025f, 0.1f, 0), 0xE63946, V(0, 0, s * 12.0f));
  }
  m.box(V(0.035f, 0.05f, 0.02f), V(0, 0.1f, 0), 0xE63946);
  m.box(V(0.036f, 0.008f, 0.021f), V(0, 0.08f, 0), 0xFFD166);
  m.sphere(0.013f, V(0, 0.138f, 0), 0xF1C27D);
  m.box(V(0.04f, 0.07f, 0.004f), V(0, 0.095f, -0.013f), 0xC1121F, V(-6, 0, 0));
  // The glass look holds until opaque() is called, so only the window may come between. The window
  // is 0.112 wide, which just fills the space between the side panels, and its top tucks under the
  // red header.
  m.glass(0.3f);
  m.box(V(0.112f, 0.21f, 0.002f), V(0, 0.108f, 0.034f), 0xE8F4FF);
  m.opaque();
  m.boxCollider(V(0.12f, 0.25f, 0.07f), V(0, 0.125f, 0));
}

void boardGame(PrizeModel& m) {
  m.box(V(0.22f, 0.20f, 0.07f), V(0, 0.1f, 0), 0x264653);
  m.box(V(0.2f, 0.04f, 0.002f), V(0, 0.165f, 0.036f), 0xE9C46A);
  m.box(V(0.1f, 0.008f, 0.002f), V(0, 0.165f, 0.0372f), 0xE76F51);
  m.box(V(0.03f, 0.03f, 0.006f), V(-0.06f, 0.075f, 0.036f), 0xFFFFFF, V(0, 0, 12));
  // The pips lie 9 mm either side of the die's centre at (-0.06, 0.075). Their z stays 0 here,
  // since the loop adds 0.039, the die's front face, and leaves half of each sphere showing.
  // Moving the die means changing these too.
  const V pips[] = {
      {-0.069f, 0.084f, 0}, {-0.051f, 0.066f, 0}, {-0.06f, 0.075f, 0}, {-0.069f, 0.066f, 0}, {-0.051f, 0.084f, 0}};
  for (const V& p : pips) m.sphere(0.0028f, p + V(0, 0, 0.039f), 0x111111);
  const uint32_t pawns[] = {0xE63946, 0xFFD166, 0x2A9D5F};
  for (int k = 0; k < 3; ++k) {
    const float x = 0.02f + 0.03f * float(k);
    m.cone(0.009f, 0.028f, V(x, 0.06f, 0.036f), pawns[k], V(0), V(1, 1, 0.3f));
    // The head starts at 0.0715, below the cone's tip at 0.074, so the two join without a gap.
    m.sphere(0.0065f, V(x, 0.078f, 0.036f), pawns[k], V(1, 1, 0.5f));
  }
  m.boxCollider(V(0.22f, 0.20f, 0.07f), V(0, 0.1f, 0));
}

void giantBunny(PrizeModel& m) {
  const uint32_t fur = 0xFFF5F7, pink = 0xF7A1C4;
  m.ellipsoid(V(0.20f, 0.19f, 0.16f), V(0, 0.095f, 0), fur);
  for (float s : {-1.0f, 1.0f}) {
    m.capsule(0.035f, 0.08f, V(s * 0.055f, 0.035f, 0.06f), fur, V(90, 0, 0));
    m.sphere(0.025f, V(s * 0.055f, 0.035f, 0.1f), pink, V(1, 1, 0.3f));
    m.capsule(0.025f, 0.08f, V(s * 0.095f, 0.12f, 0.03f), fur, V(0, 0, s * 25.0f));
    // Here the roll has the opposite sign to the arms': the ears lean outwards at the top, while
    // the arms lean inwards at the shoulder.
    m.capsule(0.02f, 0.11f, V(s * 0.03f, 0.295f, 0), fur, V(0, 0, s * -10.0f));
    m.ellipsoid(V(0.018f, 0.08f, 0.006f), V(s * 0.031f, 0.297f, 0.016f), pink, V(0, 0, s * -10.0f));
    m.sphere(0.009f, V(s * 0.028f, 0.26f, 0.065f), 0x111111);
  }
  m.sphere(0.075f, V(0, 0.245f, 0), fur);
  m.sphere(0.008f, V(0, 0.24f, 0.074f), pink);
  m.sphere(0.025f, V(0, 0.06f, -0.085f), fur);
  // The collar hides the seam where the head, whose lowest point is 0.17, sinks into the body,
  // which ends at 0.19.
  m.torus(0.05f, 0.008f, V(0, 0.178f, 0.01f), pink);
  m.boxCollider(V(0.20f, 0.19f, 0.17f), V(0, 0.095f, 0));
  m.sphereCollider(0.075f, V(0, 0.245f, 0));
}

void gameConsole(PrizeModel& m) {
  m.box(V(0.20f, 0.26f, 0.08f), V(0, 0.13f, 0), 0xF8F9FA);
  for (float y : {0.025f, 0.235f}) m.box(V(0.202f, 0.03f, 0.082f), V(0, y, 0), 0xE63946);
  // The front is built up in layers: the case ends at z 0.04, this panel at 0.043, and the screen,
  // cross and buttons at 0.0445. Keep that order of depths or a layer disappears behind another.
  m.box(V(0.14f, 0.07f, 0.004f), V(0, 0.13f, 0.041f), 0x3A3D44);
  m.box(V(0.06f, 0.045f, 0.002f), V(0, 0.13f, 0.0435f), 0x90E0EF);
  // Two bars of one colour and depth form the cross, so their overlap in the middle cannot be
  // seen.
  m.box(V(0.018f, 0.006f, 0.002f), V(-0.048f, 0.13f, 0.0435f), 0x111111);
  m.box(V(0.006f, 0.018f, 0.002f), V(-0.048f, 0.13f, 0.0435f), 0x111111);
  m.cylinder(0.005f, 0.002f, V(0.045f, 0.136f, 0.0435f), 0xE63946, V(90, 0, 0));
  m.cylinder(0.005f, 0.002f, V(0.056f, 0.124f, 0.0435f), 0x118AB2, V(90, 0, 0));
  m.boxCollider(V(0.20f, 0.26f, 0.08f), V(0, 0.13f, 0));
}

void goldTrophy(PrizeModel& m) {
  const uint32_t gold = 0xE3B53A;
  m.box(V(0.12f, 0.05f, 0.12f), V(0, 0.025f, 0), 0x1B1B1B);
  m.box(V(0.06f, 0.02f, 0.003f), V(0, 0.025f, 0.0615f), gold);
  // From here the gold parts stack end to end: foot 0.05 to 0.065, stem to 0.125, cone to 0.185,
  // bowl to 0.255. Changing one height means shifting what stands above it.
  m.cylinder(0.035f, 0.015f, V(0, 0.0575f, 0), gold);
  m.cylinder(0.012f, 0.06f, V(0, 0.095f, 0), gold);
  m.sphere(0.02f, V(0, 0.11f, 0), gold);
  for (float s : {-1.0f, 1.0f}) m.torus(0.025f, 0.006f, V(s * 0.07f, 0.215f, 0), gold, V(90, 0, 0));
  m.torus(0.06f, 0.004f, V(0, 0.255f, 0), 0xF2CC5B);
  // The handles and rim come before the mark so that the hull wraps just the cone and bowl.
  // Included, the handles would widen it to a shape far bigger than the cup.
  m.mark();
  m.cone(0.06f, 0.06f, V(0, 0.155f, 0), gold, V(180, 0, 0));
  m.cylinder(0.06f, 0.07f, V(0, 0.22f, 0), gold);
  m.hullColliderSinceMark();
  m.boxCollider(V(0.12f, 0.05f, 0.12f), V(0, 0.025f, 0));
  // Longer than the visible stem: it runs from 0.05 to 0.14, reaching into the hull that begins at
  // 0.125, so base and cup are joined without a gap.
  m.cylinderCollider(0.012f, 0.09f, V(0, 0.095f, 0));
}

}  // namespace

// Appends in rising order of weight. The numbers 16 to 23 hold only if the sixteen lighter prizes
// are already in the list.
void addHeavyPrizes(std::vector<PrizeSpec>& out) {
  out.push_back({"SnackAssortment", 0.84f, 0xF4A261, snackAssortment});
  out.push_back({"PaperLantern", 0.90f, 0xD62828, paperLantern});
  out.push_back({"TeddyBear", 0.96f, 0x8B5A2B, teddyBear});
  out.push_back({"HeroFigure", 1.04f, 0xFFB703, heroFigure});
  out.push_back({"BoardGame", 1.20f, 0x264653, boardGame});
  out.push_back({"GiantBunnyPlush", 1.40f, 0xFFF5F7, giantBunny});
  out.push_back({"GameConsole", 1.70f, 0xF8F9FA, gameConsole});
  out.push_back({"GoldTrophy", 2.00f, 0xE3B53A, goldTrophy});
}

}  // namespace shelf::booth
