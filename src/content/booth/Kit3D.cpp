/*
 * Builds scene objects, materials and merged meshes for the stall. The object functions create an
 * object in the scene, place it in its parent's space and then add components; the longer forms
 * call the plain solid() and add a rotation or a collider to what it returns. The mesh functions
 * bake many tinted copies of one simple shape into a single mesh, so a planked board or a pleated
 * cloth can be drawn as one object.
 */
#include "content/booth/Kit3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace shelf::booth {

GameObject& solid(Scene& scene, std::string name, MeshPtr mesh, const Material& material, const Vec3& pos,
                  GameObject* parent) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.transform().setLocalPosition(pos);
  o.addComponent<MeshRenderer>(std::move(mesh), material);
  return o;
}

GameObject& solid(Scene& scene, std::string name, MeshPtr mesh, const Material& material, const Vec3& pos,
                  const Vec3& euler, GameObject* parent) {
  GameObject& o = solid(scene, std::move(name), std::move(mesh), material, pos, parent);
  o.transform().setLocalEulerAngles(euler);
  return o;
}

GameObject& solidBox(Scene& scene, std::string name, const Vec3& size, const Material& material, const Vec3& pos,
                     GameObject* parent) {
  GameObject& o = solid(scene, std::move(name), meshes::box(size), material, pos, parent);
  o.addComponent<BoxCollider>(size);
  return o;
}

GameObject& wallCollider(Scene& scene, std::string name, const Vec3& size, const Vec3& pos, GameObject* parent) {
  GameObject& o = scene.createObject(std::move(name), parent);
  o.transform().setLocalPosition(pos);
  o.addComponent<BoxCollider>(size);
  return o;
}

Material paint(uint32_t rgb) { return Material::color(hexColor(rgb)); }

Material glow(uint32_t rgb, uint32_t glowRgb, float glowStrength) {
  Color g = hexColor(glowRgb) * glowStrength;
  // The strength multiplies the whole colour, so alpha is put back to 1 and only the glow's
  // brightness varies.
  g.a = 1.0f;
  return Material::glowing(hexColor(rgb), g);
}

Material perVertex(Material m) {
  m.lightPerVertex = true;
  return m;
}

Material unlitPaint(uint32_t rgb, float alpha) {
  Material m = Material::color(hexColor(rgb, alpha));
  m.unlit = true;
  return m;
}

// Boards sit at the centres of equal slots: a size.x of 2 with 4 planks gives x = -0.75, -0.25,
// 0.25 and 0.75. The count divides the width, so it must be at least 1.
MeshPtr plankedBox(const Vec3& size, int planks, const Color& light, const Color& dark) {
  std::vector<meshes::MeshPart> parts;
  const float w = size.x / float(planks);
  // Filling 98.5% of the slot leaves a narrow gap between neighbours.
  auto plank = meshes::box(Vec3(w * 0.985f, size.y, size.z));
  for (int i = 0; i < planks; ++i) {
    const float x = -size.x * 0.5f + w * (float(i) + 0.5f);
    // Every board a slightly different tone, as real planks are.
    const float t = float((i * 7) % 5) / 4.0f;
    // t runs 0, 0.5, 1, 0.25, 0.75 and then repeats, with 0 giving the dark tone and 1 the light
    // one.
    parts.push_back({plank, meshes::placement(Vec3(x, 0, 0)), glm::mix(dark, light, t)});
  }
  return meshes::merge(parts);
}

namespace {

// `pleats` copies of `fold` (a unit cylinder or part of one) side by side, alternately shaded.
MeshPtr pleats(const MeshPtr& fold, float width, float height, int count, float depth, bool fromLeft) {
  std::vector<meshes::MeshPart> parts;
  const float w = width / float(count);
  for (int i = 0; i < count; ++i) {
    const float x = (w * (float(i) + 0.5f)) * (fromLeft ? 1.0f : -1.0f);
    const float shade = (i % 2) ? 0.82f : 1.0f;
    // Each fold is 1.15 slots wide, so neighbours overlap and leave no gap; dropping it by half
    // its height puts the top edge at y = 0.
    parts.push_back({fold,
                     meshes::placement(Vec3(x, -height * 0.5f, 0), quatIdentity(), Vec3(w * 1.15f, height, depth)),
                     Color(shade, shade, shade, 1.0f)});
  }
  return meshes::merge(parts);
}

}  // namespace

MeshPtr pleatedCloth(float width, float height, int pleats, float depth, bool fromLeft) {
  // The parameter hides the helper of the same name, hence the qualified call.
  return booth::pleats(meshes::cylinder(0.5f, 1.0f, 10), width, height, pleats, depth, fromLeft);
}

// A height of 2.1 with maxRow 0.45 gives 5 rows of 0.42; a zero maxRow counts as 0.001.
MeshPtr pleatedCurtain(float width, float height, int pleats, float depth, bool fromLeft, float maxRow) {
  // Half of pleatedCloth's ten-sided fold: the same corners on the side that shows.
  const int rows = std::max(1, int(std::ceil(height / std::max(maxRow, 1e-3f))));
  return booth::pleats(meshes::cylinderSide(0.5f, 1.0f, 5, rows, 180.0f, 360.0f), width, height, pleats, depth,
                       fromLeft);
}

}  // namespace shelf::booth
