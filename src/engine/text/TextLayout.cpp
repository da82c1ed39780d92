/*
 * Turns UTF-8 text into positioned glyphs in three passes. The first decodes the text and collects
 * glyphs into lines, cutting a line whenever its visible width exceeds the wrap width. The second
 * assigns pen positions and baselines and measures the block. The third shifts each line for
 * centre or right alignment, which has to come last because the widest line may define the width
 * to align within.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace shelf {
namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters that must not start a line (Japanese line-breaking rules, plus Latin closers).
bool noLineStart(char32_t c) {
  static constexpr char32_t kSet[] = {
      U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'…',  U'‥',  U'）', U'」', U'』',
      U'】', U'〉', U'》', U'〕', U'］', U'｝', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ',
      U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'々', U'〜',
      U'～', U'!',  U'?',  U',',  U'.',  U':',  U';',  U')',  U']',  U'}',  U'%',  U'％'};
  return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

// Characters that must not end a line.
bool noLineEnd(char32_t c) {
  static constexpr char32_t kSet[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'〔', U'［', U'｛', U'(', U'[', U'{'};
  return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

}  // namespace

bool isIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// The order of the tests matters: a space before b allows a break even if b is a closing mark.
// Otherwise 日|本 may break, 本|。 may not, and two Latin letters never do. A Latin letter next to an
// ideograph may break unless a punctuation rule forbids it.
bool canBreakBetween(char32_t a, char32_t b) {
  if (isSpace(b)) return false;  // spaces stay on the line they follow
  if (isSpace(a)) return true;
  if (noLineStart(b) || noLineEnd(a)) return false;
  return isIdeographic(a) || isIdeographic(b);
}

TextLayoutResult layoutText(const Font& font, std::string_view text, const TextLayoutOptions& opt) {
  TextLayoutResult out;
  const std::vector<char32_t> cps = utf8::decode(text);
  const float size = opt.pixelSize;
  const Font::VMetrics vm = font.vmetrics(size);
  // Descent is negative, so subtracting it adds its depth to the line.
  const float lineAdvance = (vm.ascent - vm.descent + vm.lineGap) * opt.lineSpacing;
  const bool wrapping = opt.maxWidth > 0.0f;

  struct Item {
    char32_t cp;
    int glyph;
    float advance;
  };
  std::vector<Item> line;
  std::vector<std::vector<Item>> lines;

  auto widthOf = [&](const std::vector<Item>& items, size_t count) {
    float w = 0.0f;
    for (size_t i = 0; i < count; ++i) w += items[i].advance;
    return w;
  };
  auto endLine = [&](std::vector<Item> items) { lines.push_back(std::move(items)); };

  // The extra step at i == cps.size() closes the last line. Empty text therefore gives one empty
  // line, and text ending in a line break gives an empty line after it.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      endLine(std::move(line));
      line.clear();
      continue;
    }
    const char32_t cp = cps[i];
    if (cp == U'\r') continue;
    const int glyph = font.glyphIndex(cp);
    // A missing glyph is only counted; it is still placed, as glyph 0.
    if (glyph == 0 && !isSpace(cp)) ++out.missingGlyphs;
    float adv = font.advance(glyph, size);
    if (!line.empty()) adv += font.kerning(line.back().glyph, glyph, size);
    // Leading spaces of a wrapped line vanish.
    if (wrapping && line.empty() && isSpace(cp) && !lines.empty() && i > 0 && cps[i - 1] != U'\n') continue;
    line.push_back({cp, glyph, adv});
    // Spaces are added without an overflow check, so they may hang past the wrap width.
    if (!wrapping || isSpace(cp)) continue;

    // Width without trailing spaces decides overflow; the carried-over part of a cut line
    // is checked again, so a word longer than the line breaks anywhere.
    for (;;) {
      size_t visible = line.size();
      while (visible > 0 && isSpace(line[visible - 1].cp)) --visible;
      // The 0.01 absorbs float rounding. A single glyph wider than the limit stays alone on its
      // line; without the size test the loop would never end.
      if (widthOf(line, visible) <= opt.maxWidth + 0.01f || line.size() == 1) break;
      size_t cut = 0;
      // Searches backwards for the last allowed break. With 10-pixel glyphs and a limit of 50, "ab
      // cde" measures 60 and is cut at 3, leaving "ab " and carrying over "cde".
      for (size_t k = line.size() - 1; k > 0; --k)
        if (canBreakBetween(line[k - 1].cp, line[k].cp)) {
          cut = k;
          break;
        }
      // With no allowed break, only the last glyph moves down. As the size is at least 2 here,
      // both parts are non-empty.
      if (cut == 0) cut = line.size() - 1;
      std::vector<Item> rest(line.begin() + static_cast<long>(cut), line.end());
      line.resize(cut);
      endLine(std::move(line));
      line = std::move(rest);
    }
  }

  // The first baseline lies one ascent below the top. With ascent 30, descent -6, no gap and
  // spacing 1, baselines fall at 30 and 66, and two lines are 72 high.
  float y = vm.ascent;
  for (const auto& items : lines) {
    size_t visible = items.size();
    while (visible > 0 && isSpace(items[visible - 1].cp)) --visible;
    TextLine tl;
    tl.firstGlyph = out.glyphs.size();
    // Counts trailing spaces, although the width leaves them out, so the visible text is what gets
    // aligned.
    tl.glyphCount = items.size();
    tl.width = widthOf(items, visible);
    tl.baseline = y;
    float x = 0.0f;
    for (const Item& it : items) {
      out.glyphs.push_back({it.cp, it.glyph, x, y});
      x += it.advance;
    }
    out.width = std::max(out.width, tl.width);
    out.lines.push_back(tl);
    y += lineAdvance;
  }
  out.height = out.lines.empty() ? 0.0f : (out.lines.size() - 1) * lineAdvance + (vm.ascent - vm.descent);

  const float alignWidth = opt.alignWidth > 0.0f ? opt.alignWidth : wrapping ? opt.maxWidth : out.width;
  if (opt.alignH != TextAlignH::Left) {
    for (const TextLine& tl : out.lines) {
      // A 140-pixel line within 200 has slack 60: centring shifts it by 30, right alignment by 60.
      // A line wider than alignWidth has negative slack and moves left.
      const float slack = alignWidth - tl.width;
      const float dx = opt.alignH == TextAlignH::Center ? slack * 0.5f : slack;
      for (size_t g = 0; g < tl.glyphCount; ++g) out.glyphs[tl.firstGlyph + g].x += dx;
    }
  }
  return out;
}

}  // namespace shelf
