#pragma once
// Glyph bitmaps packed into one 8-bit coverage texture, filled on demand: a glyph is
// rasterised the first time it is drawn at a pixel size. When the page is full it starts over
// twice the size, up to its largest, and from then on it is cleared and refilled (generation()
// changes each time), so long sessions with many sizes never run out. The page
// itself lives on the GPU: the atlas keeps only the glyphs not uploaded yet (a whole page would
// be 4 MB beside the texture's own copy).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/text/Font.h"

namespace shelf {

class GlyphAtlas {
 public:
  /// Where a glyph sits in the atlas and how to place it at the pen position (pixels, y up).
  struct Entry {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture coordinates, v0 at the bitmap's top
    int width = 0, height = 0;             ///< bitmap size in pixels (0 for blanks)
    int offsetX = 0, offsetY = 0;          ///< as Font::Bitmap
  };

  /// An empty atlas page of size x size pixels, growing to up to maxSize x maxSize (no larger
  /// than `size` if less).
  explicit GlyphAtlas(int size = 1024, int maxSize = 0);

  /// The glyph of `font` at a whole pixel size, rasterised and packed if new.
  const Entry& glyph(const Font& font, int glyph, int pixelSize);

  int size() const { return m_size; }
  /// A glyph's coverage bytes, rows top to bottom, at (x, y) of the page (y down from the top).
  struct Block {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;
  };
  /// Glyphs packed since the last markUploaded().
  const std::vector<Block>& pending() const { return m_pending; }
  /// The page was started over since the last markUploaded(): the GPU copy is to be cleared
  /// before the pending glyphs go in.
  bool wiped() const { return m_wiped; }
  /// Bumped whenever the page changes; the GPU copy catches up when it differs.
  uint64_t version() const { return m_version; }
  /// The GPU copy caught up: the pending glyphs are let go.
  void markUploaded();
  /// A GPU copy made since the last clear() holds glyphs the atlas no longer has: a new copy (a
  /// new context) must clear() first, and draw its text from then on.
  bool uploadedBefore() const { return m_uploaded; }
  /// Bumped when the page is cleared; entries fetched before are stale.
  uint64_t generation() const { return m_generation; }
  /// Glyphs currently packed.
  size_t glyphCount() const { return m_entries.size(); }
  /// Drops every glyph.
  void clear();

  /// The process-wide atlas that labels draw from.
  static GlyphAtlas& shared();

 private:
  struct Key {
    const Font* font;
    int glyph;
    int pixelSize;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  bool place(int w, int h, int& x, int& y);

  int m_size;
  int m_maxSize;
  std::vector<Block> m_pending;
  bool m_wiped = true;
  bool m_uploaded = false;
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
  uint64_t m_version = 1;
  uint64_t m_generation = 1;
};

}  // namespace shelf
