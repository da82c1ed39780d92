// Procedural meshes: shapes face outwards with normals and winding that agree, since
// the renderer culls back faces and lights by the normals.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "engine/render/MeshBuilder.h"

namespace shelf {
namespace {

struct Shape {
  const char* name;
  MeshPtr mesh;
  Vec3 size;                                // expected bounds
  std::function<Vec3(const Vec3&)> inside;  // a point inside, "behind" a surface point
};

std::vector<Shape> shapes() {
  auto centre = [](const Vec3&) { return Vec3(0.0f); };
  auto axis = [](const Vec3& p) { return Vec3(0, glm::clamp(p.y, -0.5f, 0.5f), 0); };
  return {
      {"box", meshes::box(Vec3(1, 2, 3)), Vec3(1, 2, 3), centre},
      {"box cut finer", meshes::subdivided(meshes::box(Vec3(1, 2, 3)), 0.3f), Vec3(1, 2, 3), centre},
      {"rounded box", meshes::roundedBox(Vec3(1, 2, 3), 0.3f, 3), Vec3(1, 2, 3), centre},
      {"sphere", meshes::sphere(0.5f, 16, 8), Vec3(1), centre},
      // Corners on the sphere, at most 0.85 of the radius out along each axis.
      {"icosahedron", meshes::icosahedron(0.5f), Vec3(0.8507f), centre},
      {"cylinder", meshes::cylinder(0.5f, 2.0f, 12), Vec3(1, 2, 1), centre},
      {"front half of a cylinder's side", meshes::cylinderSide(0.5f, 2.0f, 6, 4, 180.0f, 360.0f), Vec3(1, 2, 0.5f),
       axis},
      {"cone", meshes::cone(0.5f, 1.0f, 12), Vec3(1, 1, 1), centre},
      {"capsule", meshes::capsule(0.5f, 2.0f, 12, 4), Vec3(1, 2, 1), axis},
      {"torus", meshes::torus(1.0f, 0.25f, 16, 8), Vec3(2.5f, 0.5f, 2.5f),
       [](const Vec3& p) { return glm::normalize(Vec3(p.x, 0, p.z)); }},
  };
}

TEST(MeshBuilder, ShapesFaceOutwardsWithTheirStatedSize) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    ASSERT_GT(m.triangleCount(), 0u);
    const Vec3 size = m.bounds().size();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], s.size[i], 0.02f * s.size[i]);
    double area = 0.0;
    for (size_t t = 0; t < m.indices().size(); t += 3) {
      const Vertex& a = m.vertices()[m.indices()[t]];
      const Vertex& b = m.vertices()[m.indices()[t + 1]];
      const Vertex& c = m.vertices()[m.indices()[t + 2]];
      const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      area += 0.5 * glm::length(face);
      const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
      // Winding, normals and the outward direction all agree.
      ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
      ASSERT_GT(glm::dot(face, mid - s.inside(mid)), 0.0f) << "triangle " << t / 3;
      ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    }
    EXPECT_GT(area, 0.0);
  }
}

// Cut finer for light per vertex: the corners within the step, the same surface (its area; the
// table above checks its size and facing), a step longer than every edge changes nothing, and
// each corner is one vertex shared by the triangles around it.
TEST(MeshBuilder, SubdividedSurfaceKeepsItsShapeWithItsCornersWithinTheStep) {
  auto area = [](const Mesh& m) {
    double a = 0.0;
    for (size_t t = 0; t < m.indices().size(); t += 3)
      a += 0.5 *
           glm::length(glm::cross(m.vertices()[m.indices()[t + 1]].position - m.vertices()[m.indices()[t]].position,
                                  m.vertices()[m.indices()[t + 2]].position - m.vertices()[m.indices()[t]].position));
    return a;
  };
  const MeshPtr box = meshes::box(Vec3(1.0f, 2.0f, 3.0f));
  for (float step : {0.25f, 0.7f, 10.0f}) {
    SCOPED_TRACE(step);
    const MeshPtr cut = meshes::subdivided(box, step);
    EXPECT_NEAR(area(*cut), area(*box), 1e-3);
    if (step > 4.0f) EXPECT_EQ(cut->triangleCount(), box->triangleCount());
    else EXPECT_GT(cut->triangleCount(), box->triangleCount());
    std::set<std::tuple<float, float, float, float, float, float>> corners;
    for (const Vertex& v : cut->vertices())
      corners.insert({v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z});
    EXPECT_EQ(corners.size(), cut->vertices().size()) << "a corner kept more than once";
    for (size_t t = 0; t < cut->indices().size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        const Vec3 a = cut->vertices()[cut->indices()[t + size_t(e)]].position;
        const Vec3 b = cut->vertices()[cut->indices()[t + size_t((e + 1) % 3)]].position;
        // A box's faces are cut in grids: a cell's sides under the step, its diagonal across.
        ASSERT_LE(glm::length(b - a), step * 1.4143f + 1e-4f) << "triangle " << t / 3;
      }
  }
  // A tall narrow face (a post's) is cut in rows, not sliced into slivers: 16 rows on each of
  // the four long faces, the ends whole.
  EXPECT_EQ(meshes::subdivided(meshes::box(Vec3(0.16f, 3.9f, 0.16f)), 0.45f)->triangleCount(), 4u * 16u * 2u + 4u);
}

