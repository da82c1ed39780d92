#include "engine/core/Math.h"

#include <fmt/format.h>

#include <cmath>

namespace shelf {

Quat hamilton(const Quat& l, const Quat& r) {
  return quatXYZW(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                  l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
}

Quat angleAxis(float degrees, const Vec3& axis) {
  const float half = glm::radians(degrees) * 0.5f;
  const float s = std::sin(half);
  return quatXYZW(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Quat quatFromEuler(const Vec3& e) {
  const Quat rx = angleAxis(e.x, Vec3(1, 0, 0));
  const Quat ry = angleAxis(e.y, Vec3(0, 1, 0));
  const Quat rz = angleAxis(e.z, Vec3(0, 0, 1));
  return hamilton(ry, hamilton(rx, rz));
}

float normalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // fmod of a tiny negative number can round back up to exactly 360.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 eulerFromQuat(const Quat& qIn) {
  // For M = Ry(y) Rx(x) Rz(z): m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z (row, column). Work in double to keep the
  // read-back stable near the poles.
  const double len =
      std::sqrt(double(qIn.x) * qIn.x + double(qIn.y) * qIn.y + double(qIn.z) * qIn.z + double(qIn.w) * qIn.w);
  const double x = qIn.x / len, y = qIn.y / len, z = qIn.z / len, w = qIn.w / len;
  const double m12 = 2.0 * (y * z - w * x);
  const double m02 = 2.0 * (x * z + w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  double ex, ey, ez;
  const double s = -m12;
  if (s >= 0.999999) {
    // Looking straight down: yaw and roll share an axis; put it all in yaw.
    ex = M_PI / 2.0;
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m20 = 2.0 * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  } else if (s <= -0.999999) {
    ex = -M_PI / 2.0;
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m20 = 2.0 * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  } else {
    ex = std::asin(s);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  }
  const double toDeg = 180.0 / M_PI;
  return Vec3(normalizeAngle(static_cast<float>(ex * toDeg)), normalizeAngle(static_cast<float>(ey * toDeg)),
              normalizeAngle(static_cast<float>(ez * toDeg)));
}

std::string formatVec3(const Vec3& v, int d) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, d, v.y, d, v.z, d);
}

std::string formatQuat(const Quat& q, int d) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", q.x, d, q.y, d, q.z, d, q.w, d);
}

}  // namespace shelf
