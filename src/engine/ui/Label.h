#pragma once
// UTF-8 text in the rectangle of its object: size in reference pixels (the line height),
// colour, alignment, wrapping (Latin by word, Japanese by character). Drawn with the game's
// font at the screen's pixel size, so it stays crisp at any window size.
#include <memory>
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace shelf {

class Font;

class Label : public Graphic {
 public:
  Label() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;  ///< line height in reference pixels
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Middle;
  bool wrap = true;          ///< wrap to the rectangle's width
  float lineSpacing = 1.2f;  ///< multiple of the font's line height (1 sets lines tight)
  /// Font to draw with (null: Font::defaultFont()).
  std::shared_ptr<Font> font;

  /// The layout of `text` at `pixelSize` for a rectangle `widthPixels` wide; cached until
  /// the text, size, width or wrapping changes.
  const TextLayoutResult& layout(float pixelSize, float widthPixels);
  /// The font in use (the default when none is set; null if no font could be loaded).
  const Font* resolvedFont();
  /// Width and height in reference pixels of the text laid out in the current rectangle.
  Vec2 preferredSize();

 private:
  TextLayoutResult m_layout;
  std::string m_laidText;
  float m_laidPixelSize = -1.0f;
  float m_laidWidth = -1.0f;
  float m_laidSpacing = -1.0f;
  bool m_laidWrap = false;
  TextAlignH m_laidAlign = TextAlignH::Left;
  const Font* m_laidFont = nullptr;
};

}  // namespace shelf