// Both faces beside an edge cut it at the same points, so the cut surface has no cracks: a
// closed box stays closed, every edge belonging to exactly two triangles, once each way. A
// long thin strip (a stripe of the curtains) is cut unevenly along and across.
TEST(MeshBuilder, SubdividedSurfaceHasNoCracks) {
  for (const Vec3& size : {Vec3(1.0f, 2.0f, 3.0f), Vec3(0.34f, 4.2f, 0.02f)}) {
    SCOPED_TRACE(size.y);
    const MeshPtr cut = meshes::subdivided(meshes::box(size), 0.2f);
    using Key = std::tuple<long, long, long>;
    auto key = [](const Vec3& p) { return Key(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)); };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < cut->indices().size(); t += 3)
      for (int e = 0; e < 3; ++e)
        ++edges[{key(cut->vertices()[cut->indices()[t + size_t(e)]].position),
                 key(cut->vertices()[cut->indices()[t + size_t((e + 1) % 3)]].position)}];
    for (const auto& [edge, count] : edges) {
      ASSERT_EQ(count, 1) << "an edge used twice the same way";
      ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "an edge with one side only: a crack";
    }
  }
}

TEST(MeshBuilder, RoundedBoxKeepsFlatFacesAndRoundsTheCorners) {
  const MeshPtr m = meshes::roundedBox(Vec3(2), 0.5f, 4);
  float nearestCorner = 1e9f;
  for (const Vertex& v : m->vertices()) {
    nearestCorner = std::min(nearestCorner, glm::length(v.position - Vec3(1)));
    // Every point lies on the box shrunk by the radius, grown back by the radius.
    const Vec3 core = glm::clamp(v.position, Vec3(-0.5f), Vec3(0.5f));
    EXPECT_NEAR(glm::length(v.position - core), 0.5f, 1e-4f);
  }
  EXPECT_NEAR(nearestCorner, std::sqrt(3.0f) * 0.5f - 0.5f, 1e-3f);  // the corner is cut off
}

TEST(MeshBuilder, MergePlacesColoursAndKeepsMirroredPartsOutward) {
  const MeshPtr cube = meshes::box(Vec3(1));
  const MeshPtr merged = meshes::merge({
      {cube, meshes::placement(Vec3(-2, 0, 0)), Color(1, 0, 0, 1)},
      {cube, meshes::placement(Vec3(2, 0, 0), Quat(1, 0, 0, 0), Vec3(-1, 2, 1)), Color(0, 0, 1, 0.5f)},
  });
  ASSERT_EQ(merged->vertices().size(), 2 * cube->vertices().size());
  ASSERT_EQ(merged->indices().size(), 2 * cube->indices().size());
  EXPECT_EQ(merged->bounds().min, Vec3(-2.5f, -1.0f, -0.5f));
  EXPECT_EQ(merged->bounds().max, Vec3(2.5f, 1.0f, 0.5f));
  const size_t n = cube->vertices().size();
  EXPECT_EQ(merged->vertices()[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(merged->vertices()[n].color, Color(0, 0, 1, 0.5f));
  for (size_t t = 0; t < merged->indices().size(); t += 3) {
    const Vertex& a = merged->vertices()[merged->indices()[t]];
    const Vertex& b = merged->vertices()[merged->indices()[t + 1]];
    const Vertex& c = merged->vertices()[merged->indices()[t + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    const Vec3 centre(a.position.x < 0 ? -2.0f : 2.0f, 0, 0);
    ASSERT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - centre), 0.0f);
    ASSERT_GT(glm::dot(face, a.normal), 0.0f);
  }
}

}  // namespace
}  // namespace shelf
