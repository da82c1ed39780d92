/*
 * Flips a bottom-up RGBA buffer into a top-down one, leaving out the alpha bytes if asked, and
 * hands the result to stb_image_write to encode and save.
 */
#include "engine/render/PngFile.h"

// Static, so that another part of the program may carry its own copy of stb_image_write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace shelf {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool opaque) {
  // The casts come before the products, so large sizes do not overflow int. A buffer longer than
  // needed is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
  const int channels = opaque ? 3 : 4;
  std::vector<uint8_t> upright(size_t(width) * size_t(height) * size_t(channels));
  for (int y = 0; y < height; ++y) {
    // With height 3, output rows 0, 1, 2 read source rows 2, 1, 0.
    const uint8_t* src = &rgba[size_t(height - 1 - y) * size_t(width) * 4];
    uint8_t* dst = &upright[size_t(y) * size_t(width) * size_t(channels)];
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) dst[x * channels + c] = src[x * 4 + c];
  }
  return stbi_write_png(path.c_str(), width, height, channels, upright.data(), width * channels) != 0;
}

}  // namespace shelf
