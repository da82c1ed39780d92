#pragma once
// A GL object name that deletes itself when it goes out of scope, for objects made and given
// up within one stretch of code while the context is current (a shader until its program is
// linked, a framebuffer for one read-back). Long-lived owners queue their names through
// gpu::release instead.
#include <epoxy/gl.h>

#include <utility>

namespace shelf {

template <typename Delete>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint name) : m_name(name) {}
  ~GlName() { reset(); }
  GlName(GlName&& other) noexcept : m_name(std::exchange(other.m_name, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      reset();
      m_name = std::exchange(other.m_name, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint get() const { return m_name; }
  explicit operator bool() const { return m_name != 0; }
  /// Where glGen* writes a new name (any held one is deleted first).
  GLuint* out() {
    reset();
    return &m_name;
  }
  /// Hands the name to a new owner.
  GLuint release() { return std::exchange(m_name, 0); }
  void reset() {
    if (m_name) Delete{}(m_name);
    m_name = 0;
  }

 private:
  GLuint m_name = 0;
};

struct GlDeleteShader {
  void operator()(GLuint name) const { glDeleteShader(name); }
};
struct GlDeleteProgram {
  void operator()(GLuint name) const { glDeleteProgram(name); }
};
struct GlDeleteFramebuffer {
  void operator()(GLuint name) const { glDeleteFramebuffers(1, &name); }
};

using GlShader = GlName<GlDeleteShader>;
using GlProgram = GlName<GlDeleteProgram>;
using GlFramebuffer = GlName<GlDeleteFramebuffer>;

}  // namespace shelf
