#pragma once
// A point of view: where a camera stands, where it looks, and its lens. Cameras, rigs and
// render-to-texture all reduce to one.
#include "engine/core/Math.h"

namespace shelf {

struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< looks along its +Z, +Y up
  float fieldOfView = 60.0f;              ///< vertical, degrees
  float nearClip = 0.1f;                  ///< metres
  float farClip = 1000.0f;                ///< metres

  /// World-to-view matrix (left-handed: view space looks along +Z).
  Mat4 view() const;
  /// View-to-clip matrix for `aspect` = width / height (GL depth range -1..1).
  Mat4 projection(float aspect) const;

  /// A pose at `position` looking at `target`, with +Y as up unless looking straight along it.
  static CameraPose lookAt(const Vec3& position, const Vec3& target, float fieldOfView = 60.0f);
  /// A pose that fits a sphere (`center`, `radius`) in view, looking along `direction`.
  static CameraPose framing(const Vec3& center, float radius, const Vec3& direction, float fieldOfView = 30.0f);
};

}  // namespace shelf
