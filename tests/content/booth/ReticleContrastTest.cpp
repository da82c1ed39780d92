// The reticle reads over everything it can be put on: drawn for real at 1280x720, with the
// normal gun and a spread gun, over every kind of prize, a board's edge, a shelf post, the
// back wall and the floor. Each place is drawn with the reticle and without it; all round the
// ring, the better of its bands (white, or the near-black edges) must stand at least 3:1 (the
// WCAG contrast ratio) against the pixels that stretch of the ring covers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "BoothFixture.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/Reticle.h"
#include "engine/render/GlWindow.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace shelf::test {
namespace {

// WCAG relative luminance of an sRGB pixel, and the contrast ratio of two luminances.
float luminance(const uint8_t* p) {
  auto lin = [](uint8_t v) {
    const float c = float(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(p[0]) + 0.7152f * lin(p[1]) + 0.0722f * lin(p[2]);
}
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

class ReticleContrastRenderTest : public WindowedBoothTest<1280, 720> {
 protected:
  std::vector<uint8_t> draw() {
    frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(scene->system<RenderSystem>().readFrame(rgba, w, h));
    EXPECT_EQ(w, kWidth);
    return rgba;
  }

  /// Turns the view onto `target` and returns the reticle's lowest contrast round its ring.
  float lowestContrastAt(const Vec3& target) {
    GameObject& aim = object("shootingVcamera");
    const Vec3 d = glm::normalize(target - aim.transform().position());
    aim.transform().setEulerAngles(Vec3(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f));
    run(3 * kDt);  // the camera follows its rig
    GameObject& ring = object("reticle");
    const std::vector<uint8_t> with = draw();
    ring.setActive(false);
    const std::vector<uint8_t> without = draw();
    ring.setActive(true);
    if (const char* dir = std::getenv("SHELF_SAVE_PICTURES")) {  // for a look by eye
      static int n = 0;
      writePng(std::string(dir) + "/reticle-" + std::to_string(n++) + ".png", kWidth, kHeight, with);
    }

    scene->system<UiSystem>().layout();
    const float scale = Canvas::scaleFor(Screen::size());
    const Vec2 centre = ring.getComponent<RectTransform>()->canvasCenter() * scale;
    // The middle of each band, where its pixels are the band's own colour.
    const float bands[] = {(booth::reticle::kOuter + booth::reticle::kLightOuter) * 0.5f,
                           (booth::reticle::kLightOuter + booth::reticle::kLightInner) * 0.5f,
                           (booth::reticle::kLightInner + booth::reticle::kInner) * 0.5f};
    auto pixel = [&](const std::vector<uint8_t>& rgba, float angle, float r) {
      const int x = int(std::lround(centre.x + std::cos(angle) * r * scale - 0.5f));
      const int y = int(std::lround(centre.y + std::sin(angle) * r * scale - 0.5f));
      return &rgba[(size_t(y) * size_t(kWidth) + size_t(x)) * 4];  // rows from the bottom
    };
    float lowest = 1e9f;
    for (int i = 0; i < 72; ++i) {
      const float a = glm::radians(5.0f * float(i));
      // What this stretch of the ring covers, across its width.
      float under = 0.0f;
      int n = 0;
      for (float r = booth::reticle::kInner + 0.5f; r < booth::reticle::kOuter; r += 1.0f, ++n)
        under += luminance(pixel(without, a, r));
      under /= float(n);
      float best = 0.0f;
      for (float r : bands) best = std::max(best, contrast(luminance(pixel(with, a, r)), under));
      lowest = std::min(lowest, best);
    }
    return lowest;
  }

  /// Readies the gun and measures the reticle over every prize kind and the booth itself.
  void measureAll(const char* view) {
    prefs->setInt("IsCheckTerms", 1);
    build(3);
    run(0.5f);
    gameManager().PushBulletButton();
    run(1.5f);
    for (GameObject* p : prizes()) p->setActive(false);
    GameObject& slot = *gameManager().spawnPoints[7];  // the middle of the second board
    float lowestPrize = 1e9f;
    std::string worst;
    for (const ObjectTemplate* t : gameManager().goodsTemplates) {
      GameObject& prize = scene->instantiate(*t, slot.transform().position(), quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
      run(2 * kDt);
      const float c = lowestContrastAt(RenderSystem::objectBounds(prize).center());
      EXPECT_GE(c, 3.0f) << view << ": over " << t->prototype().name();
      if (c < lowestPrize) lowestPrize = c, worst = t->prototype().name();
      scene->destroy(prize);
    }
    using namespace booth::layout;
    const struct {
      const char* name;
      Vec3 at;
    } places[] = {{"a board's edge", Vec3(0.25f, kBoardTops[1] - 0.03f, kBoardFrontZ)},
                  {"a shelf post", Vec3(kShelfHalfWidth + 0.05f, 4.6f, kBoardFrontZ + 0.1f)},
                  {"the back wall", Vec3(0.25f, 4.62f, kBackZ)},
                  {"the floor", Vec3(0.3f, kFloorTopY, 8.4f)}};
    float lowestBooth = 1e9f;
    for (const auto& p : places) {
      const float c = lowestContrastAt(p.at);
      EXPECT_GE(c, 3.0f) << view << ": over " << p.name;
      lowestBooth = std::min(lowestBooth, c);
    }
    std::printf("%s: the reticle's lowest contrast is %.1f:1 over a prize (%s), %.1f:1 over the booth\n", view,
                lowestPrize, worst.c_str(), lowestBooth);
  }
};

TEST_F(ReticleContrastRenderTest, TheReticleReadsOverEveryPrizeAndTheBoothWithTheNormalGun) { measureAll("normal gun"); }

TEST_F(ReticleContrastRenderTest, TheReticleReadsOverEveryPrizeAndTheBoothWithASpreadGun) {
  prefs->setInt("ShotMode", 1);
  measureAll("shotgun");
}

}  // namespace
}  // namespace shelf::test
