#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"

namespace shelf {
namespace {

Vec2 apply(const Mat3& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1.0f)); }

// A picture in nine slices (see Texture::Slices): its border keeps its size on the canvas (shrunk
// alike where the rectangle is smaller than both borders), the middle stretches; the fill cuts
// it from the right as it cuts a whole picture.
void drawSliced(UiRenderer& r, const Image& img, const RectTransform& rt, float scale, uint32_t tex) {
  const Texture& t = *img.texture;
  const Texture::Slices& sl = t.slices();
  const Vec2 lo = rt.localMin(), size = rt.size();
  const Vec4 uv = img.uvRect;
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  // Cut points across (canvas units from the rectangle's corner) and the texture coordinates there.
  // A border reaches to the middle of the first pixel past it, where the stretch begins: the
  // filtered picture then changes nowhere but where the whole picture would.
  auto cuts = [&](float extent, int low, int high, int pixels, float uv0, float uv1, float (&at)[4], float (&tc)[4]) {
    const float lowPx = low > 0 ? float(low) + 0.5f : 0.0f, highPx = high > 0 ? float(high) + 0.5f : 0.0f;
    float a = lowPx * sl.unitsPerPixel, b = highPx * sl.unitsPerPixel;
    if (a + b > extent && a + b > 0.0f) {
      const float k = extent / (a + b);
      a *= k;
      b *= k;
    }
    at[0] = 0.0f, at[1] = a, at[2] = extent - b, at[3] = extent;
    const float n = float(std::max(1, pixels));
    tc[0] = uv0, tc[1] = uv0 + (uv1 - uv0) * lowPx / n;
    tc[2] = uv0 + (uv1 - uv0) * (n - highPx) / n, tc[3] = uv1;
  };
  float xs[4], us[4], ys[4], vs[4];
  cuts(size.x, sl.left, sl.right, t.width(), uv.x, uv.z, xs, us);
  cuts(size.y, sl.bottom, sl.top, t.height(), uv.y, uv.w, ys, vs);
  const float cut = size.x * fill;
  const Mat3& m = rt.localToCanvas();
  const auto mode = tex ? UiRenderer::Mode::Texture : UiRenderer::Mode::Solid;
  // A middle that samples nothing but one opaque white pixel is the image's colour: drawn plain,
  // first, so that the eight border slices after it still go out in one draw.
  const bool plainMiddle = sl.plainMiddle && sl.left > 0 && sl.right > 0 && sl.bottom > 0 && sl.top > 0 &&
                           t.width() == sl.left + sl.right + 1 && t.height() == sl.bottom + sl.top + 1;
  constexpr int kOrder[9][2] = {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  for (const auto& [i, j] : kOrder) {
    const float x0 = xs[i], x1 = std::min(xs[i + 1], cut);
    const float y0 = ys[j], y1 = ys[j + 1];
    if (x1 <= x0 || y1 <= y0) continue;
    const float u1 = us[i] + (us[i + 1] - us[i]) * (x1 - x0) / (xs[i + 1] - xs[i]);
    const Vec2 corners[4] = {apply(m, lo + Vec2(x0, y0)) * scale, apply(m, lo + Vec2(x1, y0)) * scale,
                             apply(m, lo + Vec2(x1, y1)) * scale, apply(m, lo + Vec2(x0, y1)) * scale};
    const Vec2 uvs[4] = {{us[i], vs[j]}, {u1, vs[j]}, {u1, vs[j + 1]}, {us[i], vs[j + 1]}};
    const bool plain = plainMiddle && i == 1 && j == 1;
    r.quad(corners, uvs, img.drawColor(), plain ? UiRenderer::Mode::Solid : mode, plain ? 0 : tex);
  }
}

void drawImage(UiRenderer& r, Image& img, const RectTransform& rt, float scale) {
  if (img.texture && img.texture->slices().any() && !img.preserveAspect) {
    drawSliced(r, img, rt, scale, img.texture->glId());
    return;
  }
  Vec2 lo = rt.localMin();
  Vec2 size = rt.size();
  Vec4 uv = img.uvRect;
  uint32_t tex = 0;
  if (img.texture) {
    tex = img.texture->glId();
    if (img.preserveAspect && img.texture->height() > 0 && size.y > 0.0f) {
      const float texAspect = img.texture->width() * (uv.z - uv.x) / (img.texture->height() * (uv.w - uv.y));
      const float rectAspect = size.x / size.y;
      if (texAspect > rectAspect) {
        const float h = size.x / texAspect;
        lo.y += (size.y - h) * 0.5f;
        size.y = h;
      } else {
        const float w = size.y * texAspect;
        lo.x += (size.x - w) * 0.5f;
        size.x = w;
      }
    }
  }
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  size.x *= fill;
  uv.z = uv.x + (uv.z - uv.x) * fill;
  const Mat3& m = rt.localToCanvas();
  const Vec2 corners[4] = {apply(m, lo) * scale, apply(m, lo + Vec2(size.x, 0)) * scale, apply(m, lo + size) * scale,
                           apply(m, lo + Vec2(0, size.y)) * scale};
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  // A texture not on the GPU (yet) shows as its colour rectangle rather than nothing.
  r.quad(corners, uvs, img.drawColor(), tex ? UiRenderer::Mode::Texture : UiRenderer::Mode::Solid, tex);
}

}  // namespace

