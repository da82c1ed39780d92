#pragma once
// The picture worker: pictures drawn on the CPU (in the booth: the panels' rounded cards, the help
// pages, the menu's icons, the sign board) are drawn by a background thread from the moment the
// game asks for them, while the scene is still being built and its first frame drawn. The thread
// that draws the frames uploads a finished one only when it is first shown (not in a frame with
// time to spare: that would keep in memory a picture nobody may show); one it needs before the
// background thread got to it, it draws itself there and then, so no picture is ever shown
// missing or waits behind others. The background thread stays only a few megabytes ahead of
// what has been taken, so the pictures of panels nobody opened do not all lie in memory at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace shelf {

/// Pixels being drawn by the background thread. Dropped before it got to them, it never does.
class PixelsAhead {
 public:
  virtual ~PixelsAhead() = default;
  /// The pixels, once: drawn on the spot if the background thread has not begun them, else
  /// waited for.
  virtual std::vector<uint8_t> take() = 0;
};

/// Starts drawing `draw`'s pixels in the background; `draw` must only read what no other thread
/// changes.
std::shared_ptr<PixelsAhead> drawAhead(std::function<std::vector<uint8_t>()> draw);

/// A `w` x `h` picture whose RGBA8 rows (bottom row first, as Texture::fromRgba takes them)
/// `draw` returns; `draw` must only read what no other thread changes.
TexturePtr drawnInBackground(int w, int h, std::function<std::vector<uint8_t>()> draw);

}  // namespace shelf
