/*
 * Derives world values by walking up the parent chain on each call, with nothing cached. World
 * setters convert through the parent and store only local values. They also bump a counter, which
 * is summed up to the root to reveal changes above.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace shelf {

Transform* Transform::parent() const {
  GameObject* p = m_owner.parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  // Applied right to left: scale, then rotation, then translation.
  Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
               glm::scale(Mat4(1.0f), m_localScale);
  const Transform* p = parent();
  return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parent();
  // Needs an invertible parent matrix, so no zero scale above.
  m_localPosition = p ? p->inverseTransformPoint(world) : world;
  ++m_changes;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * m_localRotation) : m_localRotation;
}

void Transform::setRotation(const Quat& world) {
  const Transform* p = parent();
  // With the parent at 90 degrees about Y, a world turn of 120 about Y is stored as 30.
  m_localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  ++m_changes;
}

uint64_t Transform::changeCount() const {
  uint64_t n = 0;
  for (const Transform* t = this; t; t = t->parent()) n += t->m_changes;
  return n;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * m_localScale : m_localScale;
}

}  // namespace shelf