PlacedLabel placeLabel(Label& label, const RectTransform& rt, float scale) {
  PlacedLabel out;
  if (label.text.empty() || label.fontSize <= 0.0f || !label.resolvedFont()) return out;
  const Mat3& m = rt.localToCanvas();
  // Screen pixels per local unit; text is rasterised at the size it appears on screen.
  const float k = scale * glm::length(Vec2(m[1]));
  const int px = static_cast<int>(std::lround(label.fontSize * k));
  if (px < 1 || k <= 0.0f) return out;
  out.box = rt.size() * k;
  out.layout = &label.layout(static_cast<float>(px), out.box.x, out.box.y);
  const float slack = out.box.y - out.layout->height;
  out.top = label.alignV == TextAlignV::Top ? 0.0f : label.alignV == TextAlignV::Middle ? slack * 0.5f : slack;
  return out;
}

namespace {

void drawLabel(UiRenderer& r, Label& label, const RectTransform& rt, float scale) {
  const PlacedLabel placed = placeLabel(label, rt, scale);
  if (!placed.layout) return;
  const TextLayoutResult& lay = *placed.layout;
  const Font* font = label.resolvedFont();
  const Mat3& m = rt.localToCanvas();
  const float k = scale * glm::length(Vec2(m[1]));
  const float top = placed.top;
  const int glyphPx = static_cast<int>(std::lround(lay.pixelSize));
  const Vec2 lo = rt.localMin();
  const float topEdge = lo.y + rt.size().y;
  const bool axisAligned = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
  GlyphAtlas& atlas = GlyphAtlas::shared();
  const Color color = label.drawColor();
  for (const PlacedGlyph& g : lay.glyphs) {
    if (g.glyph == 0 && g.codepoint == U' ') continue;
    const GlyphAtlas::Entry& e = atlas.glyph(*font, g.glyph, glyphPx);
    if (e.width == 0) continue;
    const Vec2 pen(lo.x + g.x / k, topEdge - (top + g.baseline) / k);
    const Vec2 uvs[4] = {{e.u0, e.v1}, {e.u1, e.v1}, {e.u1, e.v0}, {e.u0, e.v0}};
    Vec2 c[4];
    if (axisAligned) {
      // Whole-pixel pen positions keep glyph texels on screen pixels: crisp text.
      const Vec2 p = apply(m, pen) * scale;
      const float x0 = std::round(p.x) + static_cast<float>(e.offsetX);
      const float y1 = std::round(p.y) + static_cast<float>(e.offsetY);
      const float x1 = x0 + e.width, y0 = y1 - e.height;
      c[0] = {x0, y0}, c[1] = {x1, y0}, c[2] = {x1, y1}, c[3] = {x0, y1};
    } else {
      const float ox = e.offsetX / k, oy = e.offsetY / k, w = e.width / k, h = e.height / k;
      const Vec2 tl = pen + Vec2(ox, oy);
      c[0] = apply(m, tl + Vec2(0, -h)) * scale;
      c[1] = apply(m, tl + Vec2(w, -h)) * scale;
      c[2] = apply(m, tl + Vec2(w, 0)) * scale;
      c[3] = apply(m, tl) * scale;
    }
    r.quad(c, uvs, color, UiRenderer::Mode::Coverage);
  }
}

}  // namespace

uint64_t uiAtlasGeneration() { return GlyphAtlas::shared().generation(); }

void drawGraphic(UiRenderer& r, Graphic& g, float scale) {
  const RectTransform* rt = g.rectTransform();
  if (!rt) return;
  if (auto* img = dynamic_cast<Image*>(&g)) drawImage(r, *img, *rt, scale);
  else if (auto* label = dynamic_cast<Label*>(&g)) drawLabel(r, *label, *rt, scale);
}

}  // namespace shelf
