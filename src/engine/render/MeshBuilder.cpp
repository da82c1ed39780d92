// The mesh shapes: box, rounded box, sphere, cylinder, cone, capsule, torus, plane, and placement.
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
    // The squared length of the cross product is four times the squared area, so this drops
    // triangles under about 5e-11 in area.
    if (glm::dot(face, face) < 1e-20f) return;  // collapsed (poles, zero radius): nothing to draw
    const Vec3 n = m_vertices[a].normal + m_vertices[b].normal + m_vertices[c].normal;
    // Swapping two corners reverses the winding, so cross(b - a, c - a) ends up on the side of the
    // summed normals. The normals therefore have to be right before a triangle is added.
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    m_indices.insert(m_indices.end(), {a, b, c});
  }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The corners must come in order round the quad, as it is split along the diagonal from a to
    // c.
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A (cols+1) x (rows+1) grid of already-added vertices starting at `first`, row by row.
  void grid(uint32_t first, int cols, int rows) {
    const uint32_t stride = uint32_t(cols + 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // With first 10 and cols 2 the stride is 3, so the cell at row 1, column 1 starts at 14
        // and uses 14, 15, 18 and 17.
        const uint32_t a = first + uint32_t(r) * stride + uint32_t(c);
        quad(a, a + 1, a + 1 + stride, a + stride);
      }
  }
  // Moves the arrays out, so this has to be the last call on a builder.
  MeshPtr finish() { return std::make_shared<Mesh>(std::move(m_vertices), std::move(m_indices)); }
  uint32_t next() const { return uint32_t(m_vertices.size()); }

 private:
  std::vector<Vertex> m_vertices;
  std::vector<uint32_t> m_indices;
};

// The six faces of a box: normal axis, then the two axes spanning the face.
struct Face {
  // Axis numbers index a Vec3 (0 x, 1 y, 2 z); `sign` picks which end of the normal axis the face
  // lies on.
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
  // The fan never wraps its index: the last triangle ends on the doubled seam vertex. Which way
  // the disc faces follows from normalY, through the winding test in triangle().
  for (int i = 0; i < segments; ++i) b.triangle(centre, first + uint32_t(i), first + uint32_t(i) + 1);
}

}  // namespace

MeshPtr box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    // Each face gets its own four vertices, 24 in all, because a corner shared between faces could
    // not hold three different normals. For size (2, 4, 6) the first face lies at x = 1 with z at
    // -3 and 3 and y at -2 and 2.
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
  // The radius cannot exceed the smallest half size, or `inner` below would turn negative.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  // Without a radius the core would coincide with the surface and the normal would be a normalised
  // zero vector.
  if (r <= 0.0f) return box(size);
  segments = std::max(1, segments);
  const Vec3 inner = h - Vec3(r);
  // Along each face axis: the rounded strip at each end, sampled at equal angles, and the
  // flat middle. A face covers the first 45 degrees of each edge's round; its neighbour the rest.
  auto samples = [&](float innerHalf) {
    std::vector<float> s;
    // A sample stands r above the core, so an offset of r * tan(angle) is seen from the core at
    // that angle. With half size 1, r 0.5 and 2 segments, the samples run -1, -0.707, -0.5, then
    // 0.5, 0.707, 1.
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
        // The nearest point of the inner box is the centre of the rounding. Along the face's own
        // axis p is always r away from it, so the difference is never zero. Over the flat middle
        // the normal is the face's; at the rim it leans 45 degrees, where the neighbouring face
        // arrives at the same point.
        const Vec3 core = glm::clamp(p, -inner, inner);
        const Vec3 n = glm::normalize(p - core);
        // Texture coordinates come from the flat sample before it is pulled onto the round, so
        // they span 0 to 1 over each face.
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
    // Rows climb from the south pole to the north. Each pole is a full row of vertices at
    // practically one point, so that every column keeps its own u there.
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

MeshPtr icosahedron(float radius) {
  // The golden ratio: the corners (±1, ±t) in the three coordinate planes are then all equally far
  // from their neighbours. Normalising puts them on the sphere.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  const Vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  Builder b;
  const uint32_t first = b.next();
  for (const Vec3& c : corners) {
    const Vec3 n = glm::normalize(c);
    b.vertex(n * radius, n, Vec2(0.5f + std::atan2(n.z, n.x) / (2.0f * kPi), 0.5f + std::asin(n.y) / kPi));
  }
  // The corners are shared between faces and carry radial normals, so lighting runs smoothly
  // across the edges. The order within each row of the table does not matter, as triangle()
  // settles the winding.
  for (const auto& f : kFaces) b.triangle(first + uint32_t(f[0]), first + uint32_t(f[1]), first + uint32_t(f[2]));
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
  // The caps add rim vertices of their own, which keeps the edge hard; they use the same angles as
  // the side, so the rims meet.
  disc(b, radius, hh, 1.0f, segments);
  disc(b, radius, -hh, -1.0f, segments);
  return b.finish();
}

MeshPtr cylinderSide(float radius, float height, int segments, int rows, float fromDegrees, float toDegrees) {
  segments = std::max(1, segments);
  rows = std::max(1, rows);
  Builder b;
  // Angles run from +X towards +Z. From 0 to 90 degrees with 2 segments gives columns at 0, 45 and
  // 90. A range that runs backwards still faces outwards, because the normals decide the winding.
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
    // Perpendicular to the slope: radius 3 and height 4 give slant 5 and, at angle 0, the normal
    // (0.8, 0.6, 0). The fallback avoids dividing by zero when both are zero.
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
  // A height of twice the radius or less leaves no straight part, and the result is a sphere of
  // the full radius, taller than asked if the height was smaller.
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
        // v follows the height rather than the row, so the texture is not squeezed in the caps.
        // Radius 0.5 and height 2 put the equators at y -0.5 and 0.5, with v 0.25 and 0.75.
        b.vertex(p, n, Vec2(float(i) / float(segments), (p.y + 0.5f * total) / total));
      }
    }
  // Each half adds rings + 1 rows, so there is one band more than the two hemispheres have: 4
  // rings make 10 rows and 9 bands.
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
      // The tube's cross-section lies in the plane of `out` and Y. With radii 2 and 0.5, v = 0
      // reaches 2.5 from the axis and half a turn later 1.5.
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
  // The normals point up, so the single quad is wound to be seen from above.
  b.grid(first, 1, 1);
  return b.finish();
}

Mat4 placement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Applied right to left: scale, then rotation, then translation. A point at x 1 with scale 2, no
  // rotation and position x 5 lands at 7, not 12. The quaternion should be of unit length.
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
}

}  // namespace shelf::meshes
