#include "content/booth/GunModels.h"

#include <cmath>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "game/data/Weapon.h"

namespace shelf::booth {
namespace {

using meshes::MeshPart;
using meshes::placement;

// Parts along the gun's length (Z) and plain blocks, collected into one mesh.
struct GunParts {
  std::vector<MeshPart> parts;
  MeshPtr unitCylinder = meshes::cylinder(0.5f, 1.0f, 18);
  MeshPtr unitBox = meshes::roundedBox(Vec3(1.0f), 0.08f, 2);
  MeshPtr unitSphere = meshes::sphere(0.5f, 14, 10);

  /// A tube of radius `r` from z0 to z1 (both negative: behind the muzzle) at (x, y).
  void tube(float r, float z0, float z1, float x, float y, uint32_t rgb) {
    parts.push_back(
        {unitCylinder,
         placement(Vec3(x, y, (z0 + z1) * 0.5f), angleAxis(90, Vec3(1, 0, 0)), Vec3(2 * r, std::fabs(z1 - z0), 2 * r)),
         hexColor(rgb)});
  }
  /// A tube across the gun (along X), e.g. a drum magazine.
  void drum(float r, float width, const Vec3& c, uint32_t rgb) {
    parts.push_back(
        {unitCylinder, placement(c, angleAxis(90, Vec3(0, 0, 1)), Vec3(2 * r, width, 2 * r)), hexColor(rgb)});
  }
  void block(const Vec3& size, const Vec3& c, uint32_t rgb, float pitch = 0.0f) {
    parts.push_back({unitBox, placement(c, angleAxis(pitch, Vec3(1, 0, 0)), size), hexColor(rgb)});
  }
  void ball(float r, const Vec3& c, uint32_t rgb) {
    parts.push_back({unitSphere, placement(c, quatIdentity(), Vec3(2 * r)), hexColor(rgb)});
  }
  /// A trigger guard: a thin ring across the gun under the grip.
  void guard(const Vec3& c, uint32_t rgb) {
    parts.push_back({meshes::torus(0.018f, 0.0035f, 16, 6), placement(c, angleAxis(90, Vec3(0, 0, 1))), hexColor(rgb)});
  }
};

constexpr uint32_t kSteel = 0x3C4048;
constexpr uint32_t kBrass = 0xC9A227;
constexpr uint32_t kCork = 0xD2A56C;

// The classic cork rifle of the festival stall: a long barrel with the cork in its mouth.
MeshPtr corkRifle() {
  GunParts g;
  g.tube(0.011f, -0.46f, 0.0f, 0, 0, kSteel);
  g.tube(0.015f, -0.025f, -0.005f, 0, 0, kBrass);
  g.tube(0.0095f, -0.004f, 0.008f, 0, 0, kCork);
  g.block(Vec3(0.036f, 0.04f, 0.3f), Vec3(0, -0.028f, -0.3f), 0x9C5B2E);
  g.block(Vec3(0.042f, 0.055f, 0.13f), Vec3(0, -0.012f, -0.5f), kSteel);
  g.block(Vec3(0.04f, 0.085f, 0.3f), Vec3(0, -0.055f, -0.7f), 0x8A4E26, -9.0f);
  g.block(Vec3(0.03f, 0.07f, 0.035f), Vec3(0, -0.07f, -0.56f), 0x8A4E26, 18.0f);
  g.guard(Vec3(0, -0.05f, -0.52f), kBrass);
  g.ball(0.006f, Vec3(0, 0.014f, -0.03f), kBrass);  // front sight
  return meshes::merge(g.parts);
}

// Two barrels side by side on a red-brown stock with brass bands.
MeshPtr doubleShotgun() {
  GunParts g;
  for (float x : {-0.0135f, 0.0135f}) {
    g.tube(0.012f, -0.42f, 0.0f, x, 0, kSteel);
    g.tube(0.009f, -0.003f, 0.006f, x, 0, kCork);
  }
  for (float z : {-0.03f, -0.2f}) g.block(Vec3(0.06f, 0.03f, 0.018f), Vec3(0, -0.002f, z), kBrass);
  g.block(Vec3(0.05f, 0.04f, 0.26f), Vec3(0, -0.03f, -0.28f), 0x7A3B1E);
  g.block(Vec3(0.055f, 0.06f, 0.12f), Vec3(0, -0.015f, -0.48f), 0x5A5F69);
  g.block(Vec3(0.046f, 0.09f, 0.3f), Vec3(0, -0.058f, -0.68f), 0x6E2F16, -10.0f);
  g.guard(Vec3(0, -0.055f, -0.5f), kBrass);
  return meshes::merge(g.parts);
}

// A bright toy machine gun: a cooling shroud, a drum magazine and a front grip.
MeshPtr toyMachineGun() {
  GunParts g;
  g.tube(0.01f, -0.1f, 0.0f, 0, 0, kSteel);
  g.tube(0.0085f, -0.003f, 0.006f, 0, 0, kCork);
  g.tube(0.021f, -0.38f, -0.08f, 0, 0, 0x2B59C3);
  for (int i = 0; i < 5; ++i) g.tube(0.023f, -0.11f - 0.055f * i, -0.095f - 0.055f * i, 0, 0, 0xFFD166);
  g.block(Vec3(0.05f, 0.06f, 0.2f), Vec3(0, -0.022f, -0.47f), 0x1D3557);
  g.drum(0.05f, 0.04f, Vec3(0, -0.09f, -0.42f), 0xE63946);
  g.drum(0.018f, 0.045f, Vec3(0, -0.09f, -0.42f), 0xFFD166);
  g.block(Vec3(0.03f, 0.08f, 0.035f), Vec3(0, -0.06f, -0.25f), 0x1D3557, 12.0f);
  g.block(Vec3(0.05f, 0.08f, 0.24f), Vec3(0, -0.04f, -0.66f), 0xE63946, -8.0f);
  g.guard(Vec3(0, -0.055f, -0.54f), 0xFFD166);
  return meshes::merge(g.parts);
}

// Six barrels round a hub, gold and red: the prize of every upgrade.
MeshPtr gatling() {
  GunParts g;
  const float ring = 0.022f;
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 3.14159265f / 3.0f;
    const float x = ring * std::cos(a), y = ring * std::sin(a);
    g.tube(0.0075f, -0.36f, 0.0f, x, y, 0xB8BEC8);
    g.tube(0.0055f, -0.002f, 0.005f, x, y, kCork);
  }
  g.tube(0.008f, -0.4f, -0.01f, 0, 0, kSteel);
  for (float z : {-0.02f, -0.17f, -0.32f}) g.tube(0.034f, z - 0.012f, z, 0, 0, 0xD4AF37);
  g.block(Vec3(0.06f, 0.07f, 0.18f), Vec3(0, -0.03f, -0.47f), 0xC1121F);
  g.drum(0.04f, 0.04f, Vec3(0.05f, -0.05f, -0.45f), 0xD4AF37);
  g.block(Vec3(0.05f, 0.085f, 0.22f), Vec3(0, -0.05f, -0.64f), 0x8E0E18, -8.0f);
  g.guard(Vec3(0, -0.06f, -0.53f), 0xD4AF37);
  return meshes::merge(g.parts);
}

}  // namespace

MeshPtr gunMesh(int weapon) {
  switch (Weapon(weapon)) {
    case Weapon::ShotGun: return doubleShotgun();
    case Weapon::MachineGun: return toyMachineGun();
    case Weapon::ShotMachineGun: return gatling();
    case Weapon::NormalGun:
    default: return corkRifle();
  }
}

}  // namespace shelf::booth
