#pragma once
// A capsule collider: a cylinder with hemispherical caps along one local axis. `height` is
// the full length including both caps (never less than the diameter).
#include "engine/physics/Collider.h"

namespace shelf {

class CapsuleCollider : public Collider {
 public:
  /// direction: 0 = local X, 1 = local Y, 2 = local Z.
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1,
                           const Vec3& center = Vec3(0.0f));

  float radius() const { return m_radius; }
  void setRadius(float radius);
  float height() const { return m_height; }
  void setHeight(float height);
  int direction() const { return m_direction; }
  void setDirection(int axis);

  btCollisionShape* createShape(const Vec3& scale) const override;
  float volume(const Vec3& scale) const override;

 private:
  float m_radius;
  float m_height;
  int m_direction;
};

}  // namespace shelf
