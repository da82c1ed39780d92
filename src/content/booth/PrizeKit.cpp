#include "content/booth/PrizeKit.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Color.h"
#include "engine/render/MeshRenderer.h"

namespace shelf::booth {
namespace {

// Unit shapes, scaled into place by each part. Prizes are seen a few tens of pixels tall, so
// a dozen segments round is all the eye can tell; parts a few millimetres across (eyes, pips,
// buttons) are a handful of pixels, where eight or six look just as round.
enum class Detail { Full, Small, Tiny };
Detail detailFor(const Vec3& size) {
  const float across = std::max(size.x, std::max(size.y, size.z));
  return across < 0.015f ? Detail::Tiny : across < 0.03f ? Detail::Small : Detail::Full;
}
// Seen from the standby view (about 20 pixels across), a step down each: an edge of eight
// segments round strays less than a pixel from the circle there.
Detail farther(Detail d) { return d == Detail::Full ? Detail::Small : Detail::Tiny; }
const MeshPtr& unitBox() {
  static const MeshPtr m = meshes::box(Vec3(1.0f));
  return m;
}
const MeshPtr& unitSphere(Detail d) {
  static const MeshPtr m[3] = {meshes::sphere(0.5f, 12, 8), meshes::sphere(0.5f, 8, 6), meshes::sphere(0.5f, 6, 4)};
  return m[int(d)];
}
const MeshPtr& unitCylinder(Detail d) {
  static const MeshPtr m[3] = {meshes::cylinder(0.5f, 1.0f, 12), meshes::cylinder(0.5f, 1.0f, 8),
                               meshes::cylinder(0.5f, 1.0f, 6)};
  return m[int(d)];
}
const MeshPtr& unitCone(Detail d) {
  static const MeshPtr m[3] = {meshes::cone(0.5f, 1.0f, 12), meshes::cone(0.5f, 1.0f, 8), meshes::cone(0.5f, 1.0f, 6)};
  return m[int(d)];
}
MeshPtr torusMesh(float major, float tube, bool far = false) {
  static std::map<std::tuple<float, float, bool>, MeshPtr> cache;
  auto& m = cache[{major, tube, far}];
  if (!m) m = far ? meshes::torus(major, tube, 8, 4) : meshes::torus(major, tube, 14, 6);
  return m;
}
MeshPtr capsuleMesh(float r, float h, bool far = false) {
  static std::map<std::tuple<float, float, bool>, MeshPtr> cache;
  auto& m = cache[{r, h, far}];
  if (!m) m = far ? meshes::capsule(r, h, 6, 2) : meshes::capsule(r, h, 10, 3);
  return m;
}

// Surfaces of toys hardly bounce; their grip on the felt-lined boards is the prize's own (most
// grip well), so a struck prize has to be tipped over rather than shoved along the board and
// where the cork lands matters.
constexpr float kToyBounce = 0.08f;

// A prize whose box's diagonal spans fewer pixels than this is drawn with its far mesh: from
// the standby view at 1280x720 the light prizes (about 35), in the aiming view none (70 and more).
constexpr float kFarPixels = 44.0f;

}  // namespace

void PrizeModel::add(MeshPtr mesh, MeshPtr far, const Vec3& pos, const Vec3& euler, const Vec3& scale,
                     uint32_t rgb) {
  Color c = hexColor(rgb);
  const Mat4 place = meshes::placement(pos, quatFromEuler(euler), scale);
  m_parts[int(m_layer)].push_back({std::move(mesh), place, c});
  m_farParts[int(m_layer)].push_back({std::move(far), place, c});
}

void PrizeModel::box(const Vec3& size, const Vec3& pos, uint32_t rgb, const Vec3& euler) {
  add(unitBox(), unitBox(), pos, euler, size, rgb);
}
void PrizeModel::sphere(float r, const Vec3& pos, uint32_t rgb, const Vec3& squash, const Vec3& euler) {
  const Detail d = detailFor(squash * (2.0f * r));
  add(unitSphere(d), unitSphere(farther(d)), pos, euler, squash * (2.0f * r), rgb);
}
void PrizeModel::ellipsoid(const Vec3& size, const Vec3& pos, uint32_t rgb, const Vec3& euler) {
  const Detail d = detailFor(size);
  add(unitSphere(d), unitSphere(farther(d)), pos, euler, size, rgb);
}
void PrizeModel::cylinder(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler, const Vec3& squash) {
  const Vec3 size = Vec3(2 * r, h, 2 * r) * squash;
  const Detail d = detailFor(size);
  add(unitCylinder(d), unitCylinder(farther(d)), pos, euler, size, rgb);
}
void PrizeModel::cone(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler, const Vec3& squash) {
  const Vec3 size = Vec3(2 * r, h, 2 * r) * squash;
  const Detail d = detailFor(size);
  add(unitCone(d), unitCone(farther(d)), pos, euler, size, rgb);
}
void PrizeModel::torus(float major, float tube, const Vec3& pos, uint32_t rgb, const Vec3& euler, const Vec3& squash) {
  add(torusMesh(major, tube), torusMesh(major, tube, true), pos, euler, squash, rgb);
}
void PrizeModel::capsule(float r, float h, const Vec3& pos, uint32_t rgb, const Vec3& euler) {
  add(capsuleMesh(r, h), capsuleMesh(r, h, true), pos, euler, Vec3(1), rgb);
}

void PrizeModel::boxCollider(const Vec3& size, const Vec3& centre, const Vec3& euler) {
  ColliderSpec c;
  c.shape = ColliderSpec::Shape::Box;
  c.size = size;
  c.centre = centre;
  c.euler = euler;
  m_colliders.push_back(c);
}
// The radius travels in size.x, where buildPrizeBody reads it back.
void PrizeModel::sphereCollider(float r, const Vec3& centre) {
  ColliderSpec c;
  c.shape = ColliderSpec::Shape::Sphere;
  c.size = Vec3(r, 0, 0);
  c.centre = centre;
  m_colliders.push_back(c);
}
void PrizeModel::cylinderCollider(float r, float h, const Vec3& centre, int axis) {
  ColliderSpec c;
  c.shape = ColliderSpec::Shape::Cylinder;
  c.size = Vec3(r, h, 0);
  c.centre = centre;
  c.axis = axis;
  m_colliders.push_back(c);
}
// Stores part counts per layer, not pointers, which would go stale when a vector grows.
void PrizeModel::mark() {
  for (int l = 0; l < 3; ++l) m_mark[l] = m_parts[l].size();
}
// Takes the parts of all three layers added since the mark. Without a mark() the counts are 0 and
// the hull wraps everything so far. The mark is left where it is, so a second call takes the same
// parts again.
void PrizeModel::hullColliderSinceMark() {
  ColliderSpec c;
  c.shape = ColliderSpec::Shape::Hull;
  for (int l = 0; l < 3; ++l)
    for (size_t i = m_mark[l]; i < m_parts[l].size(); ++i) {
      const auto& part = m_parts[l][i];
      // Points are moved into the prize's own space here, which is why the spec keeps a zero
      // centre and no turn.
      for (const Vertex& v : part.mesh->vertices()) c.points.push_back(Vec3(part.transform * Vec4(v.position, 1)));
    }
  m_colliders.push_back(std::move(c));
}

std::shared_ptr<PrizeArt> makeArt(const PrizeModel& model) {
  auto art = std::make_shared<PrizeArt>();
  using L = PrizeModel::Layer;
  if (!model.parts(L::Opaque).empty()) art->opaque = meshes::merge(model.parts(L::Opaque));
  if (!model.parts(L::Glass).empty()) art->glass = meshes::merge(model.parts(L::Glass));
  if (!model.parts(L::Glow).empty()) art->glow = meshes::merge(model.parts(L::Glow));
  if (!model.farParts(L::Opaque).empty()) art->farOpaque = meshes::merge(model.farParts(L::Opaque));
  if (!model.farParts(L::Glass).empty()) art->farGlass = meshes::merge(model.farParts(L::Glass));
  if (!model.farParts(L::Glow).empty()) art->farGlow = meshes::merge(model.farParts(L::Glow));
  art->glassAlpha = model.glassAlpha();
  art->colliders = model.colliders();
  return art;
}

void buildPrizeBody(GameObject& root, const PrizeSpec& spec, const PrizeArt& art) {
  Scene& scene = root.scene();
  root.setTag("Goods");
  auto& body = root.addComponent<RigidBody>(spec.mass);
  body.setAngularDrag(0.15f);
  for (const auto& c : art.colliders) {
    // A turned collider needs an object of its own; the rest sit on the root.
    GameObject* holder = &root;
    Vec3 centre = c.centre;
    if (c.euler != Vec3(0.0f)) {
      holder = &scene.createObject("collider", &root);
      holder->transform().setLocalPosition(c.centre);
      holder->transform().setLocalEulerAngles(c.euler);
      centre = Vec3(0.0f);
    }
    Collider* made = nullptr;
    switch (c.shape) {
      case PrizeModel::ColliderSpec::Shape::Box: made = &holder->addComponent<BoxCollider>(c.size, centre); break;
      case PrizeModel::ColliderSpec::Shape::Sphere:
        made = &holder->addComponent<SphereCollider>(c.size.x, centre);
        break;
      case PrizeModel::ColliderSpec::Shape::Cylinder:
        made = &holder->addComponent<CylinderCollider>(c.size.x, c.size.y, c.axis, centre);
        break;
      case PrizeModel::ColliderSpec::Shape::Hull:
        made = &holder->addComponent<ConvexHullCollider>(c.points, centre);
        break;
    }
    made->setMaterial(PhysicsMaterial{spec.grip, kToyBounce});
  }
  if (art.opaque) {
    GameObject& m = scene.createObject("model", &root);
    m.addComponent<MeshRenderer>(art.opaque, Material::color(Color(1.0f))).setFarMesh(art.farOpaque, kFarPixels);
  }
  if (art.glass) {
    GameObject& m = scene.createObject("glass", &root);
    Material glass = Material::color(Color(1.0f, 1.0f, 1.0f, art.glassAlpha));
    auto& r = m.addComponent<MeshRenderer>(art.glass, glass);
    r.setCastShadows(false);
    r.setFarMesh(art.farGlass, kFarPixels);
  }
  if (art.glow) {
    GameObject& m = scene.createObject("glow", &root);
    Material lit = Material::glowing(Color(1.0f), Color(0.55f, 0.22f, 0.08f, 1.0f));
    m.addComponent<MeshRenderer>(art.glow, lit).setFarMesh(art.farGlow, kFarPixels);
  }
}

}  // namespace shelf::booth
