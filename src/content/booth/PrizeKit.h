#pragma once
// How a prize is described: its look as primitive parts in sRGB colours, its colliders, its
// mass and its name key. A description is turned into meshes once; every clone of the
// template shares them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Texture.h"

namespace shelf {
class GameObject;
}

namespace shelf::booth {

/// The look and the colliders of one prize, in metres, origin at the centre of its base,
/// front facing +Z.
class PrizeModel {
 public:
  enum class Layer { Opaque, Glass, Glow };
  struct ColliderSpec {
    enum class Shape { Box, Sphere, Cylinder, Hull } shape = Shape::Box;
    Vec3 size{0.0f};  ///< box edges; x = radius and y = height for spheres and cylinders
    Vec3 centre{0.0f};
    Vec3 euler{0.0f};  ///< degrees
    int axis = 1;      ///< cylinders
    std::vector<Vec3> points;
  };

  // Parts go to the current layer: opaque, see-through glass, or glowing in their colour.
  void opaque() { m_layer = Layer::Opaque; }
  void glass(float alpha) {
    m_layer = Layer::Glass;
    m_glassAlpha = alpha;
  }
  void glowing() { m_layer = Layer::Glow; }

  void box(const Vec3& size, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0));
  /// A sphere of radius r, optionally squashed per axis.
  void sphere(float r, const Vec3& pos, uint32_t rgb, const Vec3& squash = Vec3(1), const Vec3& euler = Vec3(0));
  /// An ellipsoid of full size `size` (a sphere scaled to it).
  void ellipsoid(const Vec3& size, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0));
  /// A cylinder along Y (turn it with euler), centred at pos.
  void cylinder(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0),
                const Vec3& squash = Vec3(1));
  /// A cone along Y, base at -h/2, apex at +h/2 (before turning).
  void cone(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0), const Vec3& squash = Vec3(1));
  void torus(float major, float tube, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0),
             const Vec3& squash = Vec3(1));
  void capsule(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler = Vec3(0));

  void boxCollider(const Vec3& size, const Vec3& centre, const Vec3& euler = Vec3(0));
  void sphereCollider(float r, const Vec3& centre);
  /// A cylinder collider along local `axis` (0 X, 1 Y, 2 Z).
  void cylinderCollider(float r, float h, const Vec3& centre, int axis = 1);
  /// A convex hull round the vertices of every part added since mark() (the nose of a rocket).
  void hullColliderSinceMark();
  void mark();

  const std::vector<meshes::MeshPart>& parts(Layer l) const { return m_parts[int(l)]; }
  /// The same parts a step plainer each (fewer segments round), for the prize seen small.
  const std::vector<meshes::MeshPart>& farParts(Layer l) const { return m_farParts[int(l)]; }
  const std::vector<ColliderSpec>& colliders() const { return m_colliders; }
  float glassAlpha() const { return m_glassAlpha; }

 private:
  void add(MeshPtr mesh, MeshPtr far, const Vec3& pos, const Vec3& euler, const Vec3& scale, uint32_t rgb);
  std::vector<meshes::MeshPart> m_parts[3];
  std::vector<meshes::MeshPart> m_farParts[3];
  std::vector<ColliderSpec> m_colliders;
  Layer m_layer = Layer::Opaque;
  float m_glassAlpha = 0.5f;
  size_t m_mark[3] = {0, 0, 0};
};

/// One prize kind as the docs list it.
struct PrizeSpec {
  const char* key;   ///< GOODSNAMEKEY: its row in the prize-name string table
  float mass;        ///< kilograms
  uint32_t mainRgb;  ///< its main colour (the picture's background when there is no GL)
  std::function<void(PrizeModel&)> model;
  /// Friction of its surfaces (Bullet multiplies it with the board's 0.8): the felt-lined
  /// boards hold most toys alike; rubber grips harder.
  float grip = 0.8f;
};

/// Meshes and picture shared by every clone of one prize template.
struct PrizeArt {
  MeshPtr opaque, glass, glow;
  MeshPtr farOpaque, farGlass, farGlow;  ///< the same a step plainer, drawn when seen small
  float glassAlpha = 0.5f;
  std::vector<PrizeModel::ColliderSpec> colliders;
  TexturePtr picture;
};

/// The meshes of a model, merged per layer.
std::shared_ptr<PrizeArt> makeArt(const PrizeModel& model);
/// Builds a prize below `root`: tag, body, colliders, meshes (no game components).
void buildPrizeBody(GameObject& root, const PrizeSpec& spec, const PrizeArt& art);

/// Every prize kind in prize-number order (the order of docs/prizes.md and the goods table).
std::vector<PrizeSpec> prizeSpecs();
/// The prizes in prize-number order, split over a few files.
void addLightPrizes(std::vector<PrizeSpec>& out);   // 0..7
void addMiddlePrizes(std::vector<PrizeSpec>& out);  // 8..15
void addHeavyPrizes(std::vector<PrizeSpec>& out);   // 16..23

}  // namespace shelf::booth
