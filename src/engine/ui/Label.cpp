/*
 * Lays out a label's text and reuses the result while its inputs stay the same. preferredSize
 * shares the single cached layout with other callers of layout, so a call with another size or
 * width overwrites what an earlier returned reference shows.
 */
#include "engine/ui/Label.h"

#include "engine/core/GameObject.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"

namespace shelf {

const Font* Label::resolvedFont() {
  // The default font lives as long as the process.
  return font ? font.get() : Font::defaultFont().get();
}

const TextLayoutResult& Label::layout(float pixelSize, float widthPixels) {
  const Font* f = resolvedFont();
  if (!f) {
    m_layout = {};
    return m_layout;
  }
  if (f == m_laidFont && pixelSize == m_laidPixelSize && widthPixels == m_laidWidth && wrap == m_laidWrap &&
      alignH == m_laidAlign && lineSpacing == m_laidSpacing && text == m_laidText)
    return m_layout;
  TextLayoutOptions opt;
  opt.pixelSize = pixelSize;
  // Zero turns wrapping off, while alignWidth still carries the rectangle's width for alignment.
  opt.maxWidth = wrap ? widthPixels : 0.0f;
  opt.alignWidth = widthPixels;
  opt.alignH = alignH;
  opt.lineSpacing = lineSpacing;
  m_layout = layoutText(*f, text, opt);
  m_laidFont = f;
  m_laidPixelSize = pixelSize;
  m_laidWidth = widthPixels;
  m_laidWrap = wrap;
  m_laidAlign = alignH;
  m_laidSpacing = lineSpacing;
  m_laidText = text;
  return m_layout;
}

Vec2 Label::preferredSize() {
  const RectTransform* rt = rectTransform();
  const float width = rt ? rt->size().x : 0.0f;
  // Using fontSize as the pixel size makes the result come out in reference pixels.
  const TextLayoutResult& r = layout(fontSize, width);
  return Vec2(r.width, r.height);
}

}  // namespace shelf
