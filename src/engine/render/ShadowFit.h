#pragma once
// The sun's view of the shadow casters, kept from frame to frame. A fit that follows every
// caster exactly moves whenever a prize falls or flies off its shelf, and a moved fit redraws
// the whole shadow map every frame. This one grows with room to spare when something leaves
// it, shrinks when it is far too big, and goes back to the tight fit once the casters have
// stood still for a moment, so the booth at rest keeps the sharpest shadows.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace shelf {

class ShadowFit {
 public:
  /// The light's view-projection for this frame's `casters` and `receivers` (world boxes),
  /// the sun turned by `lightRotation`.
  Mat4 update(const Quat& lightRotation, const std::vector<Bounds>& casters, const std::vector<Bounds>& receivers);

 private:
  void hold(const Quat& lightRotation, const Bounds& box, float farZ, bool withRoom);

  bool m_valid = false;
  Quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Bounds m_held;       // the box the map holds, in the light's view
  float m_heldFar = 0.0f;
  Bounds m_last;       // last frame's tight box
  float m_lastFar = 0.0f;
  int m_steadyFrames = 0;
  bool m_loose = false;
  Mat4 m_matrix{1.0f};
};

}  // namespace shelf
