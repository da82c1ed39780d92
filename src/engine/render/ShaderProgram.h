#pragma once
// A linked GLSL program built from one vertex and one fragment body. The version line (and
// precision defaults for GLSL ES 3.00) is prepended to match the context, so every shader of
// the game is written once for desktop GL 3.3 and for GL ES 3.0 / WebGL 2.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace shelf {

class ShaderProgram {
 public:
  /// The lines put before every shader body for the current context.
  static std::string prelude();
  /// Compiles and links; null with the compiler's log in `error` on failure.
  static std::unique_ptr<ShaderProgram> build(std::string_view vertexBody, std::string_view fragmentBody,
                                              std::string& error);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const;
  uint32_t glId() const { return m_program; }
  /// Uniform location by name (cached; -1 if the program has none of that name).
  int location(const char* name) const;

  // By name (looked up once, then cached) or by a location kept by the caller.
  void set(const char* name, int v) const { set(location(name), v); }
  void set(const char* name, float v) const { set(location(name), v); }
  void set(const char* name, const Vec2& v) const { set(location(name), v); }
  void set(const char* name, const Vec3& v) const { set(location(name), v); }
  void set(const char* name, const Vec4& v) const { set(location(name), v); }
  void set(const char* name, const glm::mat3& m) const { set(location(name), m); }
  void set(const char* name, const Mat4& m) const { set(location(name), m); }
  static void set(int location, int v);
  static void set(int location, float v);
  static void set(int location, const Vec2& v);
  static void set(int location, const Vec3& v);
  static void set(int location, const Vec4& v);
  static void set(int location, const glm::mat3& m);
  static void set(int location, const Mat4& m);

 private:
  explicit ShaderProgram(uint32_t program);
  uint32_t m_program;
  uint64_t m_context;
  mutable std::unordered_map<std::string, int> m_locations;
};

}  // namespace shelf
