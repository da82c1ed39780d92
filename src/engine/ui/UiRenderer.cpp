#include "engine/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ShaderProgram.h"
#include "engine/text/GlyphAtlas.h"

namespace shelf {
namespace {

// Maps pixels to clip space: with a viewport 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives
// 1. Y points up in both, so nothing is flipped.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: RGBA picture; 1: glyph coverage in the red channel; 2: plain colour.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (vMode < 0.5) fragColor = t * vColor;
  else if (vMode < 1.5) fragColor = vec4(vColor.rgb, vColor.a * t.r);
  else fragColor = vColor;
}
)";

// Plain colour, nothing sampled.
constexpr const char* kFlatFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Pixels of plain colour that pay for a draw call of their own rather than riding along with a
// texture (a draw costs the thread that issues it about what a few thousand lookups cost the
// rasteriser's threads).
constexpr float kFlatBatchPixels = 4096.0f;

float quadPixels(const Vec2 c[4]) {
  const float twice = (c[0].x * c[1].y - c[1].x * c[0].y) + (c[1].x * c[2].y - c[2].x * c[1].y) +
                      (c[2].x * c[3].y - c[3].x * c[2].y) + (c[3].x * c[0].y - c[0].x * c[3].y);
  return std::abs(twice) * 0.5f;
}

uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
  // Names of a context that is gone mean nothing; release() ignores them without a context.
  if (m_context != gpu::contextGeneration()) return;
  gpu::release(gpu::Kind::VertexArray, m_vao);
  gpu::release(gpu::Kind::Buffer, m_vbo);
  gpu::release(gpu::Kind::Buffer, m_ibo);
  gpu::release(gpu::Kind::Texture, m_atlas);
}

bool UiRenderer::ensureGl() {
  if (!gpu::contextAlive()) return false;
  if (m_program && m_context == gpu::contextGeneration()) return true;
  if (m_failed && m_context == gpu::contextGeneration()) return false;
  // A new context (another window): every old name is meaningless now.
  m_program.reset();
  m_flatProgram.reset();
  m_vao = m_vbo = m_ibo = m_atlas = 0;
  m_indexQuads = 0;
  m_atlasSize = 0;
  m_atlasVersion = 0;
  m_context = gpu::contextGeneration();

  std::string error;
  m_program = ShaderProgram::build(kVertex, kFragment, error);
  if (m_program) m_flatProgram = ShaderProgram::build(kVertex, kFlatFragment, error);
  if (!m_program || !m_flatProgram) {
    m_program.reset();
    m_failed = true;
    logError("UI shader: {}", error);
    return false;
  }
  m_failed = false;
  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vbo);
  glGenBuffers(1, &m_ibo);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindVertexArray(0);
  return true;
}

uint32_t UiRenderer::atlasTexture() {
  GlyphAtlas& atlas = GlyphAtlas::shared();
  if (m_atlas == 0) {
    glGenTextures(1, &m_atlas);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Nothing is uploaded while both version and size match what the texture already holds.
  if (atlas.version() != m_atlasVersion || atlas.size() != m_atlasSize) {
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    // Rows are one byte per pixel and tightly packed; the default alignment of 4 would skew any
    // block whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Glyph rows are stored top first, so v = 0 is the top of each bitmap.
    if (atlas.size() != m_atlasSize || atlas.wiped()) {
      // A fresh page is all clear, a band of rows at a time rather than from a whole page's copy.
      const int band = 64;
      const std::vector<uint8_t> zeros(static_cast<size_t>(atlas.size()) * band, 0);
      if (atlas.size() != m_atlasSize)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
      for (int y = 0; y < atlas.size(); y += band)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, atlas.size(), std::min(band, atlas.size() - y), GL_RED,
                        GL_UNSIGNED_BYTE, zeros.data());
    }
    // Written after the clearing above, which would otherwise erase them.
    for (const GlyphAtlas::Block& b : atlas.pending())
      glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE, b.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_atlasSize = atlas.size();
    m_atlasVersion = atlas.version();
    atlas.markUploaded();
  }
  return m_atlas;
}

void UiRenderer::begin(int width, int height) {
  m_width = width;
  m_height = height;
  // A new atlas texture (a first frame, a new context) while the glyphs packed so far live only in
  // an earlier one: the page starts over, before this frame asks for its glyphs.
  if (m_atlasSize == 0 || m_context != gpu::contextGeneration())
    if (GlyphAtlas::shared().uploadedBefore()) GlyphAtlas::shared().clear();
  discard();
}

void UiRenderer::discard() {
  m_vertices.clear();
  m_batches.clear();
}

void UiRenderer::quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, Mode mode, uint32_t texture) {
  if (color.a <= 0.0f) return;
  const uint32_t tex = mode == Mode::Texture ? texture : 0;
  const int index = quadCount();
  const bool solid = mode == Mode::Solid;
  const float pixels = solid ? quadPixels(corners) : 0.0f;
  if (m_batches.empty()) {
    m_batches.push_back({tex, index, 0, solid, 0.0f});
  } else {
    Batch& last = m_batches.back();
    if (solid) {
      // A big plain quad after textures starts a flat run; a small one rides along.
      if (!last.solidOnly && pixels >= kFlatBatchPixels) m_batches.push_back({0, index, 0, true, 0.0f});
    } else if (last.solidOnly) {
      // A short run of plain colours takes the texture of whatever follows it.
      if (last.solidPixels < kFlatBatchPixels) {
        last.texture = tex;
        last.solidOnly = false;
      } else {
        m_batches.push_back({tex, index, 0, false, 0.0f});
      }
    } else if (last.texture != tex) {
      m_batches.push_back({tex, index, 0, false, 0.0f});
    }
  }
  m_batches.back().solidPixels += pixels;
  m_batches.back().quads += 1;
  const uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b), a = channel(color.a);
  const float m = static_cast<float>(static_cast<int>(mode));
  for (int i = 0; i < 4; ++i) m_vertices.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, r, g, b, a, m});
}

int UiRenderer::end() {
  if (m_vertices.empty() || !ensureGl()) return 0;
  const int quads = quadCount();
  glBindVertexArray(m_vao);
  if (quads > m_indexQuads) {
    m_indexQuads = std::max(quads, m_indexQuads * 2);
    std::vector<uint32_t> idx;
    idx.reserve(static_cast<size_t>(m_indexQuads) * 6);
    for (uint32_t q = 0; q < static_cast<uint32_t>(m_indexQuads); ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
               GL_STREAM_DRAW);

  const uint32_t atlas = atlasTexture();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Vec2 viewport(static_cast<float>(m_width), static_cast<float>(m_height));
  m_program->use();
  m_program->set("uViewport", viewport);
  m_program->set("uTex", 0);
  m_flatProgram->use();
  m_flatProgram->set("uViewport", viewport);
  glActiveTexture(GL_TEXTURE0);
  int calls = 0;
  const ShaderProgram* inUse = m_flatProgram.get();
  for (const Batch& b : m_batches) {
    const ShaderProgram* program = b.solidOnly ? m_flatProgram.get() : m_program.get();
    if (program != inUse) {
      program->use();
      inUse = program;
    }
    if (!b.solidOnly) glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : atlas);
    glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
    ++calls;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return calls;
}

}  // namespace shelf
