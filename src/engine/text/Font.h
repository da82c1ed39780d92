#pragma once
// A TrueType font read with stb_truetype: metrics and glyph bitmaps at any pixel size.
// The game's one font is the IPAex Gothic face, which covers Japanese and Latin text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace shelf {

class Font {
 public:
  /// Vertical metrics at one pixel size, in pixels (y up: descent is negative).
  struct VMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
  };
  /// One glyph rasterised at a pixel size: an 8-bit coverage bitmap and its placement.
  struct Bitmap {
    int width = 0, height = 0;
    int offsetX = 0;              ///< pixels from the pen position to the bitmap's left edge
    int offsetY = 0;              ///< pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> pixels;  ///< rows top to bottom, width * height bytes
  };

  /// Reads a .ttf/.otf file; null (and `error` set) if it cannot be read or parsed. The file is
  /// mapped, not read: a Japanese face is megabytes, of which text touches a small part.
  static std::shared_ptr<Font> load(const std::string& path, std::string& error);
  /// The game's font: the first of the search paths that loads (see setDefaultPath); null and
  /// an error log once if none does.
  static std::shared_ptr<Font> defaultFont();
  /// Makes `path` the first place defaultFont() looks (the app sets <assets>/fonts/ipaexg.ttf).
  static void setDefaultPath(const std::string& path);
  /// Where defaultFont() looks, in order.
  static std::vector<std::string> defaultSearchPaths();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Glyph index of a code point; 0 when the font has no glyph for it.
  int glyphIndex(char32_t codepoint) const;
  bool hasGlyph(char32_t codepoint) const { return glyphIndex(codepoint) != 0; }
  /// Scale from font units to pixels for a line height (ascent - descent) of `pixelSize`.
  float scaleForPixelHeight(float pixelSize) const;
  VMetrics vmetrics(float pixelSize) const;
  /// Horizontal advance of a glyph in pixels.
  float advance(int glyph, float pixelSize) const;
  /// Kerning between two glyphs in pixels (usually 0).
  float kerning(int glyphA, int glyphB, float pixelSize) const;
  /// The box a glyph's ink covers at `pixelSize`, in pixels from the pen position (y up), as
  /// rasterize() would place it; all zero for a blank glyph.
  struct InkBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  InkBox inkBox(int glyph, float pixelSize) const;
  /// Rasterises one glyph at `pixelSize`.
  Bitmap rasterize(int glyph, float pixelSize) const;
  const std::string& path() const { return m_path; }

 private:
  Font() = default;
  std::string m_path;
  std::vector<unsigned char> m_data;  // the file, where it cannot be mapped
  const unsigned char* m_bytes = nullptr;
  size_t m_size = 0;
#if !defined(__EMSCRIPTEN__)
  void* m_mapped = nullptr;  // the file's mapping, when there is one
#endif
  std::unique_ptr<stbtt_fontinfo> m_info;
};

}  // namespace shelf
