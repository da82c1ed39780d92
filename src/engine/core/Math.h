#pragma once
// Vectors and rotations on top of glm, with the engine's conventions: left-handed, +X right,
// +Y up, +Z forward; quaternions multiply as Hamilton products (l * r turns by r, then by l);
// Euler angles are degrees applied Z, then X, then Y about fixed axes, i.e. Ry * Rx * Rz.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace shelf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Quaternion from components in (x, y, z, w) order.
inline Quat quatXYZW(float x, float y, float z, float w) { return Quat(w, x, y, z); }

/// The identity rotation.
inline Quat quatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Hamilton product l * r, written out so that the convention is visible and tested.
Quat hamilton(const Quat& l, const Quat& r);

/// Rotation of `degrees` about the unit `axis`.
Quat angleAxis(float degrees, const Vec3& axis);

/// Rotation from Euler angles in degrees: z about Z, then x about X, then y about Y.
Quat quatFromEuler(const Vec3& eulerDegrees);

/// Euler angles in degrees of a rotation, the inverse of quatFromEuler, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);

/// Wraps an angle in degrees into [0, 360).
float normalizeAngle(float degrees);

/// The vector v turned by q.
inline Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

/// "(x, y, z)" with the given decimals, for log lines.
std::string formatVec3(const Vec3& v, int decimals);
/// "(x, y, z, w)" with the given decimals, for log lines.
std::string formatQuat(const Quat& q, int decimals);

}  // namespace shelf
