/*
 * Turns a vertex and a fragment body into a linked GL program and sets its uniforms. build()
 * compiles the two stages in turn, then links them; the first step that fails puts its log in
 * `error` and gives null, so a ShaderProgram exists only around a program that linked. Its uniform
 * setters write to whichever program is current, so use() has to come before them.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "engine/render/GlName.h"
#include "engine/render/GpuResources.h"

namespace shelf {
namespace {

GlShader compile(GLenum stage, std::string_view body, std::string& error) {
  const std::string source = ShaderProgram::prelude() + std::string(body);
  GlShader shader(glCreateShader(stage));
  const char* text = source.c_str();
  // The null length array makes GL read up to a terminating zero, which `source` has and a
  // string_view need not.
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &length);
    // GL reports length 0 when there is no log; the buffer still gets one character.
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader.get(), length, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + log;
    return {};
  }
  return shader;
}

}  // namespace

std::string ShaderProgram::prelude() {
  // GLSL wants #version ahead of everything but blanks and comments, so bodies must not bring
  // their own.
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n";
}

std::unique_ptr<ShaderProgram> ShaderProgram::build(std::string_view vertexBody, std::string_view fragmentBody,
                                                    std::string& error) {
  GlShader vs = compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return nullptr;
  GlShader fs = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) return nullptr;
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vs.get());
  glAttachShader(program.get(), fs.get());
  glLinkProgram(program.get());
  vs.reset();  // the program keeps what it linked
  fs.reset();
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program.get(), length, nullptr, log.data());
    error = "shader program does not link: " + log;
    return nullptr;
  }
  // The constructor is private, out of make_unique's reach.
  return std::unique_ptr<ShaderProgram>(new ShaderProgram(program.release()));
}

ShaderProgram::ShaderProgram(uint32_t program) : m_program(program), m_context(gpu::contextGeneration()) {}

ShaderProgram::~ShaderProgram() {
  // A name from an earlier context may belong to another object in the current one, so it is
  // released only if the generation still matches.
  if (m_context == gpu::contextGeneration()) gpu::release(gpu::Kind::Program, m_program);
}

void ShaderProgram::use() const { glUseProgram(m_program); }

int ShaderProgram::location(const char* name) const {
  auto it = m_locations.find(name);
  if (it != m_locations.end()) return it->second;
  const int loc = glGetUniformLocation(m_program, name);
  // A missing name is cached as -1 too, and glUniform calls ignore -1, so setting a uniform that a
  // variant leaves out does nothing.
  m_locations.emplace(name, loc);
  return loc;
}

void ShaderProgram::set(int loc, int v) { glUniform1i(loc, v); }
void ShaderProgram::set(int loc, float v) { glUniform1f(loc, v); }
void ShaderProgram::set(int loc, const Vec2& v) { glUniform2fv(loc, 1, glm::value_ptr(v)); }
void ShaderProgram::set(int loc, const Vec3& v) { glUniform3fv(loc, 1, glm::value_ptr(v)); }
void ShaderProgram::set(int loc, const Vec4& v) { glUniform4fv(loc, 1, glm::value_ptr(v)); }
// GL_FALSE because glm already stores matrices by column, as GL expects.
void ShaderProgram::set(int loc, const glm::mat3& m) { glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::set(int loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace shelf
