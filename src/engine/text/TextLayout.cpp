#include "engine/text/TextLayout.h"

#include <linebreak.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/text/Utf8.h"

namespace shelf {
namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool isIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
bool isKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) || c == U'々';
}

bool isDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

// Characters that must not end a line: opening brackets.
bool noLineEnd(char32_t c) {
  static constexpr char32_t kSet[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'〔', U'［', U'｛', U'(', U'[', U'{'};
  return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

// UAX #14 from libunibreak. Its Japanese tailoring differs between versions (the browser's is
// newer than Debian's), so the rules a reader of this game's texts relies on are applied on top.
std::vector<char> unicodeBreaks(const std::vector<char32_t>& text) {
  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
  const bool japanese = std::any_of(text.begin(), text.end(), isIdeographic);
  std::vector<utf32_t> s(text.begin(), text.end());
  std::vector<char> brks(text.size(), LINEBREAK_NOBREAK);
  if (!s.empty()) set_linebreaks_utf32(s.data(), s.size(), japanese ? "ja" : "en", brks.data());
  return brks;
}

struct Item {
  char32_t cp;
  int glyph;
  float advance;
};

struct Range {
  size_t begin, end;
};

struct Breaking {
  std::vector<Range> lines;
  bool overflow = false;
  int cutRuns = 0;
};

// Greedy filling: each line takes as much as fits and ends at the last break it may take there,
// the last preferred one if it has any.
Breaking fillLines(const std::vector<Item>& items, const std::vector<LineBreak>& brk, float maxWidth, bool cut) {
  Breaking out;
  const size_t n = items.size();
  size_t start = 0;
  while (start < n) {
    if (!out.lines.empty())
      while (start < n && isSpace(items[start].cp)) ++start;  // a wrapped line starts at its word
    if (start >= n) break;
    float run = 0.0f, inked = 0.0f;
    size_t lastAllowed = 0, lastPreferred = 0, i = start;
    bool exceeded = false;
    for (; i < n; ++i) {
      run += items[i].advance;
      if (!isSpace(items[i].cp)) inked = run;
      if (inked > maxWidth + 0.01f && i > start) {
        exceeded = true;
        break;
      }
      if (brk[i] == LineBreak::Must) break;
      if (brk[i] == LineBreak::Allowed || brk[i] == LineBreak::Phrase || brk[i] == LineBreak::Sentence)
        lastAllowed = i + 1;
      if (brk[i] == LineBreak::Preferred) lastPreferred = lastAllowed = i + 1;
    }
    size_t end;
    if (!exceeded) {
      end = std::min(i + 1, n);
    } else if (lastPreferred > start) {
      end = lastPreferred;
    } else if (lastAllowed > start) {
      end = lastAllowed;
    } else if (cut) {
      end = i;
      ++out.cutRuns;
    } else {
      end = i;
      while (end < n && brk[end] == LineBreak::None) ++end;
      end = std::min(end + 1, n);
      out.overflow = true;
    }
    out.lines.push_back({start, end});
    start = end;
  }
  for (const Range& r : out.lines) {
    float w = 0.0f, inked = 0.0f;
    for (size_t k = r.begin; k < r.end; ++k) {
      w += items[k].advance;
      if (!isSpace(items[k].cp)) inked = w;
    }
    if (inked > maxWidth + 0.01f) out.overflow = true;
  }
  return out;
}

// The fewest lines that hold the paragraph with every line inside maxWidth and none holding a
// single character, and among those the breaking a reader likes best: lines end at a sentence's
// end before a phrase's, at a phrase's before inside a word, and are evenly full. Null when no
// such breaking exists (a run wider than the line), for greedy filling to handle.
std::optional<Breaking> bestLines(const std::vector<Item>& items, const std::vector<LineBreak>& brk, float maxWidth) {
  const size_t n = items.size();
  std::vector<float> at(n + 1, 0.0f);  // advance up to each position
  std::vector<size_t> inkEnd(n + 1, 0);  // end of the last non-space before each position
  std::vector<int> bases(n + 1, 0);      // characters that count for a lone line, up to each position
  for (size_t i = 0; i < n; ++i) {
    at[i + 1] = at[i] + items[i].advance;
    inkEnd[i + 1] = isSpace(items[i].cp) ? inkEnd[i] : i + 1;
    bases[i + 1] = bases[i] + (baseCharacterCount({items[i].cp}) > 0 ? 1 : 0);
  }
  const bool severalCharacters = bases[n] > 1;
  struct Best {
    int lines = -1;
    float cost = 0.0f;
    size_t from = 0;
  };
  std::vector<Best> best(n + 1);
  best[0].lines = 0;
  std::vector<size_t> starts{0};  // positions a line may start from, ascending
  for (size_t end = 1; end <= n; ++end) {
    if (end < n && brk[end - 1] == LineBreak::None) continue;
    for (size_t k = starts.size(); k-- > 0;) {
      const size_t from = starts[k];
      size_t begin = from;
      if (from > 0)
        while (begin < end && isSpace(items[begin].cp)) ++begin;
      const float width = inkEnd[end] > begin ? at[inkEnd[end]] - at[begin] : 0.0f;
      if (width > maxWidth + 0.01f) break;  // earlier starts are wider still
      if (severalCharacters && bases[end] - bases[begin] <= 1) continue;
      float cost = 0.0f;
      if (end < n) {
        const LineBreak b = brk[end - 1];
        cost = b == LineBreak::Sentence ? 0.0f : b == LineBreak::Phrase ? 1.0f : 3.0f;
        const float slack = (maxWidth - width) / maxWidth;
        cost += 2.0f * slack * slack;
      }
      const int lines = best[from].lines + 1;
      cost += best[from].cost;
      if (best[end].lines < 0 || lines < best[end].lines || (lines == best[end].lines && cost < best[end].cost))
        best[end] = {lines, cost, from};
    }
    if (best[end].lines >= 0 && end < n) starts.push_back(end);
  }
  if (best[n].lines < 0) return std::nullopt;
  Breaking out;
  for (size_t end = n; end > 0; end = best[end].from) {
    size_t begin = best[end].from;
    if (begin > 0)
      while (begin < end && isSpace(items[begin].cp)) ++begin;
    out.lines.insert(out.lines.begin(), Range{begin, end});
  }
  return out;
}

bool hasLoneLine(const std::vector<Item>& items, const std::vector<Range>& lines) {
  if (lines.size() < 2) return false;
  for (const Range& r : lines) {
    std::vector<char32_t> cps;
    for (size_t k = r.begin; k < r.end; ++k) cps.push_back(items[k].cp);
    if (baseCharacterCount(cps) <= 1) return true;
  }
  return false;
}

}  // namespace

