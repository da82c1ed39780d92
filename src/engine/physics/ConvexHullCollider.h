#pragma once
// The convex hull of a point cloud in the object's local space (metres). Points inside the
// hull are harmless; at least four points that are not coplanar are needed.
#include <vector>

#include "engine/physics/Collider.h"

namespace shelf {

class ConvexHullCollider : public Collider {
 public:
  explicit ConvexHullCollider(std::vector<Vec3> points = {}, const Vec3& center = Vec3(0.0f));

  const std::vector<Vec3>& points() const { return m_points; }
  void setPoints(std::vector<Vec3> points);

  btCollisionShape* createShape(const Vec3& scale) const override;
  float volume(const Vec3& scale) const override;

 private:
  std::vector<Vec3> m_points;
};

}  // namespace shelf
