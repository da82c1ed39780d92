#pragma once
// An offscreen colour + depth target, multisampled when asked and offered, resolved into a
// plain RGBA8 texture that can be read back, blitted to the window, or handed out as a
// Texture (render-to-texture).
#include <cstdint>
#include <vector>

namespace shelf {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// (Re)makes the target at `width` x `height` with up to `samples` samples; false if GL
  /// cannot make a complete framebuffer.
  bool ensure(int width, int height, int samples);
  /// Binds the target for drawing and sets the viewport to all of it.
  void bindForDrawing() const;
  /// Resolves the multisampled picture into the texture (no-op without multisampling).
  void resolve() const;
  /// Binds the resolved picture for drawing over it (2D layers need no multisampling).
  void bindResolvedForDrawing() const;
  /// Copies the resolved picture into framebuffer `fbo` of `width` x `height`, scaled.
  void blitTo(uint32_t fbo, int width, int height) const;
  /// Marks the end of the picture's drawing. A later read waits until the GL has carried out
  /// every command given so far, however the driver tracks the target.
  void fenceDrawn();
  /// Reads the resolved picture: RGBA8, bottom row first; waits for the last fenceDrawn.
  bool read(std::vector<uint8_t>& rgba) const;
  /// Gives up the resolved texture to the caller (who then owns it); the target is spent.
  uint32_t takeTexture();
  /// Deletes the target's GL objects now (and whatever else waits for the next frame's
  /// collection) instead of with the next frame; needs its context current. A picture's
  /// multisampled buffers are megabytes, and several pictures may be drawn in one frame.
  void freeNow();

  /// The framebuffer of the resolved picture (0 when not valid).
  uint32_t framebuffer() const { return m_resolveFbo; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int samples() const { return m_samples; }
  bool valid() const { return m_resolveFbo != 0; }

 private:
  void destroy();

  int m_width = 0;
  int m_height = 0;
  int m_samples = 0;
  int m_askedSamples = -1;
  uint32_t m_msaaFbo = 0;
  uint32_t m_msaaColor = 0;
  uint32_t m_depth = 0;
  uint32_t m_resolveFbo = 0;
  uint32_t m_texture = 0;
  uint64_t m_context = 0;
  void* m_drawn = nullptr;  // GLsync of the last fenceDrawn, in context m_context
};

}  // namespace shelf
