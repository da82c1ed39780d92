#pragma once
// Lays UTF-8 text out in lines: explicit line breaks, and wrapping to a width where the Unicode
// line-breaking algorithm (UAX #14, by libunibreak) allows a break, with the rules a Japanese
// reader expects on top (see lineBreaks). A zero-width space (U+200B) in a text marks a break
// its author prefers; it takes no room and is never drawn.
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
  /// A run that fits no line (a long word) is cut where it meets the edge; otherwise it stays
  /// whole and the line is wider than maxWidth (TextLayoutResult::overflow), for the caller to
  /// shrink the text instead.
  bool cutLongRuns = true;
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
  float pixelSize = 0.0f;  ///< the size laid out at
  float width = 0.0f;      ///< widest line in pixels
  float height = 0.0f;     ///< all lines in pixels
  int missingGlyphs = 0;   ///< code points the font has no glyph for
  bool overflow = false;   ///< a line is wider than maxWidth
  int cutRuns = 0;         ///< breaks made inside a run that may not break (cutLongRuns)
};

/// Lays `text` out with `font`; glyph x positions already include the horizontal alignment
/// within alignWidth (or maxWidth, or the widest line).
TextLayoutResult layoutText(const Font& font, std::string_view text, const TextLayoutOptions& options);

/// Whether a line may break after a code point (before the next one). Sentence: allowed, after
/// the end of a Japanese sentence ("。", "！", "？"), where a reader likes a line to end; Phrase:
/// allowed, between phrases (after "、", or where kana give way to a kanji or katakana word),
/// where a line ends better than inside a word.
enum class LineBreak : char { None, Allowed, Phrase, Sentence, Preferred, Must };

/// The break after each code point of `text`: UAX #14's opportunities, then no break inside a
/// katakana word, between a number and its unit ("300000Pt", "60秒"), before closing
/// punctuation, a small kana or a prolonged-sound mark, or after opening brackets; a break
/// after a zero-width space is preferred. The last code point gets Must.
///
/// layoutText takes the fewest lines that hold a paragraph, none with a single character, and
/// among those the ones that end at sentence ends, then phrase boundaries, and are evenly full. A
/// paragraph with zero-width spaces, or with a run wider than the line, is filled greedily
/// instead, each line ending at its last preferred break, else its last allowed one.
std::vector<LineBreak> lineBreaks(const std::vector<char32_t>& text);

/// Characters that may not start a line (closing punctuation, small kana, "ー", ...).
bool isLineStartForbidden(char32_t cp);
/// Katakana, full- and half-width, with the prolonged-sound mark.
bool isKatakana(char32_t cp);
/// A line holds a single character when it has one that is not a space or a mark that clings to
/// the character before it ("よ。" is one).
int baseCharacterCount(const std::vector<char32_t>& line);

}  // namespace shelf
