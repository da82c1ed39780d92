/*
 * Keeps the geometry in CPU arrays and makes its GL objects only when something asks to draw.
 * Construction just measures the bounds; the first bind uploads, and later binds reuse the names
 * while the context generation still matches. Under a newer context the same arrays are uploaded
 * again. Destruction queues the names through gpu::release, so it needs no current context.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GpuResources.h"

namespace shelf {

Bounds Bounds::transformed(const Mat4& m) const {
  Bounds out;
  // An empty box must stay empty: its corners sit at plus and minus 1e30, and adding them would
  // give a huge box instead.
  if (empty()) return out;
  for (int i = 0; i < 8; ++i) out.add(Vec3(m * Vec4(corner(i), 1.0f)));
  return out;
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : m_vertices(std::move(vertices)), m_indices(std::move(indices)) {
  for (const Vertex& v : m_vertices) m_bounds.add(v.position);
}

Mesh::~Mesh() {
  // Names from an older generation are not queued, since the same numbers may by now belong to
  // objects of the new context.
  if (m_vao == 0 || m_context != gpu::contextGeneration()) return;
  gpu::release(gpu::Kind::VertexArray, m_vao);
  gpu::release(gpu::Kind::Buffer, m_vbo);
  gpu::release(gpu::Kind::Buffer, m_ibo);
}

namespace {

// The vertex layout of the buffer bound to GL_ARRAY_BUFFER, into the bound vertex array.
void pointAttributes() {
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

}  // namespace

void Mesh::bind() const {
  if (m_vao != 0 && m_context == gpu::contextGeneration()) {
    glBindVertexArray(m_vao);
    return;
  }
  GLuint names[2] = {0, 0};
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, names);
  m_vao = vao;
  m_vbo = names[0];
  m_ibo = names[1];
  m_context = gpu::contextGeneration();
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  // Colours are authored sRGB and lit in linear space: convert once here rather than in
  // every vertex shader run.
  std::vector<Vertex> linear = m_vertices;
  // Works on a copy, so a later upload starts from sRGB again. 0.5 becomes about 0.22, alpha is
  // left alone, and negatives are clamped because pow would give NaN.
  for (Vertex& v : linear)
    for (int c = 0; c < 3; ++c) v.color[c] = std::pow(std::max(v.color[c], 0.0f), 2.2f);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(linear.size() * sizeof(Vertex)), linear.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(uint32_t)), m_indices.data(),
               GL_STATIC_DRAW);
  pointAttributes();
}

uint32_t Mesh::vertexArrayWith(uint32_t buffer, int location) const {
  bind();  // uploaded first
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  pointAttributes();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  // Attributes 0 to 3 have already recorded m_vbo, so this binding leaves them alone; `location`
  // must lie outside 0 to 3.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(GLuint(location));
  glVertexAttribPointer(GLuint(location), 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindVertexArray(0);
  return vao;
}

}  // namespace shelf