bool isKatakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || c == 0x30FD || c == 0x30FE ||
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool isLineStartForbidden(char32_t c) {
  static constexpr char32_t kSet[] = {
      U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'…', U'‥', U'）', U'」', U'』', U'】',
      U'〉', U'》', U'〕', U'］', U'｝', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ',
      U'ゖ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'々', U'〜', U'～',
      U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'!',  U'?',  U',',  U'.',  U':',  U';',  U')',  U']',  U'}',  U'%',  U'％'};
  return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet) || (c >= 0x31F0 && c <= 0x31FF);
}

int baseCharacterCount(const std::vector<char32_t>& line) {
  int n = 0;
  for (char32_t c : line)
    if (!isSpace(c) && c != kZeroWidthSpace && !isLineStartForbidden(c)) ++n;
  return n;
}

std::vector<LineBreak> lineBreaks(const std::vector<char32_t>& text) {
  const std::vector<char> ub = unicodeBreaks(text);
  std::vector<LineBreak> out(text.size(), LineBreak::None);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const char32_t a = text[i], b = text[i + 1];
    LineBreak v = ub[i] == LINEBREAK_MUSTBREAK ? LineBreak::Must
                  : ub[i] == LINEBREAK_ALLOWBREAK ? LineBreak::Allowed
                                                  : LineBreak::None;
    if (v == LineBreak::Allowed) {
      if (isKatakana(a) && isKatakana(b)) v = LineBreak::None;                  // one word
      else if (isDigit(a) && !isSpace(b) && b != kZeroWidthSpace) v = LineBreak::None;  // 300000Pt, 60秒
      else if (isLineStartForbidden(b) || noLineEnd(a)) v = LineBreak::None;
      else if (a == U'。' || a == U'！' || a == U'？') v = LineBreak::Sentence;
      else if (a == U'、' || (isHiragana(a) && (isKanji(b) || isKatakana(b)))) v = LineBreak::Phrase;
    }
    if (b == kZeroWidthSpace) v = LineBreak::None;  // the break comes after the mark
    if (a == kZeroWidthSpace) v = LineBreak::Preferred;
    out[i] = v;
  }
  if (!out.empty()) out.back() = LineBreak::Must;
  return out;
}

