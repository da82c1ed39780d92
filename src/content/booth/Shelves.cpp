// The shelves and what belongs to them: four wooden boards with five slots each, the floor
// that catches the prizes knocked off, and the red stage curtain drawn across for a refill.
#include <fmt/format.h>

#include "content/booth/BoothLayout.h"
#include "content/booth/BoothParts.h"
#include "content/booth/Kit3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"

namespace shelf::booth {
namespace {

using namespace layout;
using meshes::MeshPart;
using meshes::placement;

// Felt-lined wood: it holds a struck prize's foot, so a strike low on a prize shoves it a
// little and a strike high on it tips it over.
constexpr PhysicsMaterial kBoardSurface{0.8f, 0.05f};

void boards(Scene& scene, GameObject& shelf, BoothParts& parts) {
  const float width = kShelfHalfWidth * 2;
  const float zCentre = kBoardFrontZ + kBoardDepth * 0.5f;
  // Boards, edges and posts run the stall's width and height under the lanterns: cut fine,
  // they are lit per vertex as the walls are.
  auto woodPerVertex = [](uint32_t rgb) { return perVertex(paint(rgb)); };
  auto board = meshes::subdivided(
      plankedBox(Vec3(width, kBoardThickness, kBoardDepth), 1, hexColor(0xC08A55), hexColor(0xC08A55)), kLightMeshStep);
  auto lip = meshes::subdivided(meshes::box(Vec3(width + 0.02f, 0.045f, 0.025f)), kLightMeshStep);
  const float postH = kBoardTops[kBoards - 1] + 0.4f - kFloorTopY;
  auto post = meshes::subdivided(meshes::box(Vec3(0.1f, postH, kBoardDepth)), kLightMeshStep);
  for (float x : {-kShelfHalfWidth - 0.05f, kShelfHalfWidth + 0.05f})
    solid(scene, "shelfPost", post, woodPerVertex(0x6E4626), Vec3(x, kFloorTopY + postH * 0.5f, zCentre), &shelf)
        .addComponent<BoxCollider>(Vec3(0.1f, postH, kBoardDepth));
  int n = 0;
  for (int b = 0; b < kBoards; ++b) {
    const float top = kBoardTops[b];
    GameObject& o = solid(scene, fmt::format("shelfBoard{}", b), board, woodPerVertex(0xFFFFFF),
                          Vec3(0, top - kBoardThickness * 0.5f, zCentre), &shelf);
    auto& c = o.addComponent<BoxCollider>(Vec3(width, kBoardThickness, kBoardDepth));
    c.setMaterial(kBoardSurface);
    // A red lacquered edge along the front, below the top face so it stops nothing.
    solid(scene, "boardEdge", lip, woodPerVertex(0xA3161E), Vec3(0, -0.012f, -kBoardDepth * 0.5f - 0.012f), &o);
    // Brackets under the board at both ends and in the middle.
    for (float x : {-kShelfHalfWidth + 0.2f, kShelfHalfWidth - 0.2f})
      solid(scene, "bracket", meshes::box(Vec3(0.04f, 0.08f, kBoardDepth * 0.8f)), paint(0x5C3A20),
            Vec3(x, -kBoardThickness * 0.5f - 0.04f, 0.02f), &o);

    for (int s = 0; s < kSlotsPerBoard; ++s, ++n) {
      const float x = (float(s) - float(kSlotsPerBoard - 1) * 0.5f) * kSlotSpacing;
      GameObject& slot = scene.createObject(fmt::format("spawnPoints{}", n), &shelf);
      slot.transform().setLocalPosition(Vec3(x, top + 0.004f, kBoardFrontZ + kSlotInset));
      auto& volume = slot.addComponent<BoxCollider>(kSlotVolume, Vec3(0, kSlotVolume.y * 0.5f + 0.01f, 0));
      volume.setIsTrigger(true);
      parts.gameManager->spawnPoints.push_back(&slot);
    }
  }
}

// The floor under and in front of the shelves: a prize that touches it is won.
void catchFloor(Scene& scene, GameObject& shelf, BoothParts& parts) {
  const float depth = kBackZ - kFrontZ + 0.6f;
  const float thick = 0.3f;
  GameObject& floor = scene.createObject("floor", &shelf);
  floor.transform().setLocalPosition(Vec3(0, kFloorTopY - thick * 0.5f, kFrontZ - 0.6f + depth * 0.5f));
  auto& c = floor.addComponent<BoxCollider>(Vec3(kStallHalfWidth * 2, thick, depth));
  c.setMaterial(PhysicsMaterial{0.8f, 0.1f});
  // Red felt on a wooden base.
  solid(scene, "felt", meshes::box(Vec3(kStallHalfWidth * 2 - 0.1f, thick, depth)), paint(0x7A1420), Vec3(0), &floor);
  parts.floor = &floor;
}

// The stage curtain: two pleated halves drawn in from the sides (close 0.9 s, open 0.8 s).
void curtain(Scene& scene, GameObject& shelf, BoothParts& parts) {
  const float height = kRoofY - kFloorTopY - 0.05f;
  const float half = kStallHalfWidth - 0.05f;
  GameObject& cloth = scene.createObject("clothObject", &shelf);
  cloth.transform().setLocalPosition(Vec3(0, kRoofY - 0.08f, kBoardFrontZ - 0.45f));
  // Drawn in, it covers the stall: lit per vertex, as the walls are. Seen from the front only,
  // its top under the pelmet and its foot on the felt: the folds' front halves are all it needs.
  const Material red = perVertex(paint(0xB3121E));
  GameObject& left = solid(scene, "clothLeft", pleatedCurtain(half + 0.06f, height, 10, 0.08f, true, kLightMeshStep),
                           red, Vec3(-half, 0, 0), &cloth);
  GameObject& right = solid(scene, "clothRight", pleatedCurtain(half + 0.06f, height, 10, 0.08f, false, kLightMeshStep),
                            red, Vec3(half, 0, 0), &cloth);
  // A pelmet with a gold rod stays at the top while the curtain is out.
  solid(scene, "clothPelmet", pleatedCloth(half * 2, 0.26f, 22, 0.1f, true), paint(0x8E0E18), Vec3(-half, 0.02f, -0.1f),
        &cloth);
  solid(scene, "clothRod", meshes::cylinder(0.03f, half * 2 + 0.2f), paint(0xC9A227), Vec3(0, 0.02f, -0.02f),
        Vec3(0, 0, 90), &cloth);

  // A moving caster would redraw the whole shadow map every frame of the respawn.
  for (MeshRenderer* r : cloth.getComponentsInChildren<MeshRenderer>(true)) r->setCastShadows(false);
  // Each half is a sheet of overlapping folds facing the player: what it covers of the
  // shelves and prizes, wholly, is not drawn while the curtain is in (the refill included).
  left.getComponent<MeshRenderer>()->setOccluder(true);
  right.getComponent<MeshRenderer>()->setOccluder(true);

  auto& anim = cloth.addComponent<Animator>();
  const Vec4 open(0.06f, 1.0f, 1.0f, 0.0f), closed(1.0f, 1.0f, 1.0f, 0.0f);
  auto pose = [&](const Vec4& s) {
    AnimClip c;
    c.track(&left, AnimProperty::Scale, {{0.0f, s}});
    c.track(&right, AnimProperty::Scale, {{0.0f, s}});
    return c;
  };
  auto move = [&](const Vec4& from, const Vec4& to, float seconds) {
    AnimClip c;
    c.tween(&left, AnimProperty::Scale, from, to, seconds, Ease::EaseInOut);
    c.tween(&right, AnimProperty::Scale, from, to, seconds, Ease::EaseInOut);
    return c;
  };
  anim.declareBool("IsCloseCloth", false);
  const int opened = anim.addState("Opened", pose(open));
  const int closing = anim.addState("Close", move(open, closed, 0.9f));
  const int opening = anim.addState("Open", move(closed, open, 0.8f));
  anim.addBoolTransition(opened, closing, "IsCloseCloth", true);
  anim.addBoolTransition(opening, closing, "IsCloseCloth", true);
  anim.addBoolTransition(closing, opening, "IsCloseCloth", false);
  parts.gameManager->clothObject = &cloth;
  parts.gameManager->clothAnimator = &anim;
}

}  // namespace

void buildShelves(Scene& scene, BoothParts& parts) {
  GameObject& shelf = scene.createObject("Shelves");
  boards(scene, shelf, parts);
  catchFloor(scene, shelf, parts);
  curtain(scene, shelf, parts);
}

}  // namespace shelf::booth
