#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace shelf::meshes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; every triangle is turned so that its winding agrees with
// its vertices' normals, which keeps each shape's loops free of winding bookkeeping.
class Builder {
 public:
  uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    m_vertices.push_back(v);
    return uint32_t(m_vertices.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m_vertices[a].position;
    const Vec3 face = glm::cross(m_vertices[b].position - pa, m_vertices[c].position - pa);
    if (glm::dot(face, face) < 1e-20f) return;  // collapsed (poles, zero radius): nothing to draw
    const Vec3 n = m_vertices[a].normal + m_vertices[b].normal + m_vertices[c].normal;
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    m_indices.insert(m_indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A (cols+1) x (rows+1) grid of already-added vertices starting at `first`, row by row.
  void grid(uint32_t first, int cols, int rows) {
    const uint32_t stride = uint32_t(cols + 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const uint32_t a = first + uint32_t(r) * stride + uint32_t(c);
        quad(a, a + 1, a + 1 + stride, a + stride);
      }
  }
  MeshPtr finish() { return std::make_shared<Mesh>(std::move(m_vertices), std::move(m_indices)); }
  uint32_t next() const { return uint32_t(m_vertices.size()); }

 private:
  std::vector<Vertex> m_vertices;
  std::vector<uint32_t> m_indices;
};

// The six faces of a box: normal axis, then the two axes spanning the face.
struct Face {
  int n, u, v;
  float sign;
};
constexpr Face kFaces[6] = {{0, 2, 1, 1.0f},  {0, 2, 1, -1.0f}, {1, 0, 2, 1.0f},
                            {1, 0, 2, -1.0f}, {2, 0, 1, 1.0f},  {2, 0, 1, -1.0f}};

// A ring of `segments` + 1 vertices (the seam is doubled for the texture coordinate).
void disc(Builder& b, float radius, float y, float normalY, int segments) {
  const uint32_t centre = b.vertex(Vec3(0, y, 0), Vec3(0, normalY, 0), Vec2(0.5f));
  const uint32_t first = b.next();
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * kPi * float(i) / float(segments);
    b.vertex(Vec3(radius * std::cos(a), y, radius * std::sin(a)), Vec3(0, normalY, 0),
             Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
  }
  for (int i = 0; i < segments; ++i) b.triangle(centre, first + uint32_t(i), first + uint32_t(i) + 1);
}

}  // namespace

MeshPtr box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    const uint32_t first = b.next();
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        Vec3 p(0.0f), n(0.0f);
        p[f.n] = f.sign * h[f.n];
        p[f.u] = (i ? 1.0f : -1.0f) * h[f.u];
        p[f.v] = (j ? 1.0f : -1.0f) * h[f.v];
        n[f.n] = f.sign;
        b.vertex(p, n, Vec2(float(i), float(j)));
      }
    b.grid(first, 1, 1);
  }
  return b.finish();
}

MeshPtr roundedBox(const Vec3& size, float radius, int segments) {
  const Vec3 h = size * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  if (r <= 0.0f) return box(size);
  segments = std::max(1, segments);
  const Vec3 inner = h - Vec3(r);
  // Along each face axis: the rounded strip at each end, sampled at equal angles, and the
  // flat middle. A face covers the first 45 degrees of each edge's round; its neighbour the rest.
  auto samples = [&](float innerHalf) {
    std::vector<float> s;
    for (int k = segments; k >= 0; --k)
      s.push_back(-innerHalf - r * std::tan(0.25f * kPi * float(k) / float(segments)));
    for (int k = 0; k <= segments; ++k) s.push_back(innerHalf + r * std::tan(0.25f * kPi * float(k) / float(segments)));
    return s;
  };
  Builder b;
  for (const Face& f : kFaces) {
    const std::vector<float> su = samples(inner[f.u]);
    const std::vector<float> sv = samples(inner[f.v]);
    const uint32_t first = b.next();
    for (float v : sv)
      for (float u : su) {
        Vec3 p(0.0f);
        p[f.n] = f.sign * h[f.n];
        p[f.u] = u;
        p[f.v] = v;
        const Vec3 core = glm::clamp(p, -inner, inner);
        const Vec3 n = glm::normalize(p - core);
        b.vertex(core + n * r, n, Vec2((u + h[f.u]) / size[f.u], (v + h[f.v]) / size[f.v]));
      }
    b.grid(first, int(su.size()) - 1, int(sv.size()) - 1);
  }
  return b.finish();
}

MeshPtr sphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Builder b;
  const uint32_t first = b.next();
  for (int j = 0; j <= rings; ++j) {
    const float lat = -0.5f * kPi + kPi * float(j) / float(rings);
    for (int i = 0; i <= segments; ++i) {
      const float lon = 2.0f * kPi * float(i) / float(segments);
      const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
      b.vertex(n * radius, n, Vec2(float(i) / float(segments), float(j) / float(rings)));
    }
  }
  b.grid(first, segments, rings);
  return b.finish();
}

