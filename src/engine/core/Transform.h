#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space
// reads and writes. World values are derived on demand: hierarchies here are shallow.
#include "engine/core/Math.h"

namespace shelf {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return m_owner; }
  /// The parent's transform, or null at the root.
  Transform* parent() const;

  Vec3 localPosition() const { return m_localPosition; }
  void setLocalPosition(const Vec3& p) {
    m_localPosition = p;
    ++m_changes;
  }
  Quat localRotation() const { return m_localRotation; }
  void setLocalRotation(const Quat& q) {
    m_localRotation = glm::normalize(q);
    ++m_changes;
  }
  Vec3 localScale() const { return m_localScale; }
  void setLocalScale(const Vec3& s) {
    m_localScale = s;
    ++m_changes;
  }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 localEulerAngles() const { return eulerFromQuat(m_localRotation); }
  void setLocalEulerAngles(const Vec3& degrees) {
    m_localRotation = quatFromEuler(degrees);
    ++m_changes;
  }

  /// World position in metres.
  Vec3 position() const;
  void setPosition(const Vec3& world);
  /// World rotation.
  Quat rotation() const;
  void setRotation(const Quat& world);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  /// Product of the scales from the root down to here (ignores skew).
  Vec3 lossyScale() const;

  /// Position and rotation in world space at once.
  void setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
  }

  /// Grows whenever this transform or one above it is set: the world pose cannot have changed
  /// while it stays the same and the hierarchy keeps its shape (Scene::hierarchyStamp).
  uint64_t changeCount() const;

  /// Local-to-world matrix.
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
  Vec3 inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }
  /// A local direction turned into world space (rotation only).
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

 private:
  GameObject& m_owner;
  Vec3 m_localPosition{0.0f};
  Quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 m_localScale{1.0f};
  uint32_t m_changes = 0;
};

}  // namespace shelf