TextLayoutResult layoutText(const Font& font, std::string_view text, const TextLayoutOptions& opt) {
  TextLayoutResult out;
  const std::vector<char32_t> cps = utf8::decode(text);
  const float size = opt.pixelSize;
  out.pixelSize = size;
  const Font::VMetrics vm = font.vmetrics(size);
  const float lineAdvance = (vm.ascent - vm.descent + vm.lineGap) * opt.lineSpacing;
  const bool wrapping = opt.maxWidth > 0.0f;

  std::vector<std::vector<Item>> lines;
  size_t from = 0;
  while (from <= cps.size()) {
    size_t to = from;
    while (to < cps.size() && cps[to] != U'\n') ++to;
    std::vector<char32_t> para;
    for (size_t i = from; i < to; ++i)
      if (cps[i] != U'\r') para.push_back(cps[i]);
    from = to + 1;

    std::vector<Item> items;
    for (char32_t cp : para) {
      if (cp == kZeroWidthSpace) {
        items.push_back({cp, 0, 0.0f});
        continue;
      }
      const int glyph = font.glyphIndex(cp);
      if (glyph == 0 && !isSpace(cp)) ++out.missingGlyphs;
      float adv = font.advance(glyph, size);
      if (!items.empty() && items.back().glyph) adv += font.kerning(items.back().glyph, glyph, size);
      items.push_back({cp, glyph, adv});
    }
    if (!wrapping || items.empty()) {
      lines.push_back(std::move(items));
      continue;
    }
    const std::vector<LineBreak> brk = lineBreaks(para);
    // A designer's marks are taken as they come; otherwise the best breaking, when there is one.
    const bool marked = std::find(para.begin(), para.end(), kZeroWidthSpace) != para.end();
    std::optional<Breaking> chosen = marked ? std::nullopt : bestLines(items, brk, opt.maxWidth);
    if (chosen) {
      for (const Range& r : chosen->lines) lines.emplace_back(items.begin() + long(r.begin), items.begin() + long(r.end));
      continue;
    }
    Breaking b = fillLines(items, brk, opt.maxWidth, opt.cutLongRuns);
    // A line left with a single character takes company from the line before when a narrower
    // fill gives as many lines, each with more than one.
    if (hasLoneLine(items, b.lines)) {
      for (int k = 1; k <= 16; ++k) {
        const float narrower = opt.maxWidth - k * size * 0.5f;
        if (narrower < opt.maxWidth * 0.5f) break;
        Breaking t = fillLines(items, brk, narrower, opt.cutLongRuns);
        if (t.lines.size() == b.lines.size() && t.cutRuns == b.cutRuns && !hasLoneLine(items, t.lines)) {
          t.overflow = b.overflow;
          b = std::move(t);
          break;
        }
      }
    }
    out.overflow = out.overflow || b.overflow;
    out.cutRuns += b.cutRuns;
    for (const Range& r : b.lines) lines.emplace_back(items.begin() + long(r.begin), items.begin() + long(r.end));
  }

  float y = vm.ascent;
  for (const auto& items : lines) {
    size_t visible = items.size();
    while (visible > 0 && (isSpace(items[visible - 1].cp) || items[visible - 1].cp == kZeroWidthSpace)) --visible;
    TextLine tl;
    tl.firstGlyph = out.glyphs.size();
    tl.baseline = y;
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (i == visible) tl.width = x;
      if (it.cp == kZeroWidthSpace) continue;  // a mark for the breaking, never drawn
      out.glyphs.push_back({it.cp, it.glyph, x, y});
      x += it.advance;
    }
    if (visible == items.size()) tl.width = x;
    tl.glyphCount = out.glyphs.size() - tl.firstGlyph;
    out.width = std::max(out.width, tl.width);
    out.lines.push_back(tl);
    y += lineAdvance;
  }
  out.height = out.lines.empty() ? 0.0f : (out.lines.size() - 1) * lineAdvance + (vm.ascent - vm.descent);

  const float alignWidth = opt.alignWidth > 0.0f ? opt.alignWidth : wrapping ? opt.maxWidth : out.width;
  if (opt.alignH != TextAlignH::Left) {
    for (const TextLine& tl : out.lines) {
      const float slack = alignWidth - tl.width;
      const float dx = opt.alignH == TextAlignH::Center ? slack * 0.5f : slack;
      for (size_t g = 0; g < tl.glyphCount; ++g) out.glyphs[tl.firstGlyph + g].x += dx;
    }
  }
  if (!wrapping && opt.alignWidth > 0.0f && out.width > opt.alignWidth + 0.01f) out.overflow = true;
  return out;
}

}  // namespace shelf
