#pragma once
// Small helpers for authoring the booth's 3D objects: solids with a mesh and a material,
// static colliders, and the palette of the stall.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace shelf {
class GameObject;
class Scene;
}  // namespace shelf

namespace shelf::booth {

/// An object at local `pos` under `parent` drawing `mesh` with `material`.
GameObject& solid(Scene& scene, std::string name, MeshPtr mesh, const Material& material, const Vec3& pos,
                  GameObject* parent = nullptr);
/// The same, turned by Euler angles in degrees.
GameObject& solid(Scene& scene, std::string name, MeshPtr mesh, const Material& material, const Vec3& pos,
                  const Vec3& euler, GameObject* parent = nullptr);
/// A box drawn and collided (static), `size` full edges, centred at local `pos`.
GameObject& solidBox(Scene& scene, std::string name, const Vec3& size, const Material& material, const Vec3& pos,
                     GameObject* parent = nullptr);
/// An invisible static box collider (walls that keep prizes in the stall).
GameObject& wallCollider(Scene& scene, std::string name, const Vec3& size, const Vec3& pos,
                         GameObject* parent = nullptr);

/// Plain lit colour from 0xRRGGBB.
Material paint(uint32_t rgb);
/// Lit colour with its own glow added (lanterns, bulbs).
Material glow(uint32_t rgb, uint32_t glowRgb, float glowStrength = 1.0f);
/// `m` lit per vertex (Material::lightPerVertex): for what is big against its distance to
/// the lanterns, on a mesh cut as fine as kLightMeshStep, or what holds a lantern inside.
Material perVertex(Material m);
/// Colour that ignores the lights (the night sky, far silhouettes).
Material unlitPaint(uint32_t rgb, float alpha = 1.0f);

/// A box with planks: `size` split along X into boards of alternating shade.
MeshPtr plankedBox(const Vec3& size, int planks, const Color& light, const Color& dark);
/// A cloth hanging in vertical pleats: `width` x `height`, `pleats` folds, `depth` deep,
/// origin at the top of its left edge when `fromLeft`, else at the top of its right edge.
MeshPtr pleatedCloth(float width, float height, int pleats, float depth, bool fromLeft);
/// The same cloth for what is seen from the front (-Z) only and whose top and bottom are
/// hidden: the front half of each fold, no caps, cut into rows no taller than `maxRow` for
/// light per vertex.
MeshPtr pleatedCurtain(float width, float height, int pleats, float depth, bool fromLeft, float maxRow);

// Longest triangle edge of the big surfaces lit per vertex (metres, Material::lightPerVertex):
// the lanterns hang half a metre and more away, so their light changes little over that...
inline constexpr float kLightMeshStep = 0.45f;
// ...and less still on what stands far from every lantern.
inline constexpr float kFarLightMeshStep = 1.2f;

}  // namespace shelf::booth
