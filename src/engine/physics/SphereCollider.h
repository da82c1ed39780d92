#pragma once
// A sphere collider; a non-uniform scale uses its largest axis.
#include "engine/physics/Collider.h"

namespace shelf {

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, const Vec3& center = Vec3(0.0f));

  /// Radius in metres before scaling.
  float radius() const { return m_radius; }
  void setRadius(float radius);

  btCollisionShape* createShape(const Vec3& scale) const override;
  float volume(const Vec3& scale) const override;

 private:
  float m_radius;
};

}  // namespace shelf
