/*
 * Opens a font file, hands its bytes to stb_truetype and answers metrics and glyph bitmaps in
 * pixels. load() maps the file or, failing that, reads it into memory. The stb info keeps pointing
 * into those bytes, so they must stay put as long as the Font lives. The default font is
 * process-wide state behind one mutex: setting a path only records it, and the next defaultFont()
 * call does the search.
 */
#include "engine/text/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/Log.h"

namespace shelf {
namespace {

// The default font's state. Pictures are drawn with the font on a background thread too, up to
// the end of the run: the state is never destroyed, so a picture drawn while the program exits
// still finds it.
struct DefaultFont {
  std::mutex mutex;
  std::string configuredPath;
  std::shared_ptr<Font> font;
  // configuredPath as it was at the last search; a difference from it triggers a new one.
  std::string configuredAtLoad;
  // Tells "not searched yet" from "searched, found nothing", so a failed search isn't repeated on
  // each call.
  bool tried = false;
};

DefaultFont& defaults() {
  static DefaultFont* d = new DefaultFont();
  return *d;
}

// Takes the path as an argument and doesn't lock: defaultFont() calls this with the non-recursive
// mutex already held.
std::vector<std::string> searchPaths(const std::string& configured) {
  std::vector<std::string> paths;
  if (!configured.empty()) paths.push_back(configured);
  std::error_code ec;
  // Where this link can't be read, ec is set instead of an exception thrown, and the candidate
  // beside the executable is left out.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) paths.push_back((exe.parent_path() / "assets" / "fonts" / "ipaexg.ttf").string());
  // Where the Debian package installs it: the build copies it from here.
  paths.push_back("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");
  return paths;
}

}  // namespace

std::shared_ptr<Font> Font::load(const std::string& path, std::string& error) {
  std::shared_ptr<Font> f(new Font());
  f->m_path = path;
#if !defined(__EMSCRIPTEN__)
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      // The mapping outlives the descriptor, which is closed below either way. If mapping fails,
      // m_bytes stays null and the stream read takes over.
      void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        f->m_mapped = m;
        f->m_bytes = static_cast<const unsigned char*>(m);
        f->m_size = size_t(st.st_size);
      }
    }
    ::close(fd);
  }
#endif
  if (!f->m_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read font " + path;
      return nullptr;
    }
    // In one read: the font is megabytes, and a byte at a time costs the start-up tens of ms.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
      f->m_data.resize(size_t(size));
      in.read(reinterpret_cast<char*>(f->m_data.data()), size);
      // A short read counts as an empty file, which the size check below rejects.
      if (in.gcount() != size) f->m_data.clear();
    }
    f->m_bytes = f->m_data.data();
    f->m_size = f->m_data.size();
  }
  f->m_info = std::make_unique<stbtt_fontinfo>();
  // Fewer than 12 bytes, including none, never reach stb. Index 0 picks the first face of a
  // collection.
  const int offset = f->m_size < 12 ? -1 : stbtt_GetFontOffsetForIndex(f->m_bytes, 0);
  if (offset < 0 || !stbtt_InitFont(f->m_info.get(), f->m_bytes, offset)) {
    error = "not a TrueType/OpenType font: " + path;
    return nullptr;
  }
  return f;
}

void Font::setDefaultPath(const std::string& path) {
  std::lock_guard lock(defaults().mutex);
  defaults().configuredPath = path;
}

std::vector<std::string> Font::defaultSearchPaths() {
  std::string configured;
  {
    std::lock_guard lock(defaults().mutex);
    configured = defaults().configuredPath;
  }
  return searchPaths(configured);
}

std::shared_ptr<Font> Font::defaultFont() {
  DefaultFont& d = defaults();
  // Held through the load, so threads asking at the same time wait and share one Font.
  std::lock_guard lock(d.mutex);
  // Looked up again only when the app points at another assets folder.
  if (d.tried && d.configuredPath == d.configuredAtLoad) return d.font;
  d.tried = true;
  d.configuredAtLoad = d.configuredPath;
  const auto paths = searchPaths(d.configuredPath);
  for (const std::string& p : paths) {
    std::string error;
    if (auto f = load(p, error)) {
      d.font = f;
      return d.font;
    }
  }
  // After a path change where nothing loads, the earlier font stays in use and nothing is logged.
  if (!d.font) logError("no font found; looked in {}", fmt::join(paths, ", "));
  return d.font;
}

// Defined here because the unique_ptr member needs the complete stbtt_fontinfo, which the header
// only declares.
Font::~Font() {
#if !defined(__EMSCRIPTEN__)
  if (m_mapped) munmap(m_mapped, m_size);
#endif
}

int Font::glyphIndex(char32_t cp) const { return stbtt_FindGlyphIndex(m_info.get(), static_cast<int>(cp)); }

float Font::scaleForPixelHeight(float pixelSize) const { return stbtt_ScaleForPixelHeight(m_info.get(), pixelSize); }

// With ascent 880 and descent -120 font units, a pixelSize of 20 gives scale 0.02, so 17.6 and
// -2.4 pixels.
Font::VMetrics Font::vmetrics(float pixelSize) const {
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(m_info.get(), &a, &d, &g);
  const float s = scaleForPixelHeight(pixelSize);
  return VMetrics{a * s, d * s, g * s};
}

float Font::advance(int glyph, float pixelSize) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(m_info.get(), glyph, &adv, &lsb);
  return adv * scaleForPixelHeight(pixelSize);
}

float Font::kerning(int a, int b, float pixelSize) const {
  return stbtt_GetGlyphKernAdvance(m_info.get(), a, b) * scaleForPixelHeight(pixelSize);
}

Font::InkBox Font::inkBox(int glyph, float pixelSize) const {
  const float s = scaleForPixelHeight(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(m_info.get(), glyph, s, s, &x0, &y0, &x1, &y1);
  // Flipping y also swaps top and bottom: stb's y0 = -15, y1 = 3 becomes y0 = -3, y1 = 15.
  if (x1 <= x0 || y1 <= y0) return {};
  // stb's box has y down from the baseline.
  return {x0, -y1, x1, -y0};
}

Font::Bitmap Font::rasterize(int glyph, float pixelSize) const {
  Bitmap b;
  const float s = scaleForPixelHeight(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(m_info.get(), glyph, s, s, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.offsetX = x0;
  b.offsetY = -y0;  // stb's y grows downwards from the baseline
  // Both sizes go to zero together, so a blank glyph has no pixels and callers can test either
  // one.
  if (b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
  // The stride equals the width, so rows are packed without gaps, as GlyphAtlas expects when it
  // copies width * height bytes.
  stbtt_MakeGlyphBitmap(m_info.get(), b.pixels.data(), b.width, b.height, b.width, s, s, glyph);
  return b;
}

}  // namespace shelf
