#pragma once
// An RGBA8 picture on the GPU (UI images, the glyph atlas, prize pictures). Without a GL
// context it still exists with its size and pixels, and glId() is 0, so headless scenes build
// the same objects as windowed ones. Pixels kept on the CPU are uploaded as soon as a context
// exists, and then let go: a software rasteriser keeps its own copy of every texture in main
// memory, so a second one would double what the pictures cost. When the window closes, the
// pictures that live on the GPU alone are read back first (see saveAllToCpu), so a later
// context still shows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace shelf {

class Texture {
 public:
  /// A `w` x `h` texture from tightly packed RGBA8 rows, bottom row first (GL order);
  /// `rgba` may be null for a transparent black picture.
  static std::shared_ptr<Texture> fromRgba(int w, int h, const uint8_t* rgba);
  /// Wraps a GL texture the renderer made (a render target); the Texture owns it.
  static std::shared_ptr<Texture> adoptGl(uint32_t glName, int w, int h);

  /// A `w` x `h` picture made when it is first needed (its first glId() or readRgba()), or
  /// earlier, in a frame with time to spare, by makeNextPending(). `make` returns the finished
  /// picture, whose pixels or GL texture this one takes over (size included); it runs once, on
  /// the thread that draws. Start-up then pays only for the pictures its first frame shows.
  /// With `ahead`, the spare frame runs that instead: the costly part of making the picture
  /// (drawing it into the picture cache on disk, say), after which `make` is cheap enough for
  /// the frame that first shows it. A picture nobody shows then holds no memory. When `ahead`
  /// returns false (it could not), the spare frame makes the picture after all.
  static std::shared_ptr<Texture> later(int w, int h, std::function<std::shared_ptr<Texture>()> make,
                                        std::function<bool()> ahead = nullptr);
  /// A picture made, like a later() one, when it is first needed, but never in a spare frame,
  /// and let go again by release(): the next use makes it anew. For pictures shown seldom, and
  /// for a while, that are cheap to make again (the help pages).
  static std::shared_ptr<Texture> whenShown(int w, int h, std::function<std::shared_ptr<Texture>()> make);
  /// Makes (or, with its `ahead`, readies) the oldest picture from later() that still waits for
  /// a spare frame; false when none waits.
  static bool makeNextPending();
  /// Pictures from later() still waiting for a spare frame (those already freed, made or
  /// readied are not counted).
  static size_t pendingCount();
  /// Reads every picture that lives on the GPU alone back into a CPU copy. The window calls it
  /// while its context is still current, just before the context goes.
  static void saveAllToCpu();

  Texture(int w, int h);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// The GL name, uploading first if needed; 0 without a context.
  uint32_t glId() const;
  /// False while a picture from later() waits to be made.
  bool made() const { return !m_make; }
  /// Width in pixels.
  int width() const { return m_width; }
  /// Height in pixels.
  int height() const { return m_height; }

  /// Lets a whenShown() picture go (its pixels and its GL texture) until it is next needed;
  /// does nothing to any other picture.
  void release();

  /// How UI images draw a picture in nine slices: the border (pixels in from its left, bottom,
  /// right and top edges, up to the middle of the next one) keeps its size, `unitsPerPixel` canvas
  /// units a pixel, and what lies between is stretched. A card of any size is then one small
  /// picture. All zero: stretched whole.
  /// `plainMiddle`: the one pixel between the borders (the picture is left + right + 1 across and
  /// bottom + top + 1 up) is opaque white, so the middle draws as the image's plain colour.
  struct Slices {
    int left = 0, bottom = 0, right = 0, top = 0;
    float unitsPerPixel = 1.0f;
    bool plainMiddle = false;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
  };
  void setSlices(const Slices& slices) { m_slices = slices; }
  const Slices& slices() const { return m_slices; }

  /// Replaces the `w` x `h` block at (`x`, `y`) (pixels, bottom-left origin) with RGBA8 rows.
  void updateRegion(int x, int y, int w, int h, const uint8_t* rgba);
  /// Linear (true, the default) or nearest filtering.
  void setSmooth(bool smooth);
  /// The pixels, RGBA8, bottom row first: the CPU copy, or read back from the GPU once the
  /// picture lives there alone (and for render targets). Empty if neither exists.
  std::vector<uint8_t> readRgba() const;
  /// Bytes held on the CPU: the pixels until they are uploaded, 0 afterwards.
  size_t cpuBytes() const { return m_pixels.capacity(); }

 private:
  void upload() const;
  void makeNow() const;
  /// Lets the CPU copy go once the GPU has it; remembered for saveAllToCpu.
  void dropPixels() const;
  /// Fills `out` from the GPU copy; false without one.
  bool readBack(std::vector<uint8_t>& out) const;

  mutable int m_width;
  mutable int m_height;
  bool m_smooth = true;
  Slices m_slices;
  mutable std::function<std::shared_ptr<Texture>()> m_make;  // set while a later() picture waits
  mutable std::function<bool()> m_ahead;                     // what a spare frame does instead
  std::function<std::shared_ptr<Texture>()> m_remake;        // a whenShown() picture's maker
  mutable std::vector<uint8_t> m_pixels;                     // CPU copy; empty for adopted render targets
  mutable uint32_t m_gl = 0;
  mutable uint64_t m_context = 0;  // context generation m_gl belongs to
  mutable bool m_dirty = true;     // the CPU copy changed since the last upload
  mutable bool m_filterDirty = true;
  mutable bool m_adopted = false;
  mutable bool m_onGpuOnly = false;  // uploaded and the CPU copy let go
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace shelf