MeshPtr cylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  const float hh = height * 0.5f;
  const uint32_t first = b.next();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.0f * kPi * float(i) / float(segments);
      const Vec3 n(std::cos(a), 0.0f, std::sin(a));
      b.vertex(Vec3(n.x * radius, j ? hh : -hh, n.z * radius), n, Vec2(float(i) / float(segments), float(j)));
    }
  b.grid(first, segments, 1);
  disc(b, radius, hh, 1.0f, segments);
  disc(b, radius, -hh, -1.0f, segments);
  return b.finish();
}

MeshPtr cylinderSide(float radius, float height, int segments, int rows, float fromDegrees, float toDegrees) {
  segments = std::max(1, segments);
  rows = std::max(1, rows);
  Builder b;
  const float from = glm::radians(fromDegrees), to = glm::radians(toDegrees);
  const uint32_t first = b.next();
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= segments; ++i) {
      const float a = from + (to - from) * float(i) / float(segments);
      const Vec3 n(std::cos(a), 0.0f, std::sin(a));
      const float v = float(j) / float(rows);
      b.vertex(Vec3(n.x * radius, height * (v - 0.5f), n.z * radius), n, Vec2(float(i) / float(segments), v));
    }
  b.grid(first, segments, rows);
  return b.finish();
}

MeshPtr cone(float radius, float height, int segments) {
  segments = std::max(3, segments);
  Builder b;
  const float hh = height * 0.5f;
  const float slant = std::sqrt(radius * radius + height * height);
  auto sideNormal = [&](float a) {
    return slant > 0.0f ? Vec3(height * std::cos(a), radius, height * std::sin(a)) / slant : Vec3(0, 1, 0);
  };
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * float(i) / float(segments);
    const float a1 = 2.0f * kPi * float(i + 1) / float(segments);
    const float am = 0.5f * (a0 + a1);
    // One apex vertex per side so the apex takes each side's own normal.
    const uint32_t p0 = b.vertex(Vec3(radius * std::cos(a0), -hh, radius * std::sin(a0)), sideNormal(a0),
                                 Vec2(float(i) / float(segments), 0.0f));
    const uint32_t p1 = b.vertex(Vec3(radius * std::cos(a1), -hh, radius * std::sin(a1)), sideNormal(a1),
                                 Vec2(float(i + 1) / float(segments), 0.0f));
    const uint32_t apex = b.vertex(Vec3(0, hh, 0), sideNormal(am), Vec2((float(i) + 0.5f) / float(segments), 1.0f));
    b.triangle(p0, p1, apex);
  }
  disc(b, radius, -hh, -1.0f, segments);
  return b.finish();
}

MeshPtr capsule(float radius, float height, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  const float straight = std::max(0.0f, height * 0.5f - radius);
  const float total = 2.0f * (straight + radius);
  Builder b;
  const uint32_t first = b.next();
  // Two hemispheres; the band between their equators is the straight part.
  for (int half = 0; half < 2; ++half)
    for (int j = 0; j <= rings; ++j) {
      const float lat = (half ? 0.0f : -0.5f * kPi) + 0.5f * kPi * float(j) / float(rings);
      const float centreY = half ? straight : -straight;
      for (int i = 0; i <= segments; ++i) {
        const float lon = 2.0f * kPi * float(i) / float(segments);
        const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
        const Vec3 p = n * radius + Vec3(0, centreY, 0);
        b.vertex(p, n, Vec2(float(i) / float(segments), (p.y + 0.5f * total) / total));
      }
    }
  b.grid(first, segments, 2 * rings + 1);
  return b.finish();
}

MeshPtr torus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(3, segments);
  sides = std::max(3, sides);
  Builder b;
  const uint32_t first = b.next();
  for (int j = 0; j <= sides; ++j) {
    const float v = 2.0f * kPi * float(j) / float(sides);
    for (int i = 0; i <= segments; ++i) {
      const float u = 2.0f * kPi * float(i) / float(segments);
      const Vec3 out(std::cos(u), 0.0f, std::sin(u));
      const Vec3 n = out * std::cos(v) + Vec3(0, std::sin(v), 0);
      b.vertex(out * majorRadius + n * minorRadius, n, Vec2(float(i) / float(segments), float(j) / float(sides)));
    }
  }
  b.grid(first, segments, sides);
  return b.finish();
}

MeshPtr plane(float width, float depth) {
  Builder b;
  const uint32_t first = b.next();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      b.vertex(Vec3((i ? 0.5f : -0.5f) * width, 0.0f, (j ? 0.5f : -0.5f) * depth), Vec3(0, 1, 0),
               Vec2(float(i), float(j)));
  b.grid(first, 1, 1);
  return b.finish();
}

Mat4 placement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
}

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
