#pragma once
// A box collider: `size` is the full edge length on each local axis, in metres.
#include "engine/physics/Collider.h"

namespace shelf {

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const Vec3& size = Vec3(1.0f), const Vec3& center = Vec3(0.0f));

  Vec3 size() const { return m_size; }
  void setSize(const Vec3& size);

  btCollisionShape* createShape(const Vec3& scale) const override;
  float volume(const Vec3& scale) const override;

 private:
  Vec3 m_size;
};

}  // namespace shelf
