/*
 * Turns collider settings into Bullet shapes and volumes, and reports changes to the physics
 * world. Enabling a collider adds it to the scene's PhysicsWorld and disabling removes it; in
 * between, setters store their value and call shapeChanged(). Shapes and volumes are made on
 * demand from the current fields and a scale the caller passes in without signs. The caller owns
 * the shape it gets. The centre is not part of the shape: whoever builds the actor places it
 * through an offset. Convex hulls share one cache of prepared points, guarded by a mutex.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include <LinearMath/btGeometryUtil.h>

namespace shelf {

namespace {
constexpr float kPi = 3.14159265358979f;

// Keeps the axis usable as a vector index: 5 becomes 2 and -1 becomes 0.
int clampAxis(int axis) { return std::clamp(axis, 0, 2); }
float maxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }
// Scale along an axis and the largest scale across it.
float along(const Vec3& s, int axis) { return s[axis]; }
// The modulo picks the other two axes. Round shapes cannot become elliptical, so the larger scale
// wins: (1, 2, 3) across axis 1 gives 3.
float across(const Vec3& s, int axis) { return std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]); }
}  // namespace

GameObject& Collision::gameObject() const { return collider->gameObject(); }
GameObject& Collision::root() const { return collider->gameObject().root(); }

void Collider::setCenter(const Vec3& local) {
  m_center = local;
  shapeChanged();
}

void Collider::setIsTrigger(bool trigger) {
  // Setting the same value again must not cost a rebuild.
  if (trigger == m_isTrigger) return;
  m_isTrigger = trigger;
  shapeChanged();
}

void Collider::setMaterial(const PhysicsMaterial& m) {
  m_material = m;
  // Counts as a shape change because friction and restitution are copied into the Bullet body when
  // it is built.
  shapeChanged();
}

RigidBody* Collider::attachedRigidBody() const {
  if (!m_world) return nullptr;
  // The actor knows its body, but that answer is stale once the owner is marked dirty. Then, or
  // with no actor yet, as in the middle of a body rebuild, the world works it out.
  if (m_actor && !m_ownerDirty) return m_actor->body;
  return m_world->ownerOf(*this);
}

void Collider::onEnable() { scene().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
  if (m_world) m_world->removeCollider(*this);
}

void Collider::shapeChanged() {
  // Outside a world there is nothing to update; the shape is made from the current fields later.
  if (m_world) m_world->colliderChanged(*this);
}

// --- Box -------------------------------------------------------------------------------

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center) : m_size(size) { setCenter(center); }

void BoxCollider::setSize(const Vec3& size) {
  m_size = size;
  shapeChanged();
}

btCollisionShape* BoxCollider::createShape(const Vec3& scale) const {
  // Bullet takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
  return new btBoxShape(toBt(glm::abs(m_size) * scale * 0.5f));
}

// Volumes serve as mass weights when a body has several solid colliders, so they use the same
// scaling rules as createShape().
float BoxCollider::volume(const Vec3& scale) const {
  const Vec3 s = glm::abs(m_size) * scale;
  return s.x * s.y * s.z;
}

// --- Sphere ----------------------------------------------------------------------------

SphereCollider::SphereCollider(float radius, const Vec3& center) : m_radius(radius) { setCenter(center); }

void SphereCollider::setRadius(float radius) {
  m_radius = radius;
  shapeChanged();
}

btCollisionShape* SphereCollider::createShape(const Vec3& scale) const {
  // A sphere stays round under uneven scale by taking the largest: radius 0.5 at (1, 3, 2) gives
  // 1.5.
  return new btSphereShape(std::abs(m_radius) * maxComponent(scale));
}

float SphereCollider::volume(const Vec3& scale) const {
  const float r = std::abs(m_radius) * maxComponent(scale);
  return 4.0f / 3.0f * kPi * r * r * r;
}

// --- Capsule ---------------------------------------------------------------------------

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const Vec3& center)
    : m_radius(radius), m_height(height), m_direction(clampAxis(direction)) {
  setCenter(center);
}

void CapsuleCollider::setRadius(float radius) {
  m_radius = radius;
  shapeChanged();
}
void CapsuleCollider::setHeight(float height) {
  m_height = height;
  shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  m_direction = clampAxis(axis);
  shapeChanged();
}

btCollisionShape* CapsuleCollider::createShape(const Vec3& scale) const {
  const float r = std::abs(m_radius) * across(scale, m_direction);
  const float h = std::abs(m_height) * along(scale, m_direction);
  // Bullet's capsule height leaves out the caps. Radius 0.5 and height 2 leave 1 between them; at
  // scale (3, 1, 1) along Y the radius is 1.5, nothing is left, and the capsule becomes a sphere.
  const float straight = std::max(0.0f, h - 2.0f * r);
  switch (m_direction) {
    case 0: return new btCapsuleShapeX(r, straight);
    case 2: return new btCapsuleShapeZ(r, straight);
    default: return new btCapsuleShape(r, straight);
  }
}

float CapsuleCollider::volume(const Vec3& scale) const {
  const float r = std::abs(m_radius) * across(scale, m_direction);
  const float h = std::abs(m_height) * along(scale, m_direction);
  const float straight = std::max(0.0f, h - 2.0f * r);
  // The straight cylinder plus two half spheres: radius 0.5 with 1 straight gives about 0.785 +
  // 0.524 = 1.309.
  return kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
}

// --- Cylinder --------------------------------------------------------------------------

CylinderCollider::CylinderCollider(float radius, float height, int direction, const Vec3& center)
    : m_radius(radius), m_height(height), m_direction(clampAxis(direction)) {
  setCenter(center);
}

void CylinderCollider::setRadius(float radius) {
  m_radius = radius;
  shapeChanged();
}
void CylinderCollider::setHeight(float height) {
  m_height = height;
  shapeChanged();
}
void CylinderCollider::setDirection(int axis) {
  m_direction = clampAxis(axis);
  shapeChanged();
}

btCollisionShape* CylinderCollider::createShape(const Vec3& scale) const {
  const float r = std::abs(m_radius) * across(scale, m_direction);
  // Half the length goes on the chosen axis and the radius on the other two: radius 0.5 and height
  // 2 along X give (1, 0.5, 0.5).
  const float half = std::abs(m_height) * along(scale, m_direction) * 0.5f;
  switch (m_direction) {
    case 0: return new btCylinderShapeX(btVector3(half, r, r));
    case 2: return new btCylinderShapeZ(btVector3(r, r, half));
    default: return new btCylinderShape(btVector3(r, half, r));
  }
}

float CylinderCollider::volume(const Vec3& scale) const {
  const float r = std::abs(m_radius) * across(scale, m_direction);
  return kPi * r * r * std::abs(m_height) * along(scale, m_direction);
}

// --- Convex hull -----------------------------------------------------------------------

ConvexHullCollider::ConvexHullCollider(std::vector<Vec3> points, const Vec3& center) : m_points(std::move(points)) {
  setCenter(center);
}

void ConvexHullCollider::setPoints(std::vector<Vec3> points) {
  m_points = std::move(points);
  shapeChanged();
}

namespace {

// The shrunk hull of one point cloud at one scale, found once: every prize of a kind has the
// same cloud, and finding the faces is cubic in the points (a respawn builds twenty prizes).
struct HullRecipe {
  std::vector<btVector3> points;  // the hull's own vertices, in the order Bullet left them
  btScalar margin = 0;
};

// Needs at least four points, already scaled. The key is their exact coordinates in order, so
// another scale or order makes a new entry. The returned reference stays valid after the lock is
// released, since map entries do not move on insertion and none are erased.
const HullRecipe& hullRecipe(btAlignedObjectArray<btVector3>& points) {
  static std::mutex guard;
  static std::map<std::vector<float>, HullRecipe> recipes;
  std::vector<float> key;
  key.reserve(static_cast<size_t>(points.size()) * 3);
  for (int i = 0; i < points.size(); ++i)
    for (int k = 0; k < 3; ++k) key.push_back(points[i][k]);
  // Held while a missing recipe is worked out, so a second thread asking for the same cloud waits
  // and then finds it.
  const std::lock_guard<std::mutex> lock(guard);
  auto found = recipes.find(key);
  if (found != recipes.end()) return found->second;

  // Bullet adds its collision margin around a hull: pull the faces in by the margin so
  // the surface that collides is the authored one.
  const btScalar margin = 0.004f;
  btAlignedObjectArray<btVector3> planes;
  btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
  // Plane normals point outwards, so raising the constant moves a face inwards: a face at x = 0.5
  // has -0.5, which becomes -0.496, and the margin brings the surface back to 0.5.
  for (int i = 0; i < planes.size(); ++i) planes[i][3] += margin;
  btAlignedObjectArray<btVector3> shrunk;
  btGeometryUtil::getVerticesFromPlaneEquations(planes, shrunk);
  // A cloud that is too thin has no volume left after shrinking. The original points are then
  // used, with a margin of 0 so that they do not grow.
  btAlignedObjectArray<btVector3>& from = shrunk.size() >= 4 ? shrunk : points;
  btConvexHullShape hull(&from[0].getX(), from.size(), sizeof(btVector3));
  // Drops the points that are not corners of the hull, which leaves fewer to test in each
  // collision.
  hull.optimizeConvexHull();
  HullRecipe recipe;
  recipe.margin = shrunk.size() >= 4 ? margin : 0.0f;
  for (int i = 0; i < hull.getNumPoints(); ++i) recipe.points.push_back(hull.getUnscaledPoints()[i]);
  return recipes.emplace(std::move(key), std::move(recipe)).first->second;
}

}  // namespace

btCollisionShape* ConvexHullCollider::createShape(const Vec3& scale) const {
  btAlignedObjectArray<btVector3> points;
  for (const Vec3& p : m_points) points.push_back(toBt(p * scale));
  // Fewer than four points enclose no volume, so a tiny sphere stands in and callers still get a
  // usable shape.
  if (points.size() < 4) return new btSphereShape(0.001f);
  const HullRecipe& recipe = hullRecipe(points);
  // Bullet copies the points into the new shape, so deleting it leaves the cached recipe intact.
  auto* hull =
      new btConvexHullShape(&recipe.points[0].getX(), static_cast<int>(recipe.points.size()), sizeof(btVector3));
  hull->setMargin(recipe.margin);
  return hull;
}

// Uses the box around the scaled points, which is more than the hull itself: a corner tetrahedron
// with unit legs counts as 1, not 1/6. An empty cloud gives 0, which rebuildBody() lifts to its
// floor.
float ConvexHullCollider::volume(const Vec3& scale) const {
  if (m_points.empty()) return 0.0f;
  Vec3 lo = m_points.front() * scale, hi = lo;
  for (const Vec3& p : m_points) {
    lo = glm::min(lo, p * scale);
    hi = glm::max(hi, p * scale);
  }
  const Vec3 d = hi - lo;
  return d.x * d.y * d.z;
}

}  // namespace shelf
