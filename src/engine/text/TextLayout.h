#pragma once
// Lays UTF-8 text out in lines: explicit line breaks, and wrapping to a width — Latin text
// breaks between words, Japanese text between any two characters (except before closing
// punctuation such as 。、」, which stays on its line).
#include <string_view>
#include <vector>

#include "engine/text/Font.h"

namespace shelf {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextLayoutOptions {
  float pixelSize = 36.0f;   ///< line height (ascent - descent) in pixels
  float maxWidth = 0.0f;     ///< wrap width in pixels; <= 0: no wrapping
  float alignWidth = 0.0f;   ///< width lines are aligned within; <= 0: maxWidth, else the widest line
  float lineSpacing = 1.0f;  ///< multiple of the font's line advance
  TextAlignH alignH = TextAlignH::Left;
};

/// One glyph placed on its line: pen position in pixels from the layout's top left,
/// x to the right, y down to the line's baseline.
struct PlacedGlyph {
  char32_t codepoint = 0;
  int glyph = 0;
  float x = 0.0f;
  float baseline = 0.0f;
};

struct TextLine {
  size_t firstGlyph = 0;
  size_t glyphCount = 0;
  float width = 0.0f;     ///< advance width in pixels, trailing spaces excluded
  float baseline = 0.0f;  ///< pixels from the top of the layout
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  ///< visible and blank glyphs, line by line
  std::vector<TextLine> lines;
  float width = 0.0f;     ///< widest line in pixels
  float height = 0.0f;    ///< all lines in pixels
  int missingGlyphs = 0;  ///< code points the font has no glyph for
};

/// Lays `text` out with `font`; glyph x positions already include the horizontal alignment
/// within alignWidth (or maxWidth, or the widest line).
TextLayoutResult layoutText(const Font& font, std::string_view text, const TextLayoutOptions& options);

/// True if a line may break between code points a and b (b starting the next line).
bool canBreakBetween(char32_t a, char32_t b);
/// Characters laid out as ideographic (break anywhere): kana, kanji, full-width forms.
bool isIdeographic(char32_t cp);

}  // namespace shelf
