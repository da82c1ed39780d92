/*
 * Keeps a coarse depth grid over one view and answers box visibility from it on the CPU. The
 * constructor fixes the camera and fills the grid with infinity; addSheet lowers the cells a sheet
 * fully covers, and hides compares a box's nearest depth with the cells its screen rectangle
 * touches. Sheets must therefore go in before the boxes they should hide are asked about. Doubtful
 * cases lean towards drawing: a sheet is dropped or a box reported visible.
 */
#include "engine/render/SheetOcclusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shelf {
namespace {

constexpr float kInFront = 1e-4f;  // view depth a point must exceed to be projected

float cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Clamping puts ndc = 1 in the last cell (48 columns: floor gives 48, kept at 47) and sends
// off-screen values to the border cells, so callers reject wholly off-screen rectangles
// themselves.
int cellOf(float ndc, int cells) {
  return std::clamp(int(std::floor((ndc + 1.0f) * 0.5f * float(cells))), 0, cells - 1);
}

float cellEdge(int i, int cells) { return -1.0f + 2.0f * float(i) / float(cells); }

}  // namespace

SheetOcclusion::SheetOcclusion(const CameraPose& pose, float aspect)
    : m_view(pose.view()),
      m_viewProj(pose.projection(aspect) * m_view),
      m_eye(pose.position),
      m_near(pose.nearClip),
      m_depth(size_t(kColumns) * kRows, std::numeric_limits<float>::infinity()) {}

void SheetOcclusion::addSheet(const Bounds& local, const Mat4& model) {
  // A model that flattens space has no usable inverse for bringing the eye into sheet space.
  if (local.empty() || std::abs(glm::determinant(model)) < 1e-12f) return;
  const Vec3 eye = Vec3(glm::inverse(model) * Vec4(m_eye, 1.0f));
  if (eye.z >= local.min.z) return;  // seen from behind, or from within the folds

  // Everything of the sheet lies nearer than this, and all of it is drawn: nothing of it is
  // cut away by the near plane.
  float farthest = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 8; ++i) {
    const float z = (m_view * (model * Vec4(local.corner(i), 1.0f))).z;
    if (z < m_near) return;
    farthest = std::max(farthest, z);
  }

  // The back face as the eye sees it, corner after corner around it.
  const Vec2 corners[4] = {
      {local.min.x, local.min.y}, {local.max.x, local.min.y}, {local.max.x, local.max.y}, {local.min.x, local.max.y}};
  Vec2 quad[4];
  Vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (int i = 0; i < 4; ++i) {
    const Vec4 world = model * Vec4(corners[i], local.max.z, 1.0f);
    const Vec4 clip = m_viewProj * world;
    quad[i] = Vec2(clip) / clip.w;
    lo = glm::min(lo, quad[i]);
    hi = glm::max(hi, quad[i]);
  }
  // Twice the signed area: near zero means the face is seen edge-on, and the sign gives the
  // winding, which turn evens out for the inside test.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) area += cross(quad[i], quad[(i + 1) % 4]);
  if (std::abs(area) < 1e-8f) return;
  const float turn = area > 0.0f ? 1.0f : -1.0f;
  auto inside = [&](const Vec2& p) {
    for (int i = 0; i < 4; ++i)
      if (turn * cross(quad[(i + 1) % 4] - quad[i], p - quad[i]) < 0.0f) return false;
    return true;
  };

  if (hi.x < -1.0f || lo.x > 1.0f || hi.y < -1.0f || lo.y > 1.0f) return;
  for (int row = cellOf(lo.y, kRows); row <= cellOf(hi.y, kRows); ++row)
    for (int col = cellOf(lo.x, kColumns); col <= cellOf(hi.x, kColumns); ++col) {
      const float x0 = cellEdge(col, kColumns), x1 = cellEdge(col + 1, kColumns);
      const float y0 = cellEdge(row, kRows), y1 = cellEdge(row + 1, kRows);
      // The projected face is convex, so four corners inside put the whole cell inside.
      if (!inside({x0, y0}) || !inside({x1, y0}) || !inside({x1, y1}) || !inside({x0, y1})) continue;
      float& d = m_depth[size_t(row) * kColumns + col];
      // Where sheets overlap, the smaller depth hides more.
      d = std::min(d, farthest);
      m_any = true;
    }
}

bool SheetOcclusion::hides(const Bounds& b) const {
  if (!m_any || b.empty()) return false;
  float nearest = std::numeric_limits<float>::infinity();
  Vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  for (int i = 0; i < 8; ++i) {
    const Vec4 p(b.corner(i), 1.0f);
    const float z = (m_view * p).z;
    // A corner at or behind the eye has no meaningful projection, so the box counts as visible.
    if (z <= kInFront) return false;
    nearest = std::min(nearest, z);
    const Vec4 clip = m_viewProj * p;
    const Vec2 ndc = Vec2(clip) / clip.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  // Wholly outside the view: the frustum test's to skip, not ours.
  if (hi.x < -1.0f || lo.x > 1.0f || hi.y < -1.0f || lo.y > 1.0f) return false;
  // With nearest = 7, cells at 5 and 6 hide the box; one at 7, or an uncovered one at infinity,
  // leaves it visible.
  for (int row = cellOf(lo.y, kRows); row <= cellOf(hi.y, kRows); ++row)
    for (int col = cellOf(lo.x, kColumns); col <= cellOf(hi.x, kColumns); ++col)
      if (!(m_depth[size_t(row) * kColumns + col] < nearest)) return false;
  return true;
}

}  // namespace shelf
