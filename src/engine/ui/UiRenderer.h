#pragma once
// The UI's own batched 2D renderer: quads in screen pixels, each textured (an RGBA picture),
// glyph coverage from the shared atlas, or a plain colour. Quads are drawn in the order given;
// consecutive quads that can share a texture go out in one draw call. A run of plain colour
// goes out with a program that samples nothing, where it covers enough pixels to be worth a draw
// of its own (a software rasteriser pays for the texture lookup on every pixel); a small one
// rides along with the textures around it. Needs a current GL
// context; the UI system only creates it inside the renderer's overlay.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace shelf {

class ShaderProgram;

class UiRenderer {
 public:
  enum class Mode : uint8_t { Texture = 0, Coverage = 1, Solid = 2 };

  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  /// Starts a frame drawn into a target of `width` x `height` pixels.
  void begin(int width, int height);
  /// One quad: corners bottom left, bottom right, top right, top left (screen pixels, y up)
  /// with their texture coordinates. `texture` is a GL name (ignored for Solid and Coverage).
  void quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& color, Mode mode, uint32_t texture = 0);
  /// Drops the quads of this frame (the glyph atlas was refilled while they were made).
  void discard();
  /// Draws everything queued; returns the number of draw calls.
  int end();
  /// Quads queued this frame.
  int quadCount() const { return static_cast<int>(m_vertices.size() / 4); }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float mode;
  };
  struct Batch {
    uint32_t texture;  // 0: the atlas
    int firstQuad;
    int quads;
    bool solidOnly;     // plain colour alone: drawn with the flat program
    float solidPixels;  // how much of the screen its plain colour covers
  };
  bool ensureGl();
  uint32_t atlasTexture();

  std::vector<Vertex> m_vertices;
  std::vector<Batch> m_batches;
  int m_width = 0, m_height = 0;
  uint64_t m_context = 0;
  std::unique_ptr<ShaderProgram> m_program;
  std::unique_ptr<ShaderProgram> m_flatProgram;
  bool m_failed = false;
  uint32_t m_vao = 0, m_vbo = 0, m_ibo = 0, m_atlas = 0;
  int m_indexQuads = 0;
  int m_atlasSize = 0;
  uint64_t m_atlasVersion = 0;
};

}  // namespace shelf
