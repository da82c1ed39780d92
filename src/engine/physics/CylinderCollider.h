#pragma once
// A cylinder collider with flat ends along one local axis; `height` is its full length.
#include "engine/physics/Collider.h"

namespace shelf {

class CylinderCollider : public Collider {
 public:
  /// direction: 0 = local X, 1 = local Y, 2 = local Z.
  explicit CylinderCollider(float radius = 0.5f, float height = 1.0f, int direction = 1,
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
