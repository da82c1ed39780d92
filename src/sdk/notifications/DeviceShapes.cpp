#include "sdk/notifications/DeviceShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace shelf::sdk {
namespace {

// Coverage of `inside` (a distance: negative inside) over each pixel, for soft edges. Drawn
// when the device's screen first shows it (or in a frame with time to spare), not at start-up.
TexturePtr draw(int w, int h, std::function<float(float, float)> distance) {
  return Texture::later(w, h, [w, h, distance = std::move(distance)] {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float a = std::clamp(0.5f - distance(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
        rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(std::lround(255.0f * a));
      }
    return Texture::fromRgba(w, h, rgba.data());
  });
}

float roundedBox(float x, float y, float w, float h, float r) {
  const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
  return std::hypot(x - cx, y - cy) - r;
}

}  // namespace

// Only the corners of a rounded rectangle differ from one another: the picture holds them and
// one column and row of the middle, in nine slices that the image stretches to its full size
// (a full-screen card would otherwise cost megabytes in a software rasteriser's memory).
TexturePtr roundedShape(int width, int height, int radius) {
  static std::map<std::tuple<int, int, int>, TexturePtr> cache;
  const auto key = std::make_tuple(width, height, radius);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const float r = float(std::min(radius, std::min(width, height) / 2));
  const int border = int(std::ceil(r)) + 1;  // pixels in from each edge that the corners touch
  const bool across = width > 2 * border + 1, up = height > 2 * border + 1;
  const int w = across ? 2 * border + 1 : width, h = up ? 2 * border + 1 : height;
  TexturePtr t = draw(w, h, [=](float x, float y) {
    // Where this pixel lies in the whole rectangle: the far border counts from the far edge.
    const float fx = across && x > float(border) ? float(width) - (float(w) - x) : x;
    const float fy = up && y > float(border) ? float(height) - (float(h) - y) : y;
    return roundedBox(fx, fy, float(width), float(height), r);
  });
  if (across || up)
    t->setSlices({across ? border : 0, up ? border : 0, across ? border : 0, up ? border : 0, 1.0f,
                  across && up && r >= 0.5f});
  return cache[key] = t;
}

TexturePtr bellShape(int size) {
  static std::map<int, TexturePtr> cache;
  if (auto it = cache.find(size); it != cache.end()) return it->second;
  const float s = float(size);
  // Row 0 is the bottom: a clapper, a rim, a body that narrows to a dome, and the knob on top.
  return cache[size] = draw(size, size, [s](float x, float y) {
           const float u = x / s - 0.5f, v = y / s;
           const float clapper = std::hypot(u, v - 0.12f) * s - 0.08f * s;
           const float rim = std::max(std::abs(u) - 0.40f, std::abs(v - 0.26f) - 0.04f) * s;
           const float halfWidth = 0.30f - 0.10f * std::clamp((v - 0.3f) / 0.35f, 0.0f, 1.0f);
           const float body = std::max(std::abs(u) - halfWidth, std::max(0.30f - v, v - 0.65f)) * s;
           const float dome = std::hypot(u, v - 0.62f) * s - 0.20f * s;
           const float knob = std::hypot(u, v - 0.86f) * s - 0.05f * s;
           return std::min({clapper, rim, body, dome, knob});
         });
}

}  // namespace shelf::sdk
