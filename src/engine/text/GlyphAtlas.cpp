#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace shelf {

namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding between neighbours
}

GlyphAtlas::GlyphAtlas(int size, int maxSize) : m_size(size), m_maxSize(std::max(size, maxSize)) {}

void GlyphAtlas::markUploaded() {
  // Swapping with an empty vector releases the memory, which clear() on the vector would keep.
  std::vector<Block>().swap(m_pending);
  m_wiped = false;
  m_uploaded = true;
}

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.font);
  h ^= std::hash<int>()(k.glyph) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= std::hash<int>()(k.pixelSize) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

GlyphAtlas& GlyphAtlas::shared() {
  // The booth's screens take a few hundred rows of a 512 px page; the page grows for a session
  // that meets more sizes and characters, instead of every run paying 4 MB for a 2048 px one.
  static GlyphAtlas atlas(512, 2048);
  return atlas;
}

void GlyphAtlas::clear() {
  m_entries.clear();
  std::vector<Block>().swap(m_pending);
  m_wiped = true;
  m_uploaded = false;
  m_shelfX = m_shelfY = m_shelfHeight = 0;
  ++m_version;
  // Lets holders of old entries notice that their coordinates are stale.
  ++m_generation;
}

// Padding goes on both sides: a 20x30 glyph takes 22x32, so the first lands at (1, 1) and the next
// at x = 23. A full row starts a new one below its tallest glyph; false means the page has no
// room.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  // Shelf packing: glyphs of one size have near-equal heights, so rows waste little.
  if (w + 2 * kPadding > m_size || h + 2 * kPadding > m_size) return false;
  if (m_shelfX + w + 2 * kPadding > m_size) {
    m_shelfY += m_shelfHeight;
    m_shelfX = 0;
    m_shelfHeight = 0;
  }
  if (m_shelfY + h + 2 * kPadding > m_size) return false;
  x = m_shelfX + kPadding;
  y = m_shelfY + kPadding;
  m_shelfX += w + 2 * kPadding;
  m_shelfHeight = std::max(m_shelfHeight, h + 2 * kPadding);
  return true;
}

const GlyphAtlas::Entry& GlyphAtlas::glyph(const Font& font, int glyph, int pixelSize) {
  const Key key{&font, glyph, pixelSize};
  if (auto it = m_entries.find(key); it != m_entries.end()) return it->second;

  const Font::Bitmap bmp = font.rasterize(glyph, static_cast<float>(pixelSize));
  Entry e;
  e.width = bmp.width;
  e.height = bmp.height;
  e.offsetX = bmp.offsetX;
  e.offsetY = bmp.offsetY;
  if (bmp.width > 0) {
    int x = 0, y = 0;
    if (!place(bmp.width, bmp.height, x, y)) {
      // Full: start the page again, larger while it may grow; callers re-fetch every glyph
      // each frame anyway.
      if (m_size < m_maxSize) m_size = std::min(m_maxSize, m_size * 2);
      clear();
      if (!place(bmp.width, bmp.height, x, y)) return m_entries.emplace(key, Entry{}).first->second;
    }
    m_pending.push_back(Block{x, y, bmp.width, bmp.height,
                              std::vector<uint8_t>(bmp.pixels.begin(),
                                                   bmp.pixels.begin() + ptrdiff_t(bmp.width) * bmp.height)});
    const float inv = 1.0f / static_cast<float>(m_size);
    e.u0 = x * inv;
    e.v0 = y * inv;
    e.u1 = (x + bmp.width) * inv;
    e.v1 = (y + bmp.height) * inv;
    ++m_version;
  }
  return m_entries.emplace(key, e).first->second;
}

}  // namespace shelf
