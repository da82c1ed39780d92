#pragma once
// A real GL context for render tests: a hidden window through SDL's offscreen driver (Mesa
// EGL), so the tests need no display. Also helpers that read region statistics of the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/GlWindow.h"
#include "engine/render/RenderSystem.h"

namespace shelf::test {

/// Mean colour (0..255 per channel) of pixel rectangles in an RGBA8 bottom-up picture.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Vec4 mean(int x0, int y0, int x1, int y1) const {
    Vec4 sum(0.0f);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x, ++n)
        for (int c = 0; c < 4; ++c) sum[c] += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
    return n ? sum / float(n) : sum;
  }
  /// Mean of the (2r+1)^2 pixels around (x, y).
  Vec4 around(float x, float y, int r = 1) const {
    return mean(int(x) - r, int(y) - r, int(x) + r + 1, int(y) + r + 1);
  }
  float brightness(float x, float y, int r = 1) const {
    const Vec4 c = around(x, y, r);
    return (c.r + c.g + c.b) / 3.0f;
  }
};

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    std::string error;
    window = GlWindow::openOffscreen(kWidth, kHeight, error, es);
    ASSERT_TRUE(window) << "no GL context under SDL_VIDEODRIVER=" << std::getenv("SDL_VIDEODRIVER") << ": " << error;
  }
  void TearDown() override {
    scene.reset();
    window.reset();
  }

  Scene& newScene() {
    scene = std::make_unique<Scene>(1);
    return *scene;
  }
  /// Runs one frame and reads what it drew.
  Picture draw(float dt = 1.0f / 60.0f) {
    RenderSystem& rs = scene->system<RenderSystem>();  // as the window makes sure of
    scene->frame(dt);
    Picture p;
    EXPECT_TRUE(rs.readFrame(p.rgba, p.width, p.height));
    return p;
  }

  bool es = false;  // ask for GL ES 3.0 (the phone and browser flavour) instead
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<Scene> scene;
};

class GlEsTest : public GlTest {
 protected:
  GlEsTest() { es = true; }
};

}  // namespace shelf::test
