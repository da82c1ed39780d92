#pragma once
// The sun's depth map: a square depth texture with hardware comparison, and the fit of the
// light's orthographic box around the shadow casters near the camera.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace shelf {

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  /// (Re)makes the map at `size` x `size` texels; false if GL refuses.
  bool ensure(int size);
  /// Binds the map for the depth pass and clears it.
  void begin() const;
  /// Binds the map for the depth pass keeping what it holds.
  void bind() const;
  /// Copies `other`'s depth (of the same size) into this map.
  void copyFrom(const ShadowMap& other) const;
  /// Copies only the texels [x0, x1) x [y0, y1) of `other`'s depth.
  void copyFrom(const ShadowMap& other, int x0, int y0, int x1, int y1) const;
  uint32_t texture() const { return m_texture; }
  int size() const { return m_size; }

  /// The light's view-projection for a light turned by `lightRotation` (shining along its
  /// +Z) that holds every box in `casters`, reaching on to the far side of `receivers`.
  static Mat4 fit(const Quat& lightRotation, const std::vector<Bounds>& casters, const std::vector<Bounds>& receivers);
  /// What fit() holds, in the light's view: the casters' box (empty without casters), and in
  /// `farZ` its far side pushed out to the receivers'.
  static Bounds lightBox(const Quat& lightRotation, const std::vector<Bounds>& casters,
                         const std::vector<Bounds>& receivers, float& farZ);
  /// The view-projection holding `box` (in the light's view) with a little room round it, on
  /// to `farZ`.
  static Mat4 project(const Quat& lightRotation, const Bounds& box, float farZ);

 private:
  void destroy();
  int m_size = 0;
  uint32_t m_fbo = 0;
  uint32_t m_texture = 0;
  uint64_t m_context = 0;
};

}  // namespace shelf
