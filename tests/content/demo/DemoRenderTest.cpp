// The UI demo drawn for real through the offscreen video driver: region statistics show the
// lit booth, a label and a button (no golden images).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/demo/UiDemo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace shelf {
namespace {

struct PixelRect {
  int x0, y0, x1, y1;  // frame pixels, origin bottom left, x1/y1 exclusive
};

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
  // Fraction of the rectangle's pixels for which `pred(r, g, b)` holds.
  template <typename P>
  double fraction(const PixelRect& r, P pred) const {
    size_t hit = 0, all = 0;
    for (int y = std::max(0, r.y0); y < std::min(height, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(width, r.x1); ++x, ++all) {
        const uint8_t* p = at(x, y);
        hit += pred(p[0], p[1], p[2]);
      }
    return all ? double(hit) / double(all) : 0.0;
  }
};

PixelRect rectOf(Scene& scene, const char* name) {
  GameObject* o = scene.find(name);
  EXPECT_TRUE(o) << name;
  const RectTransform* rt = o ? o->getComponent<RectTransform>() : nullptr;
  if (!rt) return {0, 0, 0, 0};
  const float s = Canvas::scaleFor(Screen::size());
  const Vec2 lo = Vec2(rt->localToCanvas() * glm::vec3(rt->localMin(), 1)) * s;
  const Vec2 hi = Vec2(rt->localToCanvas() * glm::vec3(rt->localMin() + rt->size(), 1)) * s;
  return {int(lo.x) + 1, int(lo.y) + 1, int(hi.x) - 1, int(hi.y) - 1};
}

class DemoRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = GlWindow::openOffscreen(1280, 720, error);
    ASSERT_TRUE(window) << error;
    window->pumpEvents();  // the drawable size reaches Screen
  }
  void TearDown() override {
    scene.reset();
    window.reset();
    Screen::resetToVirtual();
  }
  Frame draw(int frames) {
    for (int i = 0; i < frames; ++i) scene->frame(1.0f / 60.0f);
    Frame f;
    EXPECT_TRUE(scene->system<RenderSystem>().readFrame(f.rgba, f.width, f.height));
    return f;
  }
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(7);
};

TEST_F(DemoRender, BoothLabelAndButtonAreDrawn) {
  buildUiDemo(*scene);
  scene->system<RenderSystem>();
  Frame f = draw(30);
  ASSERT_EQ(f.width, Screen::width());
  ASSERT_EQ(f.height, Screen::height());

  const auto png = std::filesystem::temp_directory_path() / "shelf-demo-ui.png";
  ASSERT_TRUE(writePng(png.string(), f.width, f.height, f.rgba));
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  std::filesystem::remove(png);

  // The booth: the right half of the shelf, clear of the UI panels.
  const Camera* camera = scene->find(uidemo::kCamera)->getComponent<Camera>();
  const Vec3 a = camera->worldToScreenPoint(Vec3(0.0f, 0.8f, 1.8f));
  const Vec3 b = camera->worldToScreenPoint(Vec3(1.9f, 1.9f, 1.8f));
  const PixelRect booth{int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)),
                        int(std::max(a.y, b.y))};
  ASSERT_GT(booth.x1 - booth.x0, 50);
  const Color clear = camera->backgroundColor();
  EXPECT_GT(
      f.fraction(booth,
                 [&](int r, int g, int bl) {
                   return std::abs(r - clear.r * 255) + std::abs(g - clear.g * 255) + std::abs(bl - clear.b * 255) > 30;
                 }),
      0.95);
  std::set<int> buckets;  // shaded surfaces of several colours
  for (int y = booth.y0; y < booth.y1; ++y)
    for (int x = booth.x0; x < booth.x1; ++x) {
      const uint8_t* p = f.at(x, y);
      buckets.insert((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5));
    }
  EXPECT_GE(buckets.size(), 12u);

  // The title: white glyphs on the dark bar, neither empty nor a white block.
  const PixelRect title = rectOf(*scene, uidemo::kTitle);
  auto white = [](int r, int g, int bl) { return r > 200 && g > 200 && bl > 200; };
  const double inked = f.fraction(title, white);
  EXPECT_GT(inked, 0.03);
  EXPECT_LT(inked, 0.5);

  // The curtain button: its red face with its white caption.
  const PixelRect button = rectOf(*scene, uidemo::kButton);
  EXPECT_GT(f.fraction(button,
                       [](int r, int g, int bl) {
                         return std::abs(r - 217) < 25 && std::abs(g - 64) < 25 && std::abs(bl - 51) < 25;
                       }),
            0.6);
  EXPECT_GT(f.fraction(button, white), 0.01);
  EXPECT_GT(scene->system<UiSystem>().lastQuads(), 100);

  // Without its text the title's white disappears: the ink above was the label.
  scene->find(uidemo::kTitle)->getComponent<Label>()->text.clear();
  Frame g = draw(1);
  EXPECT_LT(g.fraction(title, white), 0.002);
}

}  // namespace
}  // namespace shelf
