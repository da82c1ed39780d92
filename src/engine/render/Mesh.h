#pragma once
// Triangles with per-vertex position, normal, texture coordinate and colour, kept on the CPU
// (bounds, merging, headless runs) and uploaded to the GPU on first draw. Front faces wind
// clockwise seen from the front (left-handed), so cross(b - a, c - a) points outwards.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace shelf {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
  Color color{1.0f};
};

/// Axis-aligned box; empty until something is added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};
  /// The box spanning two corners.
  static Bounds spanning(const Vec3& a, const Vec3& b) {
    Bounds r;
    r.add(a);
    r.add(b);
    return r;
  }
  bool empty() const { return min.x > max.x; }
  void add(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void add(const Bounds& b) {
    if (!b.empty()) add(b.min), add(b.max);
  }
  Vec3 center() const { return (min + max) * 0.5f; }
  /// Corner `i` of 0..7: bit 0 picks max.x, bit 1 max.y, bit 2 max.z.
  Vec3 corner(int i) const { return Vec3((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z); }
  Vec3 size() const { return max - min; }
  /// The box around this one after `m` (all eight corners).
  Bounds transformed(const Mat4& m) const;
};

class Mesh {
 public:
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::vector<Vertex>& vertices() const { return m_vertices; }
  const std::vector<uint32_t>& indices() const { return m_indices; }
  size_t triangleCount() const { return m_indices.size() / 3; }
  const Bounds& bounds() const { return m_bounds; }

  /// Binds the vertex array for drawing, uploading first if needed (needs a context).
  void bind() const;
  /// A new vertex array (the caller's to free) drawing this mesh with one more attribute at
  /// `location`: three floats a vertex from `buffer` (uploads the mesh first if needed).
  uint32_t vertexArrayWith(uint32_t buffer, int location) const;

 private:
  std::vector<Vertex> m_vertices;
  std::vector<uint32_t> m_indices;
  Bounds m_bounds;
  mutable uint32_t m_vao = 0;
  mutable uint32_t m_vbo = 0;
  mutable uint32_t m_ibo = 0;
  mutable uint64_t m_context = 0;  // context generation the names belong to
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace shelf
