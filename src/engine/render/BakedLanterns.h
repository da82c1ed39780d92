#pragma once
// The lanterns' light on what stands still, summed per vertex on the CPU once and kept in a
// vertex buffer beside the mesh's own. A surface lit per vertex by the lanterns otherwise pays
// for every lantern at every vertex every frame, and a software rasteriser runs vertex shading
// on the thread that draws. A renderer is baked once it has been drawn twice in a row at the
// same place under the same lanterns; it moves or the lanterns change, it is lit by the shader
// again until it holds still once more. A bake outlives a spell out of view (a camera turned
// away, the far mesh drawn meanwhile: each mesh has its own) until 240 frames without a draw.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneShaders.h"

namespace shelf {

class MeshRenderer;

class BakedLanterns {
 public:
  BakedLanterns() = default;
  ~BakedLanterns();
  BakedLanterns(const BakedLanterns&) = delete;
  BakedLanterns& operator=(const BakedLanterns&) = delete;

  /// Starts a frame: forgets renderers not drawn for a while.
  void beginFrame();
  /// The vertex array of `mesh` (`owner`'s mesh, or its far mesh: each is baked on its own)
  /// with its baked lantern light at attribute 4, or 0 when it is not baked (yet): drawn with
  /// `model` under the lanterns of `mask` (positions with 1 / range^2, linear colours).
  uint32_t vertexArray(const MeshRenderer& owner, const MeshPtr& mesh, const Mat4& model, uint32_t mask,
                       const Vec4* posInvRange2, const Vec3* colors);
  /// The light the lanterns of `mask` give each vertex of `mesh` placed by `model`, as the
  /// lit shader sums it.
  static std::vector<Vec3> sum(const Mesh& mesh, const Mat4& model, uint32_t mask, const Vec4* posInvRange2,
                               const Vec3* colors);
  /// How many bakes have been summed so far.
  uint64_t sums() const { return m_sums; }

 private:
  struct Entry {
    MeshPtr mesh;  // held, so a freed mesh's address is never mistaken for it
    Mat4 model{0.0f};
    uint64_t lights = 0;
    uint64_t lastFrame = 0;
    uint32_t vao = 0, vbo = 0;
    uint64_t context = 0;
  };
  static void drop(Entry& e);

  struct Key {
    const MeshRenderer* owner;
    const Mesh* mesh;
    bool operator==(const Key& o) const { return owner == o.owner && mesh == o.mesh; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.owner) ^ (std::hash<const void*>()(k.mesh) * 31u);
    }
  };
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  uint64_t m_frame = 0;
  uint64_t m_sums = 0;
};

}  // namespace shelf
