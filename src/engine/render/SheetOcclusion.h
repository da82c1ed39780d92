#pragma once
// What an opaque sheet hides from one view. A sheet is a mesh that faces -Z in its own space
// and blocks every line of sight that reaches the back of its bounds (local z = max.z) inside
// their x/y extent from in front: a stage curtain drawn shut, a closed shutter. Each camera
// skips what stands wholly behind such sheets, since the depth test would discard all of it.
//
// The view is cut into cells; a cell counts as covered only if it lies wholly inside a sheet's
// back face as the eye sees it, and keeps the farthest view depth of that sheet's bounds. A box
// is hidden when every cell it may reach is covered by a sheet that is nearer than all of the
// box. Sheets side by side cover together what neither covers alone.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraPose.h"
#include "engine/render/Mesh.h"

namespace shelf {

class SheetOcclusion {
 public:
  static constexpr int kColumns = 48;
  static constexpr int kRows = 27;

  /// The view from `pose` at `aspect` = width / height.
  SheetOcclusion(const CameraPose& pose, float aspect);

  /// Adds a sheet: its mesh's bounds `local` in its own space, placed by `model`. A sheet seen
  /// from behind or from within its bounds, or cut by the near plane, hides nothing.
  void addSheet(const Bounds& local, const Mat4& model);
  /// Whether any sheet was taken.
  bool any() const { return m_any; }
  /// Whether the world-space box `b` is hidden behind the sheets.
  bool hides(const Bounds& b) const;

 private:
  Mat4 m_view, m_viewProj;
  Vec3 m_eye;
  float m_near;
  std::vector<float> m_depth;  // per cell: the nearest covering sheet's farthest depth, or +inf
  bool m_any = false;
};

}  // namespace shelf
