#pragma once
// UTF-8 text in the rectangle of its object: size in reference pixels (the line height),
// colour, alignment, wrapping (see TextLayout). Drawn with the game's font at the screen's pixel
// size, so it stays crisp at any window size. A text that does not fit its rectangle at its size
// is drawn smaller, down to a floor that stays readable, rather than spilling out or being cut.
// The player's text size (Accessibility::textScale) enlarges every label by the same rule.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  /// Shrink a text that does not fit the rectangle, down to minFontScale of its size; at that
  /// floor a word wider than the line is cut. Off: the text keeps its size and may spill.
  bool shrinkToFit = true;
  float minFontScale = 0.6f;
  /// String-table entries the label shows at other times than now, as "Table:Key", where a '*'
  /// in the key stands for any run of characters ("HelpStringTable:*-Title"): the texts a check
  /// of every text where it appears lays out in this label besides the one it holds.
  std::vector<std::string> shows;
  bool mayShow(std::string_view table, std::string_view key) const;
  /// Font to draw with (null: Font::defaultFont()).
  std::shared_ptr<Font> font;

  /// The layout of `text` at `pixelSize` times the player's text size (Accessibility), or the
  /// size it shrinks to (see TextLayoutResult::pixelSize), never below minFontScale of `pixelSize`, for a rectangle of `widthPixels` x `heightPixels` (<= 0: any
  /// height); cached until the text, size, rectangle or settings change.
  const TextLayoutResult& layout(float pixelSize, float widthPixels, float heightPixels = 0.0f);
  /// Whether `r`, laid out for a rectangle of that size, lies inside it.
  static bool fits(const TextLayoutResult& r, float heightPixels);
  /// The font in use (the default when none is set; null if no font could be loaded).
  const Font* resolvedFont();
  /// Width and height in reference pixels of the text laid out in the current rectangle.
  Vec2 preferredSize();

 private:
  TextLayoutResult m_layout;
  std::string m_laidText;
  float m_laidPixelSize = -1.0f;
  float m_laidWidth = -1.0f;
  float m_laidHeight = -1.0f;
  bool m_laidShrink = false;
  float m_laidFloor = -1.0f;
  float m_laidSpacing = -1.0f;
  bool m_laidWrap = false;
  TextAlignH m_laidAlign = TextAlignH::Left;
  const Font* m_laidFont = nullptr;
};

}  // namespace shelf
