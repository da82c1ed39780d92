#pragma once
// Draws the sun's depth map, redrawing as little as it can. Casters that have stood still for
// a while are baked into a second map; a frame with something moving copies the baked depth
// and draws only the movers over it, only in the square of texels they left and entered. A
// caster that starts moving, comes to rest, comes or goes changes the bake only in the square
// it covers. A frame where nothing moved (by more than a fraction of a texel: a body settling
// on a shelf creeps by micrometres for ever) draws nothing; only a new fit draws it all again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShadowMap.h"

namespace shelf {

class ShaderProgram;
struct FrameStats;

class ShadowPass {
 public:
  /// One shadow caster of this frame; `id` tells the same caster from frame to frame (its
  /// renderer), so casters may come and go without the whole map being drawn again.
  struct Caster {
    const Mesh* mesh;
    Mat4 model;
    const void* id = nullptr;
  };

  ShadowPass();
  ~ShadowPass();

  /// Builds the depth program; false with the compiler's log if the GL refuses it.
  bool ready(std::string& error);
  /// Brings the map up to date with `casters` (in a stable order from frame to frame) seen
  /// through `fit`, the light's view-projection around `casterBox`. Returns the
  /// view-projection the map holds (the last one drawn while the fit has not moved), or
  /// false if the GL has no map to give.
  bool update(const std::vector<Caster>& casters, const Mat4& fit, const Bounds& casterBox, int mapSize,
              Mat4& lightViewProj, FrameStats& stats);
  uint32_t texture() const { return m_live.texture(); }
  int size() const { return m_live.size(); }

 private:
  struct Tracked {
    const void* id;
    const Mesh* mesh;
    size_t indexCount;
    Mat4 lastModel;   // last frame's
    Mat4 drawnModel;  // where the map has it
    int stillFrames;
    bool baked;
  };
  /// True if `change` moves a corner of `box` by more than a quarter of a texel (times `slack`).
  bool moves(const Mat4& change, const Bounds& box, float slack = 1.0f) const;
  /// Draws the baked casters or the others; only into `rect` (texels x0, y0, x1, y1) if given,
  /// cleared first with `clear`.
  void draw(const ShadowMap& map, bool baked, FrameStats& stats, const int* rect = nullptr, bool clear = false) const;
  /// Everything drawn again: a new fit or a remade map.
  void redrawAll(const std::vector<Caster>& casters, const Mat4& fit, FrameStats& stats);
  /// Adds the texels `mesh` covers placed by `model` to `rect` (x0, y0, x1, y1).
  void cover(const Mesh& mesh, const Mat4& model, int* rect) const;

  std::unique_ptr<ShaderProgram> m_depth;
  int m_mvp = -1;
  ShadowMap m_live;
  ShadowMap m_baked;
  uint32_t m_liveTexture = 0;  // to notice a remade map
  std::vector<Tracked> m_casters;
  Mat4 m_lightViewProj{0.0f};
};

}  // namespace shelf
