/*
 * Lays a label's text out, shrinking it when asked until it fits its box, and tests table keys
 * against the label's `shows` patterns. layout() keeps one result with the inputs that produced
 * it, and preferredSize() goes through the same slot. A reference returned earlier therefore shows
 * the new result once either is called with other inputs.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Accessibility.h"
#include "engine/core/GameObject.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransform.h"

namespace shelf {

const Font* Label::resolvedFont() {
  // The default font lives as long as the process.
  return font ? font.get() : Font::defaultFont().get();
}

namespace {

// Each `*` stands for any run of characters, even none: the rest of the pattern is tried at every
// later position, the empty end included. "a*c" on "abc" tries "c" against "bc", then "c", and
// matches.
bool globMatch(std::string_view pattern, std::string_view s) {
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == s;
  if (s.size() < star || s.substr(0, star) != pattern.substr(0, star)) return false;
  const std::string_view rest = pattern.substr(star + 1);
  for (size_t i = star; i <= s.size(); ++i)
    if (globMatch(rest, s.substr(i))) return true;
  return false;
}

}  // namespace

// Entries read "table:keyPattern", split at the first colon; `*` works only in the key part.
bool Label::mayShow(std::string_view table, std::string_view key) const {
  for (const std::string& entry : shows) {
    const size_t colon = entry.find(':');
    if (colon == std::string::npos || std::string_view(entry).substr(0, colon) != table) continue;
    if (globMatch(std::string_view(entry).substr(colon + 1), key)) return true;
  }
  return false;
}

bool Label::fits(const TextLayoutResult& r, float heightPixels) {
  return !r.overflow && r.cutRuns == 0 && (heightPixels <= 0.0f || r.height <= heightPixels + 0.5f);
}

const TextLayoutResult& Label::layout(float givenSize, float widthPixels, float heightPixels) {
  // The player's text size enlarges every text; the floor of the shrinking stays where the text's
  // own size puts it, so a larger setting never draws a text smaller than the normal one would.
  const float pixelSize = givenSize * Accessibility::textScale();
  // Given 40, a text scale of 2 and minFontScale 0.5, this is 0.25, so the floor is 80 * 0.25 =
  // 20, half the given size.
  const float floorScale = std::clamp(minFontScale, 0.0f, 1.0f) * givenSize / std::max(pixelSize, 1e-6f);
  const Font* f = resolvedFont();
  if (!f) {
    m_layout = {};
    return m_layout;
  }
  // Any new input to the layout must join both this test and the assignments at the end, or a
  // stale result is returned.
  if (f == m_laidFont && pixelSize == m_laidPixelSize && widthPixels == m_laidWidth &&
      heightPixels == m_laidHeight && wrap == m_laidWrap && alignH == m_laidAlign && lineSpacing == m_laidSpacing &&
      shrinkToFit == m_laidShrink && minFontScale == m_laidFloor && text == m_laidText)
    return m_layout;
  TextLayoutOptions opt;
  opt.maxWidth = wrap ? widthPixels : 0.0f;
  opt.alignWidth = widthPixels;
  opt.alignH = alignH;
  opt.lineSpacing = lineSpacing;
  auto at = [&](float size, bool cut) {
    opt.pixelSize = size;
    opt.cutLongRuns = cut;
    return layoutText(*f, text, opt);
  };
  // Uncut long runs show up as overflow, which starts the shrinking.
  m_layout = at(pixelSize, !shrinkToFit);
  if (shrinkToFit && !fits(m_layout, heightPixels)) {
    // The largest whole pixel size that fits, searched between the floor and the given size.
    const int floorSize = std::max(1, static_cast<int>(std::ceil(pixelSize * floorScale)));
    // The full size has already failed, so the search starts at the next whole size below it: 35
    // for 36, 36 for 36.5.
    int lo = floorSize, hi = static_cast<int>(std::ceil(pixelSize)) - 1;
    bool found = false;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      TextLayoutResult r = at(static_cast<float>(mid), false);
      if (fits(r, heightPixels)) {
        m_layout = std::move(r);
        found = true;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // Nothing fits, so long runs are cut at the floor size; the min keeps a rounded-up floor from
    // exceeding the requested size.
    if (!found) m_layout = at(static_cast<float>(std::min<int>(floorSize, static_cast<int>(pixelSize))), true);
  }
  m_laidFont = f;
  m_laidHeight = heightPixels;
  m_laidShrink = shrinkToFit;
  m_laidFloor = minFontScale;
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
  const TextLayoutResult& r = layout(fontSize, width, rt ? rt->size().y : 0.0f);
  return Vec2(r.width, r.height);
}

}  // namespace shelf
