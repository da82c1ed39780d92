#pragma once
// Base of every collision shape component. A collider belongs to the nearest RigidBody on
// its object or an ancestor (colliders of one body form a single compound); with no body it
// is static. A trigger collider reports overlaps (onTriggerEnter/Exit) instead of colliding.
// The shape takes its object's scale when it joins the world; the setters below rebuild it
// (a later change of scale alone does not).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"

class btCollisionShape;

namespace shelf {

class PhysicsWorld;
class RigidBody;
struct PhysicsActor;

class Collider : public Component {
 public:
  /// Offset of the shape's centre from the object's origin, in the object's local space.
  Vec3 center() const { return m_center; }
  void setCenter(const Vec3& local);
  /// Triggers overlap everything and report enter/exit; they never push.
  bool isTrigger() const { return m_isTrigger; }
  void setIsTrigger(bool trigger);
  /// Friction and restitution of this surface.
  const PhysicsMaterial& material() const { return m_material; }
  void setMaterial(const PhysicsMaterial& m);

  /// The body this collider moves with, or null while it is static (or not in a world).
  RigidBody* attachedRigidBody() const;

  /// A new Bullet shape for this collider at the object's absolute world scale, centred on
  /// the shape's own centre (the centre offset is applied by the caller). Engine internal.
  virtual btCollisionShape* createShape(const Vec3& scale) const = 0;
  /// Volume in cubic metres at that scale; spreads a body's mass over its colliders.
  virtual float volume(const Vec3& scale) const = 0;

  void onEnable() override;
  void onDisable() override;

 protected:
  /// Tells the world the shape changed, so its body is rebuilt before the next step.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;
  Vec3 m_center{0.0f};
  PhysicsMaterial m_material;
  bool m_isTrigger = false;
  // Set by the world while the collider is registered.
  PhysicsWorld* m_world = nullptr;
  PhysicsActor* m_actor = nullptr;
  uint64_t m_id = 0;          // registration order: orders contact events deterministically
  int32_t m_pairHead = -1;    // the contact tracker's first pair with this collider on its b side
  bool m_ownerDirty = false;  // which body it belongs to must be worked out again
};

}  // namespace shelf
