#include "engine/ui/UiDraw.h"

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

void drawImage(UiRenderer& r, Image& img, const RectTransform& rt, float scale) {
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

void drawLabel(UiRenderer& r, Label& label, const RectTransform& rt, float scale) {
  if (label.text.empty() || label.fontSize <= 0.0f) return;
  const Font* font = label.resolvedFont();
  if (!font) return;
  const Mat3& m = rt.localToCanvas();
  // Screen pixels per local unit; text is rasterised at the size it appears on screen.
  const float k = scale * glm::length(Vec2(m[1]));
  const int px = static_cast<int>(std::lround(label.fontSize * k));
  if (px < 1 || k <= 0.0f) return;
  const Vec2 size = rt.size();
  const TextLayoutResult& lay = label.layout(static_cast<float>(px), size.x * k);
  const float slack = size.y * k - lay.height;
  const float top = label.alignV == TextAlignV::Top ? 0.0f : label.alignV == TextAlignV::Middle ? slack * 0.5f : slack;
  const Vec2 lo = rt.localMin();
  const float topEdge = lo.y + size.y;
  const bool axisAligned = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
  GlyphAtlas& atlas = GlyphAtlas::shared();
  const Color color = label.drawColor();
  for (const PlacedGlyph& g : lay.glyphs) {
    if (g.glyph == 0 && g.codepoint == U' ') continue;
    const GlyphAtlas::Entry& e = atlas.glyph(*font, g.glyph, px);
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
