/*
 * Paints shapes and text into a byte array in memory, four bytes a pixel with the top row first.
 * Each shape works out how much of a pixel it covers, from 0 to 1, and hands that to blend, which
 * does the clipping and mixing. Later calls paint over earlier ones, so the order of drawing
 * shows. The rows are flipped only in a copy made for the texture, so drawing can go on
 * afterwards.
 */
#include "content/booth/PixelCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace shelf::booth {

PixelCanvas::PixelCanvas(int width, int height, Color32 background)
    : m_width(width), m_height(height), m_rgba(size_t(width) * size_t(height) * 4) {
  for (size_t i = 0; i < m_rgba.size(); i += 4) {
    m_rgba[i] = background.r;
    m_rgba[i + 1] = background.g;
    m_rgba[i + 2] = background.b;
    m_rgba[i + 3] = background.a;
  }
}

// Half-covered opaque white over transparent black stores 128 in all four bytes; over an opaque
// pixel the alpha stays 255.
void PixelCanvas::blend(int x, int y, Color32 c, float coverage) {
  // Shapes and glyphs may run off the canvas: this test alone keeps their writes inside m_rgba.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  const float a = coverage * float(c.a) / 255.0f;
  if (a <= 0.0f) return;
  uint8_t* p = &m_rgba[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
  const float keep = 1.0f - a;
  p[0] = uint8_t(std::lround(float(c.r) * a + float(p[0]) * keep));
  p[1] = uint8_t(std::lround(float(c.g) * a + float(p[1]) * keep));
  p[2] = uint8_t(std::lround(float(c.b) * a + float(p[2]) * keep));
  p[3] = uint8_t(std::lround(std::min(255.0f, 255.0f * a + float(p[3]) * keep)));
}

void PixelCanvas::roundedRect(float x, float y, float w, float h, float radius, Color32 c) {
  // A radius above half the shorter side would cross the bounds given to clamp below.
  const float r = std::min(radius, std::min(w, h) * 0.5f);
  for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
    for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) {
      const float fx = float(px) + 0.5f, fy = float(py) + 0.5f;
      const float cx = std::clamp(fx, x + r, x + w - r), cy = std::clamp(fy, y + r, y + h - r);
      // Signed distance to the outline, negative inside: with r = 4, a pixel centre on the inner
      // rectangle gives -4 and full coverage, one on the outline gives 0 and half.
      const float d = std::hypot(fx - cx, fy - cy) - r;
      blend(px, py, c, std::clamp(0.5f - d, 0.0f, 1.0f));
    }
}

// With the radius at half the side, the inner rectangle shrinks to the centre point, leaving a
// circle.
void PixelCanvas::disc(float cx, float cy, float r, Color32 c) { roundedRect(cx - r, cy - r, 2 * r, 2 * r, r, c); }

void PixelCanvas::ring(float cx, float cy, float inner, float outer, Color32 c) {
  for (int y = int(std::floor(cy - outer)); y <= int(std::ceil(cy + outer)); ++y)
    for (int x = int(std::floor(cx - outer)); x <= int(std::ceil(cx + outer)); ++x) {
      const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      blend(x, y, c, std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f));
    }
}

void PixelCanvas::sunburst(float cx, float cy, float r, int rays, Color32 c) {
  const float sector = 6.2831853f / float(rays);
  for (int y = int(cy - r); y <= int(cy + r); ++y)
    for (int x = int(cx - r); x <= int(cx + r); ++x) {
      const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
      const float d = std::hypot(dx, dy);
      // Past r the fade below would turn negative; this also avoids dividing by a zero r.
      if (d >= r) continue;
      // Distance in pixels from the middle line of the nearest ray, against its half width.
      const float a = std::fmod(std::atan2(dy, dx) + 6.2831853f, sector) - sector * 0.5f;
      // The half width grows with d, so a ray fills 56% of its sector at every distance.
      const float half = 0.28f * sector * d;
      const float edge = std::clamp(half - std::fabs(a) * d + 0.5f, 0.0f, 1.0f);
      blend(x, y, c, edge * (1.0f - d / r));
    }
}

void PixelCanvas::text(const std::string& utf8, float pixelSize, float cx, float cy, Color32 c) {
  auto font = Font::defaultFont();
  if (!font) return;
  std::vector<int> glyphs;
  float width = 0.0f;
  for (char32_t cp : utf8::decode(utf8)) {
    glyphs.push_back(font->glyphIndex(cp));
    width += font->advance(glyphs.back(), pixelSize);
  }
  const Font::VMetrics vm = font->vmetrics(pixelSize);
  // The pen keeps its fraction and is cut to whole pixels only per glyph, so rounding doesn't add
  // up along the line.
  float pen = cx - width * 0.5f;
  // Rows grow downwards: the baseline sits below the centre by half the ascent above it.
  const float baseline = cy + (vm.ascent + vm.descent) * 0.5f;
  for (int g : glyphs) {
    const Font::Bitmap b = font->rasterize(g, pixelSize);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        blend(int(pen) + b.offsetX + x, int(baseline) - b.offsetY + y, c,
              float(b.pixels[size_t(y * b.width + x)]) / 255.0f);
    pen += font->advance(g, pixelSize);
  }
}

// In a picture 64 rows high, row 0 lands in row 63.
std::vector<uint8_t> PixelCanvas::glRows() const {
  std::vector<uint8_t> flipped(m_rgba.size());
  const size_t row = size_t(m_width) * 4;
  for (int y = 0; y < m_height; ++y)
    std::copy_n(&m_rgba[size_t(y) * row], row, &flipped[size_t(m_height - 1 - y) * row]);
  return flipped;
}

TexturePtr PixelCanvas::texture() const { return Texture::fromRgba(m_width, m_height, glRows().data()); }

}  // namespace shelf::booth
