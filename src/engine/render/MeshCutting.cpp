// Meshes cut finer (subdivided, for lanterns lit per vertex) and meshes merged into one.
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace shelf::meshes {

namespace {

Vertex midpoint(const Vertex& a, const Vertex& b) {
  Vertex out;
  out.position = 0.5f * (a.position + b.position);
  const Vec3 n = a.normal + b.normal;
  out.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : a.normal;
  out.uv = 0.5f * (a.uv + b.uv);
  out.color = 0.5f * (a.color + b.color);
  return out;
}

// Splits at their midpoints the edges longer than `maxEdge`, and the pieces again, until none
// is. Whether an edge is split depends on that edge alone, so the two triangles beside it cut
// it at the same points: no cracks. A long thin triangle is cut along its length only.
void cutTriangle(const Vertex& a, const Vertex& b, const Vertex& c, float maxEdge, int depth,
                 std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
  const Vertex* v[3] = {&a, &b, &c};
  bool longer[3];
  int count = 0;
  for (int e = 0; e < 3; ++e) {
    longer[e] = depth < 24 && glm::length(v[(e + 1) % 3]->position - v[e]->position) > maxEdge;
    count += longer[e] ? 1 : 0;
  }
  if (count == 0) {
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    return;
  }
  ++depth;
  if (count == 3) {
    const Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    cutTriangle(a, ab, ca, maxEdge, depth, vertices, indices);
    cutTriangle(ab, b, bc, maxEdge, depth, vertices, indices);
    cutTriangle(ca, bc, c, maxEdge, depth, vertices, indices);
    cutTriangle(ab, bc, ca, maxEdge, depth, vertices, indices);
    return;
  }
  // Turn the triangle so that edge 0 (p0 -> p1) is split, and, with two split, edge 1 too.
  int r = 0;
  if (count == 1) r = longer[0] ? 0 : longer[1] ? 1 : 2;
  else r = !longer[2] ? 0 : !longer[0] ? 1 : 2;
  const Vertex& p0 = *v[r];
  const Vertex& p1 = *v[(r + 1) % 3];
  const Vertex& p2 = *v[(r + 2) % 3];
  const Vertex m01 = midpoint(p0, p1);
  if (count == 1) {
    cutTriangle(p0, m01, p2, maxEdge, depth, vertices, indices);
    cutTriangle(m01, p1, p2, maxEdge, depth, vertices, indices);
    return;
  }
  const Vertex m12 = midpoint(p1, p2);
  cutTriangle(m01, p1, m12, maxEdge, depth, vertices, indices);
  // The quad left over is cut along its shorter diagonal.
  if (glm::length(m12.position - p0.position) <= glm::length(m01.position - p2.position)) {
    cutTriangle(p0, m01, m12, maxEdge, depth, vertices, indices);
    cutTriangle(p0, m12, p2, maxEdge, depth, vertices, indices);
  } else {
    cutTriangle(p0, m01, p2, maxEdge, depth, vertices, indices);
    cutTriangle(m01, m12, p2, maxEdge, depth, vertices, indices);
  }
}

// The points cutTriangle puts on the edge from `a` to `b` after `a`, in order, `b` included.
void cutEdgeAfter(const Vertex& a, const Vertex& b, float maxEdge, int depth, std::vector<Vertex>& out) {
  if (depth < 24 && glm::length(b.position - a.position) > maxEdge) {
    const Vertex m = midpoint(a, b);
    cutEdgeAfter(a, m, maxEdge, depth + 1, out);
    cutEdgeAfter(m, b, maxEdge, depth + 1, out);
  } else {
    out.push_back(b);
  }
}
// ... and `a` first.
void cutEdge(const Vertex& a, const Vertex& b, float maxEdge, std::vector<Vertex>& out) {
  out.push_back(a);
  cutEdgeAfter(a, b, maxEdge, 0, out);
}

// Two triangles that make a flat parallelogram, one normal at all four corners (a face of a
// box, a plane): cut into a grid of cells instead. cutTriangle would slice a tall narrow face
// into slivers, and a software rasteriser shades a sliver's every edge block in full. Its
// edges are cut at the points cutTriangle puts there, so the neighbours meet without cracks.
bool cutQuad(const Vertex* first[3], const Vertex* second[3], float maxEdge, std::vector<Vertex>& vertices,
             std::vector<uint32_t>& indices) {
  // The shared diagonal: two corners of the first triangle that the second has too.
  int shared[3] = {-1, -1, -1};
  int common = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (first[i] == second[j]) {
        shared[i] = j;
        ++common;
      }
  if (common != 2) return false;
  int lone1 = 0;
  while (shared[lone1] >= 0) ++lone1;
  int lone2 = 0;
  while (lone2 == shared[0] || lone2 == shared[1] || lone2 == shared[2]) ++lone2;
  // Corners around: c00, c10, c11, c01, the diagonal from c10 to c01.
  const Vertex& c00 = *first[lone1];
  const Vertex& c10 = *first[(lone1 + 1) % 3];
  const Vertex& c01 = *first[(lone1 + 2) % 3];
  const Vertex& c11 = *second[lone2];
  const Vec3 n = c00.normal;
  for (const Vertex* v : {&c10, &c01, &c11})
    if (v->normal != n) return false;
  const Vec3 across = c10.position + c01.position - c00.position - c11.position;
  const float size = glm::length(c10.position - c00.position) + glm::length(c01.position - c00.position);
  if (glm::length(across) > 1e-5f * size) return false;

  std::vector<Vertex> left, right, row;
  cutEdge(c00, c01, maxEdge, left);
  cutEdge(c10, c11, maxEdge, right);
  std::vector<Vertex> bottom;
  cutEdge(c00, c10, maxEdge, bottom);
  if (left.size() != right.size()) return false;
  const size_t columns = bottom.size();
  const uint32_t base = uint32_t(vertices.size());
  for (size_t j = 0; j < left.size(); ++j) {
    row.clear();
    cutEdge(left[j], right[j], maxEdge, row);
    if (row.size() != columns) {
      vertices.resize(base);
      return false;
    }
    vertices.insert(vertices.end(), row.begin(), row.end());
  }
  // The first triangle's winding, c00 -> c10 -> c01, kept in every cell.
  for (size_t j = 0; j + 1 < left.size(); ++j)
    for (size_t i = 0; i + 1 < columns; ++i) {
      const uint32_t a = base + uint32_t(j * columns + i), b = a + 1, c = a + uint32_t(columns), d = c + 1;
      indices.insert(indices.end(), {a, b, c, b, d, c});
    }
  return true;
}

}  // namespace

MeshPtr subdivided(const MeshPtr& mesh, float maxEdge) {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  const auto& src = mesh->vertices();
  const auto& tri = mesh->indices();
  maxEdge = std::max(maxEdge, 1e-4f);
  for (size_t t = 0; t + 2 < tri.size(); t += 3) {
    const Vertex* first[3] = {&src[tri[t]], &src[tri[t + 1]], &src[tri[t + 2]]};
    if (t + 5 < tri.size()) {
      const Vertex* second[3] = {&src[tri[t + 3]], &src[tri[t + 4]], &src[tri[t + 5]]};
      if (cutQuad(first, second, maxEdge, vertices, indices)) {
        t += 3;
        continue;
      }
    }
    cutTriangle(*first[0], *first[1], *first[2], maxEdge, 0, vertices, indices);
  }
  // Neighbours cut their shared edges at the same points, bit for bit: each corner is kept once
  // and shared, so the vertex stage (on the CPU, with a software rasteriser) runs once per corner
  // instead of once per triangle that has it.
  struct Key {
    std::array<float, 12> f;
    bool operator==(const Key& o) const { return std::memcmp(f.data(), o.f.data(), sizeof f) == 0; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(k.f.data()), sizeof k.f));
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  std::vector<Vertex> shared;
  for (uint32_t& i : indices) {
    const Vertex& v = vertices[i];
    const Key k{{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y,
                 v.color.r, v.color.g, v.color.b, v.color.a}};
    auto [at, added] = seen.try_emplace(k, uint32_t(shared.size()));
    if (added) shared.push_back(v);
    i = at->second;
  }
  return std::make_shared<Mesh>(std::move(shared), std::move(indices));
}

MeshPtr merge(const std::vector<MeshPart>& parts) {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  for (const MeshPart& part : parts) {
    if (!part.mesh) continue;
    const glm::mat3 linear(part.transform);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const uint32_t base = uint32_t(vertices.size());
    for (Vertex v : part.mesh->vertices()) {
      v.position = Vec3(part.transform * Vec4(v.position, 1.0f));
      const Vec3 n = normalMatrix * v.normal;
      v.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : v.normal;
      v.color *= part.color;
      vertices.push_back(v);
    }
    const std::vector<uint32_t>& src = part.mesh->indices();
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
      // A mirror turns every triangle inside out; swapping two corners turns it back.
      indices.push_back(base + src[i]);
      indices.push_back(base + src[mirrored ? i + 2 : i + 1]);
      indices.push_back(base + src[mirrored ? i + 1 : i + 2]);
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace shelf::meshes
