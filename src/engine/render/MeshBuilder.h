#pragma once
// Procedural meshes, centred on the origin unless said otherwise, Y up, sizes in metres, with
// white vertex colour. Shapes that share a mesh between many objects should build it once and
// hand out the same MeshPtr.
#include <vector>

#include "engine/render/Mesh.h"

namespace shelf::meshes {

/// A box of `size` (full edge lengths).
MeshPtr box(const Vec3& size = Vec3(1.0f));
/// A box of `size` whose edges and corners are rounded with `radius` (clamped to half the
/// smallest edge); `segments` steps per quarter round.
MeshPtr roundedBox(const Vec3& size, float radius, int segments = 4);
/// A UV sphere.
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// The roundest ball of 20 triangles (an icosahedron, corners on the sphere): for dots a few
/// pixels across, where a UV sphere as round needs twice the triangles.
MeshPtr icosahedron(float radius = 0.5f);
/// A capped cylinder along Y, `height` tall.
MeshPtr cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// The open side of a cylinder along Y, no caps: the arc from `fromDegrees` to `toDegrees`
/// (0 on +X, 90 on +Z) in `segments` steps, cut into `rows` along its `height`. For what is
/// only ever seen from one side, and cut for light per vertex without the slivers
/// subdivided() makes of a tall narrow curved face.
MeshPtr cylinderSide(float radius, float height, int segments, int rows, float fromDegrees, float toDegrees);
/// A cone along Y: base disc at -height/2, apex at +height/2.
MeshPtr cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// A capsule along Y, `height` tall in all (at least 2 × radius).
MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
/// A ring around Y: `majorRadius` to the tube's centre, `minorRadius` of the tube.
MeshPtr torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 32, int sides = 12);
/// A flat rectangle in XZ facing +Y, `width` along X and `depth` along Z; UVs 0..1.
MeshPtr plane(float width = 1.0f, float depth = 1.0f);

/// The same surface cut into smaller triangles, its corners at most `maxEdge` apart: a flat
/// parallelogram of two triangles with one normal (a face of a box, a plane) becomes a grid of
/// cells whose sides are halved until none is longer (a cell's diagonal is up to 1.42 times
/// that); on any other triangle every edge longer than `maxEdge` is halved until none is. Both
/// sides of an edge are cut at the same points, so there are no cracks; a long thin strip is
/// cut across only. For big still surfaces lit per vertex (Material::lightPerVertex): the light
/// follows the vertices, so they must be close.
MeshPtr subdivided(const MeshPtr& mesh, float maxEdge);

/// One piece of a merged mesh: a mesh, its placement, and a colour for its vertices.
struct MeshPart {
  MeshPtr mesh;
  Mat4 transform{1.0f};
  Color color{1.0f};
};
/// A placement from position, rotation and scale (the usual transform order).
Mat4 placement(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0), const Vec3& scale = Vec3(1.0f));
/// All parts in one mesh (one draw call): positions and normals transformed, vertex colours
/// multiplied by the part's colour. A part with a mirroring transform keeps its faces outward.
MeshPtr merge(const std::vector<MeshPart>& parts);

}  // namespace shelf::meshes
