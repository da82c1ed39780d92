// The stall itself: a wooden frame under a striped awning, paper lanterns along the front,
// red-and-white festival curtains at the sides, a felt back wall, and the night around it.
#include <cmath>

#include "content/booth/BoothLayout.h"
#include "content/booth/BoothParts.h"
#include "content/booth/Kit3D.h"
#include "content/booth/SignBoard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace shelf::booth {
namespace {

using namespace layout;
using meshes::MeshPart;
using meshes::placement;

constexpr uint32_t kWood = 0x8A5A32;
constexpr uint32_t kWoodDark = 0x5C3A20;
constexpr uint32_t kRed = 0xC8102E;
constexpr uint32_t kWhite = 0xF4EFE6;

void lights(Scene& scene, GameObject& root) {
  // A warm work light hung above the front of the stall: the prizes' shadows fall on the
  // boards and the back wall.
  GameObject& sun = scene.createObject("Stall Light", &root);
  sun.transform().setLocalEulerAngles(Vec3(38.0f, 12.0f, 0.0f));
  auto& light = sun.addComponent<Light>(Light::Type::Directional);
  light.setColor(hexColor(0xFFE2B8));
  light.setIntensity(0.85f);
  light.setShadowStrength(0.65f);
  light.setShadowDistance(14.0f);
  GameObject& night = scene.createObject("Night Light", &root);
  auto& ambient = night.addComponent<Light>(Light::Type::Ambient);
  ambient.setColor(hexColor(0x7C86C8));
  ambient.setIntensity(0.32f);
}

// Paper lanterns: red shades with black caps, each a warm point light.
void lanterns(Scene& scene, GameObject& root) {
  // Each also as it is drawn seen small (the standby view in a small window): fewer segments
  // round, the same shape within a pixel there.
  const auto shadeOf = [](int segments, int rings, int ribSegments, int ribSides) {
    std::vector<MeshPart> shade;
    shade.push_back({meshes::sphere(0.5f, segments, rings),
                     placement(Vec3(0), quatIdentity(), Vec3(0.3f, 0.38f, 0.3f)), hexColor(0xFFFFFF)});
    for (int i = -2; i <= 2; ++i)
      shade.push_back({meshes::torus(0.143f - 0.01f * float(i * i), 0.005f, ribSegments, ribSides),
                       placement(Vec3(0, 0.058f * float(i), 0)), hexColor(0x8A1010)});
    return meshes::merge(shade);
  };
  const auto capsOf = [](int segments) {
    std::vector<MeshPart> caps;
    auto cap = meshes::cylinder(0.075f, 0.04f, segments);
    caps.push_back({cap, placement(Vec3(0, 0.195f, 0)), hexColor(0x1B1B1B)});
    caps.push_back({cap, placement(Vec3(0, -0.195f, 0)), hexColor(0x1B1B1B)});
    caps.push_back({meshes::cylinder(0.005f, 0.3f, 6), placement(Vec3(0, 0.36f, 0)), hexColor(0x1B1B1B)});
    caps.push_back({meshes::cylinder(0.008f, 0.12f, 6), placement(Vec3(0, -0.27f, 0)), hexColor(0xE0B040)});
    return meshes::merge(caps);
  };
  auto shadeMesh = shadeOf(12, 8, 12, 4), farShade = shadeOf(8, 6, 8, 3);
  auto capMesh = capsOf(14), farCaps = capsOf(8);
  // From the standby view at 1280x720 a lantern's box spans about 90 pixels; at half that size
  // the far meshes look the same.
  constexpr float kLanternFarPixels = 60.0f;

  // Clear of the middle, where the sign and the top shelf are seen from the standby view.
  const float xs[] = {-1.4f, -0.72f, 0.72f, 1.4f, -1.0f, 1.0f};
  for (int i = 0; i < 6; ++i) {
    const bool inner = i >= 4;  // two more hung further back, higher, behind the shelves
    const float sway = (i % 2) ? 0.04f : -0.02f;
    const Vec3 at =
        inner ? Vec3(xs[i], kRoofY - 0.35f, kBackZ - 0.3f) : Vec3(xs[i], kRoofY - 0.55f + sway, kFrontZ - 0.35f);
    // Its own light shines on the inside of the shade only; the others arrive from afar.
    GameObject& l = solid(scene, "lantern", shadeMesh, perVertex(glow(0xD62828, 0xFF6A2A, 0.75f)), at, &root);
    l.getComponent<MeshRenderer>()->setFarMesh(farShade, kLanternFarPixels);
    solid(scene, "lanternCaps", capMesh, perVertex(paint(0xFFFFFF)), Vec3(0), &l)
        .getComponent<MeshRenderer>()
        ->setFarMesh(farCaps, kLanternFarPixels);
    // Each light costs every pixel of the frame: the four nearest the shelves shine, the
    // outer two only glow.
    if (i == 0 || i == 3) continue;
    auto& pl = l.addComponent<Light>(Light::Type::Point);
    pl.setColor(hexColor(0xFFA05A));
    pl.setRange(inner ? 4.5f : 5.5f);
    pl.setIntensity(inner ? 0.95f : 0.75f);
  }
  // Two bulbs high inside: a warm glint over the top shelf.
  for (float x : {-1.1f, 1.1f})
    solid(scene, "insideLamp", meshes::sphere(0.06f, 12, 8), perVertex(glow(0xFFF3D0, 0xFFE0A0, 1.0f)),
          Vec3(x, kRoofY - 0.12f, kBackZ - 0.1f), &root);
}

// Red and white stripes of cloth (kōhaku maku) between two points along X, facing +Z: only
// one face, as only the inside of the stall is ever seen (a box per stripe, edges and back
// included, cost a software rasteriser a quarter of the frame).
MeshPtr stripedCloth(float width, float height, float stripe) {
  std::vector<MeshPart> parts;
  const int n = int(std::round(width / stripe));
  const float w = width / float(n);
  auto strip = meshes::plane(w, height);
  for (int i = 0; i < n; ++i)
    parts.push_back(
        {strip, placement(Vec3(-width * 0.5f + w * (float(i) + 0.5f), 0, 0), angleAxis(90, Vec3(1, 0, 0))),
         hexColor(i % 2 ? kWhite : kRed)});
  return meshes::merge(parts);
}

void frame(Scene& scene, GameObject& root) {
  // The frame stands under the lanterns, close enough to each to take its light per pixel;
  // cut fine, it takes it per vertex as the walls do.
  const Material wood = perVertex(paint(kWood));
  const Material woodDark = perVertex(paint(kWoodDark));
  const float postH = kRoofY - kGroundY + 0.15f;
  auto post = meshes::subdivided(meshes::box(Vec3(0.16f, postH, 0.16f)), kLightMeshStep);
  for (float x : {-kStallHalfWidth, kStallHalfWidth})
    for (float z : {kFrontZ, kBackZ + 0.1f})
      solid(scene, "post", post, wood, Vec3(x, kGroundY + postH * 0.5f, z), &root);
  // Beams along the top.
  solid(scene, "frontBeam",
        meshes::subdivided(meshes::box(Vec3(kStallHalfWidth * 2 + 0.2f, 0.22f, 0.18f)), kLightMeshStep), woodDark,
        Vec3(0, kRoofY - 0.05f, kFrontZ), &root);
  solid(
      scene, "roof",
      meshes::subdivided(meshes::box(Vec3(kStallHalfWidth * 2 + 0.2f, 0.08f, kBackZ - kFrontZ + 0.3f)), kLightMeshStep),
      perVertex(paint(0x2A1A14)), Vec3(0, kRoofY + 0.06f, (kFrontZ + kBackZ) * 0.5f), &root);

  // The counter the player leans on.
  const float counterH = kCounterTopY - kGroundY;
  solid(scene, "counterFront",
        plankedBox(Vec3(kStallHalfWidth * 2, counterH - 0.06f, 0.5f), 7, hexColor(0x9C6B3E), hexColor(0x6E4626)),
        paint(0xFFFFFF), Vec3(0, kGroundY + (counterH - 0.06f) * 0.5f, kCounterFrontZ + 0.3f), &root);
  solidBox(scene, "counterTop", Vec3(kStallHalfWidth * 2 + 0.3f, 0.07f, 0.72f), paint(0xB07A45),
           Vec3(0, kCounterTopY - 0.035f, kCounterFrontZ + 0.3f), &root);
  // A red felt strip along the counter's edge and a tray of corks on it.
  solid(scene, "counterFelt", meshes::box(Vec3(kStallHalfWidth * 2 + 0.3f, 0.012f, 0.3f)), paint(0x9E1B1B),
        Vec3(0, kCounterTopY + 0.006f, kCounterFrontZ + 0.18f), &root);
  std::vector<MeshPart> corks;
  auto cork = meshes::cylinder(0.018f, 0.03f, 10);
  for (int i = 0; i < 14; ++i)
    corks.push_back({cork, placement(Vec3(-0.2f + 0.03f * float(i % 7), 0.015f, 0.03f * float(i / 7))),
                     hexColor(i % 3 ? 0xC89B6A : 0xB8885A)});
  corks.push_back({meshes::box(Vec3(0.26f, 0.01f, 0.1f)), placement(Vec3(-0.11f, 0.0f, 0.015f)), hexColor(0x3A2A1E)});
  solid(scene, "corkTray", meshes::merge(corks), paint(0xFFFFFF),
        Vec3(-1.2f, kCounterTopY + 0.012f, kCounterFrontZ + 0.2f), &root);

  // Side curtains and the back wall, each facing into the stall.
  // The biggest surfaces of the frame take the lanterns per vertex, on a fine mesh: the same
  // pools of light for a fraction of the per-pixel price.
  const float wallH = kRoofY - kFloorTopY;
  const Material cloth = perVertex(paint(0xFFFFFF)), wall = perVertex(paint(0x5E1420));
  auto side = meshes::subdivided(stripedCloth(kBackZ - kFrontZ, wallH, 0.34f), kLightMeshStep);
  for (float x : {-kStallHalfWidth + 0.05f, kStallHalfWidth - 0.05f})
    solid(scene, "sideCurtain", side, cloth, Vec3(x, kFloorTopY + wallH * 0.5f, (kFrontZ + kBackZ) * 0.5f),
          Vec3(0, x < 0 ? 90 : -90, 0), &root);
  solid(scene, "backWall", meshes::subdivided(meshes::plane(kStallHalfWidth * 2, wallH), kLightMeshStep), wall,
        Vec3(0, kFloorTopY + wallH * 0.5f, kBackZ), Vec3(-90, 0, 0), &root);
  // A gold border frames the shelves against the back wall.
  for (float y : {kFloorTopY + 0.22f, kRoofY - 0.5f})
    solid(scene, "wallTrim",
          meshes::subdivided(meshes::box(Vec3(kStallHalfWidth * 2 - 0.1f, 0.05f, 0.02f)), kLightMeshStep),
          perVertex(paint(0xC9A227)), Vec3(0, y, kBackZ - 0.01f), &root);

  // Walls that keep every prize inside the stall (invisible; the cloth shows where they are).
  wallCollider(scene, "backWallCollider", Vec3(kStallHalfWidth * 2, wallH + 1, 0.4f),
               Vec3(0, kFloorTopY + wallH * 0.5f, kBackZ + 0.2f), &root);
  for (float x : {-kStallHalfWidth - 0.1f, kStallHalfWidth + 0.1f})
    wallCollider(scene, "sideWallCollider", Vec3(0.3f, wallH + 1, kBackZ - kCounterFrontZ + 0.5f),
                 Vec3(x, kFloorTopY + wallH * 0.5f, (kCounterFrontZ + kBackZ) * 0.5f), &root);
  wallCollider(scene, "counterCollider", Vec3(kStallHalfWidth * 2, counterH, 0.6f),
               Vec3(0, kGroundY + counterH * 0.5f, kCounterFrontZ + 0.3f), &root);
}

// The striped awning over the front, with a scalloped valance.
void awning(Scene& scene, GameObject& root) {
  const float width = kStallHalfWidth * 2 + 0.6f;
  const float depth = 1.45f;
  const int n = 17;
  const float w = width / float(n);
  std::vector<MeshPart> parts;
  auto strip = meshes::box(Vec3(w, 0.04f, depth));
  auto scallop = meshes::cylinder(w * 0.5f, 0.02f, 14);
  for (int i = 0; i < n; ++i) {
    const float x = -width * 0.5f + w * (float(i) + 0.5f);
    const Color c = hexColor(i % 2 ? kWhite : kRed);
    parts.push_back({strip, placement(Vec3(x, 0, 0)), c});
    parts.push_back({meshes::box(Vec3(w, 0.18f, 0.02f)), placement(Vec3(x, -0.09f, -depth * 0.5f)), c});
    parts.push_back({scallop, placement(Vec3(x, -0.18f, -depth * 0.5f), angleAxis(90, Vec3(1, 0, 0))), c});
  }
  // Lit per vertex like the walls: the lanterns hang below it, so only its underside catches
  // their light, and a fine mesh carries that as well as every pixel would.
  const Material cloth = perVertex(paint(0xFFFFFF));
  GameObject& a = solid(scene, "awning", meshes::subdivided(meshes::merge(parts), kLightMeshStep), cloth,
                        Vec3(0, kRoofY + 0.05f, kFrontZ - depth * 0.5f + 0.1f), Vec3(-14, 0, 0), &root);
  a.getComponent<MeshRenderer>()->setCastShadows(false);
}

// Neighbouring stalls and strings of bulbs in the dark: the festival goes on around us.
// Out here only the lanterns' last glow arrives and no prize's shadow falls: light per vertex,
// on meshes just fine enough for that glow (the ground, seen only beside the counter, takes
// none), and no shadow lookups.
void festival(Scene& scene, GameObject& root) {
  auto dark = [](uint32_t rgb) { return perVertex(paint(rgb)); };
  auto noShadows = [](GameObject& o) {
    for (MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>(true)) r->setReceiveShadows(false);
  };
  noShadows(solid(scene, "ground", meshes::plane(80.0f, 80.0f), dark(0x3B3128), Vec3(0, kGroundY, 20), &root));
  const uint32_t awnings[] = {0x2A6FDB, 0xE9A23B, 0x2A9D8F, 0xD1495B};
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 2; ++k) {
      const float x = float(side) * (5.4f + 5.6f * float(k));
      const float z = 10.5f + 1.5f * float(k);
      GameObject& stall = scene.createObject("neighbourStall", &root);
      stall.transform().setLocalPosition(Vec3(x, kGroundY, z));
      stall.transform().setLocalEulerAngles(Vec3(0, float(-side) * 12.0f, 0));
      solid(scene, "body", meshes::subdivided(meshes::box(Vec3(4.2f, 3.4f, 3.0f)), kFarLightMeshStep), dark(0x2B2230),
            Vec3(0, 1.7f, 0), &stall);
      solid(scene, "opening", meshes::box(Vec3(3.4f, 1.6f, 0.05f)), glow(0x3A2A1A, 0xFFB060, 0.55f),
            Vec3(0, 2.0f, -1.5f), &stall);
      solid(scene, "roofCloth", meshes::subdivided(meshes::box(Vec3(4.6f, 0.5f, 0.9f)), kFarLightMeshStep),
            perVertex(glow(awnings[(k + (side > 0 ? 2 : 0)) % 4], awnings[(k + (side > 0 ? 2 : 0)) % 4], 0.35f)),
            Vec3(0, 3.35f, -1.7f), Vec3(-18, 0, 0), &stall);
      noShadows(stall);
    }
  // Bulbs on wires across the lane, sagging between the stalls.
  std::vector<MeshPart> bulbs;
  // Dots a few pixels across from the standby view: twenty faces are as round there as the 36
  // of a UV sphere; a tenth larger, as its outline lies a little inside its corners, the dots
  // keep their size.
  auto bulb = meshes::icosahedron(0.066f);
  const uint32_t tints[] = {0xFFD27A, 0xFF8A5C, 0xFFF1C2, 0x9FD3FF};
  for (int line = 0; line < 2; ++line) {
    const float z = 9.0f + 3.2f * float(line);
    for (int i = 0; i <= 40; ++i) {
      const float t = float(i) / 40.0f;
      const float x = -16.0f + 32.0f * t;
      const float sag = 0.9f * std::sin(t * 3.14159f * 4.0f) * std::sin(t * 3.14159f * 4.0f);
      if (std::fabs(x) < kStallHalfWidth + 0.4f && line == 0) continue;  // our own awning is here
      bulbs.push_back({bulb, placement(Vec3(x, 8.6f - sag + float(line) * 0.4f, z)), hexColor(tints[i % 4])});
    }
  }
  GameObject& lights = solid(scene, "festivalBulbs", meshes::merge(bulbs), unlitPaint(0xFFFFFF), Vec3(0), &root);
  lights.getComponent<MeshRenderer>()->setCastShadows(false);
}

}  // namespace

void buildStall(Scene& scene) {
  GameObject& root = scene.createObject("Stall");
  lights(scene, root);
  frame(scene, root);
  awning(scene, root);
  lanterns(scene, root);
  festival(scene, root);
  // The name of the stall on the back wall, above the top shelf.
  buildSignBoard(scene, root, Vec3(0, kRoofY - 0.28f, kBackZ - 0.06f), 1.5f);
  // The stall only receives shadows; the shelves and the prizes cast them, so the shadow map
  // spends its texels (and the frame its time) on what the player looks at.
  for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>(true)) r->setCastShadows(false);
}

}  // namespace shelf::booth
