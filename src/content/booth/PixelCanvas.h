#pragma once
// A small RGBA picture drawn on the CPU (rows from the top, pixels from the left) and turned
// into a texture: the sign board, the help pictures and the prize cards of runs without GL.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace shelf::booth {

class PixelCanvas {
 public:
  PixelCanvas(int width, int height, Color32 background = Color32(0, 0, 0, 0));
  int width() const { return m_width; }
  int height() const { return m_height; }
  /// A filled rectangle with rounded corners (soft one-pixel edge), blended over.
  void roundedRect(float x, float y, float w, float h, float radius, Color32 c);
  /// A filled circle, blended over.
  void disc(float cx, float cy, float r, Color32 c);
  /// A ring between radii `inner` and `outer` (soft one-pixel edges), blended over.
  void ring(float cx, float cy, float inner, float outer, Color32 c);
  /// A burst of `rays` light rays round (cx, cy) out to `r`, fading outwards, blended over.
  void sunburst(float cx, float cy, float r, int rays, Color32 c);
  /// UTF-8 text in the game's font, centred on (cx, cy), blended over. No font: nothing drawn.
  void text(const std::string& utf8, float pixelSize, float cx, float cy, Color32 c);
  /// The picture's rows flipped to GL's bottom-row-first order (as Texture::fromRgba takes them).
  std::vector<uint8_t> glRows() const;
  /// The picture as a texture (flipped to GL's bottom-row-first order).
  TexturePtr texture() const;

 private:
  void blend(int x, int y, Color32 c, float coverage);
  int m_width;
  int m_height;
  std::vector<uint8_t> m_rgba;
};

}  // namespace shelf::booth
