/*
 * Computes where a UI rectangle lies on its canvas and tests points against it. layoutIn builds on
 * the parent's stored size and matrix, so parents must be laid out before their children; the
 * other queries read the results it stored.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace shelf {

void RectTransform::stretch(float left, float bottom, float right, float top) {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  pivot = Vec2(0.5f);
  // Margins of 10 left and 30 right make the width 40 less than the parent's and shift the centre
  // by -10.
  sizeDelta = Vec2(-(left + right), -(bottom + top));
  anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
}

Vec2 RectTransform::canvasCenter() const {
  const Vec2 c = localMin() + m_size * 0.5f;
  return Vec2(m_localToCanvas * glm::vec3(c, 1.0f));
}

bool RectTransform::containsCanvasPoint(Vec2 p) const {
  const float det = glm::determinant(m_localToCanvas);
  // Such a matrix has no usable inverse, so no point counts as inside.
  if (std::abs(det) < 1e-12f) return false;  // scaled to nothing
  const Vec2 local = Vec2(glm::inverse(m_localToCanvas) * glm::vec3(p, 1.0f));
  const Vec2 lo = localMin();
  const Vec2 hi = lo + m_size;
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

void RectTransform::layoutIn(const RectTransform* parent, Vec2 canvasSize) {
  Vec2 pmin(0.0f), psize = canvasSize;
  Mat3 pm(1.0f);
  if (parent) {
    pmin = parent->localMin();
    psize = parent->size();
    pm = parent->localToCanvas();
  }
  // With both anchors at one point the span is zero and sizeDelta is the whole size.
  m_size = (anchorMax - anchorMin) * psize + sizeDelta;
  const Vec2 anchorPoint = pmin + (anchorMin + (anchorMax - anchorMin) * pivot) * psize;
  const Vec2 at = anchorPoint + anchoredPosition;

  const Transform& t = gameObject().transform();
  const float angle = glm::radians(t.localEulerAngles().z);
  const Vec3 s = t.localScale();
  const float c = std::cos(angle), sn = std::sin(angle);
  // Columns of T * R * S for 2D points.
  Mat3 local(1.0f);
  local[0] = glm::vec3(c * s.x, sn * s.x, 0.0f);
  local[1] = glm::vec3(-sn * s.y, c * s.y, 0.0f);
  // The pivot is the local origin, so rotation and scale act around it.
  local[2] = glm::vec3(at, 1.0f);
  m_localToCanvas = pm * local;
}

}  // namespace shelf
