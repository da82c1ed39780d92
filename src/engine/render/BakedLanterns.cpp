#include "engine/render/BakedLanterns.h"

#include <epoxy/gl.h>

#include <cmath>

#include "engine/render/GpuResources.h"
#include "engine/render/MeshRenderer.h"

namespace shelf {
namespace {

// Drawn not once in this many frames, a renderer's bake is let go.
constexpr uint64_t kForgetAfterFrames = 240;

// A renderer that moves less than this (metres, or the matrix's other entries) keeps its bake:
// a prize settling on a shelf shivers by far less, and the light it sees changes by nothing
// one can see.
constexpr float kStill = 1e-3f;

bool near(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(a[c][r] - b[c][r]) > kStill) return false;
  return true;
}

uint64_t mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t lightsKey(uint32_t mask, const Vec4* pos, const Vec3* colors) {
  uint64_t h = mix(14695981039346656037ull, &mask, sizeof mask);
  for (int i = 0; i < shaders::kMaxPointLights; ++i)
    if (mask >> i & 1u) {
      h = mix(h, &pos[i], sizeof(Vec4));
      h = mix(h, &colors[i], sizeof(Vec3));
    }
  return h;
}

}  // namespace

BakedLanterns::~BakedLanterns() {
  for (auto& [owner, e] : m_entries) drop(e);
}

void BakedLanterns::drop(Entry& e) {
  if (e.vao != 0 && e.context == gpu::contextGeneration()) {
    gpu::release(gpu::Kind::VertexArray, e.vao);
    gpu::release(gpu::Kind::Buffer, e.vbo);
  }
  e.vao = e.vbo = 0;
}

void BakedLanterns::beginFrame() {
  ++m_frame;
  if (m_frame % 60 != 0) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (m_frame - it->second.lastFrame > kForgetAfterFrames) {
      drop(it->second);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<Vec3> BakedLanterns::sum(const Mesh& mesh, const Mat4& model, uint32_t mask, const Vec4* posInvRange2,
                                     const Vec3* colors) {
  // As the shader's pointLights(): inverse square, faded smoothly to nothing at the range.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  std::vector<Vec3> out(mesh.vertices().size(), Vec3(0.0f));
  for (size_t v = 0; v < out.size(); ++v) {
    const Vertex& vert = mesh.vertices()[v];
    const Vec3 at(model * Vec4(vert.position, 1.0f));
    const Vec3 n = glm::normalize(normalMatrix * vert.normal);
    Vec3 total(0.0f);
    for (int i = 0; i < shaders::kMaxPointLights; ++i) {
      if (!(mask >> i & 1u)) continue;
      const Vec3 toLight = Vec3(posInvRange2[i]) - at;
      const float d2 = glm::dot(toLight, toLight);
      const float q = d2 * posInvRange2[i].w;
      const float fade = std::max(1.0f - q * q, 0.0f);
      const float facing = std::max(glm::dot(n, toLight), 0.0f) / std::sqrt(std::max(d2, 1e-8f));
      total += colors[i] * (fade * fade * facing / (1.0f + d2));
    }
    out[v] = total;
  }
  return out;
}

uint32_t BakedLanterns::vertexArray(const MeshRenderer& owner, const MeshPtr& mesh, const Mat4& model, uint32_t mask,
                                    const Vec4* posInvRange2, const Vec3* colors) {
  if (!mesh) return 0;
  const uint64_t lights = lightsKey(mask, posInvRange2, colors);
  Entry& e = m_entries[Key{&owner, mesh.get()}];
  // Still where it was summed, under the same lanterns: a bake holds however long the renderer
  // was out of view (turned away from, or drawn with its other mesh meanwhile).
  const bool unchanged = e.mesh == mesh && e.lights == lights && near(e.model, model);
  const bool baked = e.vao != 0 && e.context == gpu::contextGeneration();
  const bool same = unchanged && (e.lastFrame + 1 >= m_frame || baked);
  e.lastFrame = m_frame;
  if (same && baked) return e.vao;
  if (!same) {
    // Moved (or new): lit by the shader this frame; baked if it holds still until the next.
    drop(e);
    e.mesh = mesh;
    e.model = model;
    e.lights = lights;
    return 0;
  }
  // The bake keeps the place it was summed at and is compared with that, not with last frame's
  // place: what creeps is summed anew once it has crept far enough.
  drop(e);
  e.model = model;
  const std::vector<Vec3> light = sum(*mesh, model, mask, posInvRange2, colors);
  ++m_sums;
  GLuint vbo = 0;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(light.size() * sizeof(Vec3)), light.data(), GL_STATIC_DRAW);
  e.vbo = vbo;
  e.vao = mesh->vertexArrayWith(vbo, 4);
  e.context = gpu::contextGeneration();
  return e.vao;
}

}  // namespace shelf
