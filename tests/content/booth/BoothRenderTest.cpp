// The booth drawn for real through the offscreen GL driver: the lit stall, the prizes on the
// shelves, the HUD over them, and prize pictures rendered from the templates.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <fmt/format.h>

#include "BoothFixture.h"
#include "content/booth/BoothLayout.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace shelf::test {
namespace {

class BoothRenderTest : public WindowedBoothTest<960, 540> {
 protected:
  struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Vec3 mean(int x0, int y0, int x1, int y1) const {  // rows from the bottom
      Vec3 sum(0.0f);
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
          for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
      return sum / float(std::max(n, 1));
    }
    float spread(int x0, int y0, int x1, int y1) const {  // mean distance from the mean colour
      const Vec3 m = mean(x0, y0, x1, y1);
      float sum = 0.0f;
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
          const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
          sum += glm::length(Vec3(p[0], p[1], p[2]) - m);
        }
      return sum / float(std::max(n, 1));
    }
  };
  Frame draw(const char* keepAs) {
    frame();
    Frame f;
    EXPECT_TRUE(scene->system<RenderSystem>().readFrame(f.rgba, f.w, f.h));
    // SHELF_SAVE_PICTURES=dir keeps what was drawn, for a look by eye.
    if (const char* dir = std::getenv("SHELF_SAVE_PICTURES"))
      writePng(std::string(dir) + "/" + keepAs + ".png", f.w, f.h, f.rgba);
    return f;
  }
};

TEST_F(BoothRenderTest, TheStartShowsTheLitBoothItsPrizesAndTheHud) {
  prefs->setInt("IsCheckTerms", 1);
  build(2);
  run(1.0f);
  const Frame shown = draw("booth-start");
  ASSERT_EQ(shown.w, kWidth);

  // The middle of the stall, between the shelf posts: lit, and warm under the lanterns.
  const Camera& camera = *object("Main Camera").getComponent<Camera>();
  const Vec3 mid = camera.worldToScreenPoint(Vec3(0, 4.35f, booth::layout::kBoardFrontZ + 0.3f));
  const int r = kHeight / 6;
  const Vec3 stall = shown.mean(int(mid.x) - r, int(mid.y) - r, int(mid.x) + r, int(mid.y) + r);
  EXPECT_GT(stall.r, 60.0f);
  EXPECT_GT(stall.r, stall.b * 1.5f);
  // The gun button: the HUD's red over the booth.
  scene->system<UiSystem>().layout();
  const RectTransform& rt = *object("bulletButton").getComponent<RectTransform>();
  const float scale = Canvas::scaleFor(Screen::size());
  const Vec2 corner = (rt.canvasCenter() - rt.size() * 0.4f) * scale;  // beside its caption
  const Vec3 gun = shown.mean(int(corner.x), int(corner.y), int(corner.x) + 20, int(corner.y) + 20);
  EXPECT_GT(gun.r, 150.0f);
  EXPECT_LT(gun.g, 80.0f);

  // Every prize is in view and not hidden behind anything: taking the prizes away changes
  // the pixels where each of them stands.
  std::vector<Vec2> at;
  for (GameObject* p : prizes()) {
    const Vec3 s = camera.worldToScreenPoint(p->transform().position() + Vec3(0, 0.05f, 0));
    at.push_back(Vec2(s.x, s.y));
    EXPECT_GT(s.z, 0.0f);
    EXPECT_TRUE(s.x > 0 && s.x < kWidth && s.y > 0 && s.y < kHeight) << p->name() << " out of view";
  }
  ASSERT_EQ(at.size(), 20u);
  for (GameObject* p : prizes()) p->setActive(false);
  const Frame bare = draw("booth-bare");
  for (const Vec2& p : at) {
    const Vec3 a = shown.mean(int(p.x) - 2, int(p.y) - 2, int(p.x) + 3, int(p.y) + 3);
    const Vec3 b = bare.mean(int(p.x) - 2, int(p.y) - 2, int(p.x) + 3, int(p.y) + 3);
    EXPECT_GT(glm::length(a - b), 12.0f) << "no prize to see at " << p.x << "," << p.y;
  }
}

// Drawn shut for the refill, the curtain hides the shelves: the camera skips every prize
// behind it, and the picture is the one drawing everything gives. Open, all is drawn again.
TEST_F(BoothRenderTest, TheClosedCurtainHidesThePrizesBehindItAndNothingElse) {
  prefs->setInt("IsCheckTerms", 1);
  build(2);
  run(1.0f);
  RenderSystem& renderer = scene->system<RenderSystem>();
  EXPECT_EQ(renderer.lastFrameStats().hidden, 0);
  gameManager().PushRespawnButton();
  run(1.1f);  // shut at 0.9 s, the shelves refilled behind it
  ASSERT_EQ(prizes().size(), 20u);
  auto redraw = [&](bool occlusion) {
    renderer.setOcclusion(occlusion);
    renderer.render(*scene);  // the same moment again
    Frame f;
    EXPECT_TRUE(renderer.readFrame(f.rgba, f.w, f.h));
    return f;
  };
  const Frame skipped = redraw(true);
  const int hidden = renderer.lastFrameStats().hidden;
  const Frame all = redraw(false);
  EXPECT_EQ(renderer.lastFrameStats().hidden, 0);
  // Every prize (one draw or more each) and the shelf boards behind the curtain.
  EXPECT_GT(hidden, 20);
  EXPECT_TRUE(skipped.rgba == all.rgba) << "skipping what the curtain hides changed the picture";

  renderer.setOcclusion(true);
  run(1.4f);  // open again at 2.2 s
  EXPECT_EQ(renderer.lastFrameStats().hidden, 0);
}

TEST_F(BoothRenderTest, PrizePicturesAreRenderedFromTheirTemplates) {
  build(2);
  // A contact sheet of every picture, 6 x 4, on grey (kept when SHELF_SAVE_PICTURES is set).
  const int cell = 128;
  std::vector<uint8_t> sheet(size_t(6 * cell) * size_t(4 * cell) * 4, 90);
  int index = 0;
  for (const ObjectTemplate* t : gameManager().goodsTemplates) {
    const TexturePtr& picture = t->prototype().getComponent<GoodsData>()->GOODSIMAGE;
    ASSERT_TRUE(picture);
    EXPECT_NE(picture->glId(), 0u) << t->name();
    const std::vector<uint8_t> rgba = picture->readRgba();
    ASSERT_EQ(rgba.size(), size_t(picture->width() * picture->height() * 4));
    const int w = picture->width(), h = picture->height();
    auto alpha = [&](int x, int y) { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
    // The prize fills the middle of its picture on a clear background.
    int covered = 0;
    for (int y = h / 4; y < 3 * h / 4; ++y)
      for (int x = w / 4; x < 3 * w / 4; ++x) covered += alpha(x, y) > 128;
    EXPECT_GT(covered, w * h / 80) << t->name();
    EXPECT_EQ(alpha(1, 1), 0) << t->name();
    EXPECT_EQ(alpha(w - 2, h - 2), 0) << t->name();
    const int cx = (index % 6) * cell, cy = (3 - index / 6) * cell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const uint8_t* src = &rgba[(size_t(y * h / cell) * size_t(w) + size_t(x * w / cell)) * 4];
        uint8_t* dst = &sheet[(size_t(cy + y) * size_t(6 * cell) + size_t(cx + x)) * 4];
        for (int c = 0; c < 3; ++c) dst[c] = uint8_t((src[c] * src[3] + dst[c] * (255 - src[3])) / 255);
      }
    ++index;
  }
  if (const char* dir = std::getenv("SHELF_SAVE_PICTURES"))
    writePng(std::string(dir) + "/prize-pictures.png", 6 * cell, 4 * cell, sheet);
}

// The guns' pictures cost the start nothing: rendered from their models in the frame that first
// shows the upgrade panel, so that frame already has them (nothing pops in a frame later) and
// the booth's own drawing around them is undisturbed.
TEST_F(BoothRenderTest, GunPicturesAreRenderedInTheFrameThatFirstShowsThem) {
  prefs->setInt("IsCheckTerms", 1);
  build(2);
  frame();
  auto slot = [this](int w) -> GameObject& {
    return *object(fmt::format("PushUpgradePanelWeaponButton{}", w)).findChild("pictureFrame");
  };
  std::vector<TexturePtr> pictures;
  for (int w = 0; w < 4; ++w) {
    pictures.push_back(slot(w).findChild("picture")->getComponent<Image>()->texture);
    ASSERT_TRUE(pictures.back());
    EXPECT_FALSE(pictures.back()->made()) << "gun picture " << w << " made while the booth was built";
  }
  frame();
  gameManager().PushUpgradeButton();
  const Frame first = draw("upgrade-first");
  const Frame next = draw("upgrade-next");
  scene->system<UiSystem>().layout();
  const float scale = Canvas::scaleFor(Screen::size());
  for (int w = 0; w < 4; ++w) {
    const TexturePtr& p = pictures[size_t(w)];
    EXPECT_TRUE(p->made()) << w;
    EXPECT_EQ(p->width(), 512);
    EXPECT_EQ(p->height(), 256);
    // Rendered and shaded, not the flat card of a run without GL: many colours on the gun.
    const std::vector<uint8_t> rgba = p->readRgba();
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (rgba[i + 3] == 255) colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 100u) << "gun picture " << w;
    const RectTransform& rt = *slot(w).getComponent<RectTransform>();
    const Vec2 c = rt.canvasCenter() * scale, half = rt.size() * scale * 0.4f;
    const int x0 = int(c.x - half.x), y0 = int(c.y - half.y), x1 = int(c.x + half.x), y1 = int(c.y + half.y);
    EXPECT_LT(glm::length(first.mean(x0, y0, x1, y1) - next.mean(x0, y0, x1, y1)), 2.0f)
        << "gun picture " << w << " popped in after the panel's first frame";
    // A gun on its tinted card, not the card alone.
    EXPECT_GT(first.spread(x0, y0, x1, y1), 12.0f) << "no gun picture " << w << " to see";
  }
  // Drawing the pictures mid-frame leaves the frame's own target and view alone: the whole
  // frame that made them matches the next one.
  EXPECT_LT(glm::length(first.mean(0, 0, kWidth, kHeight) - next.mean(0, 0, kWidth, kHeight)), 1.0f);
}

// Each award display, shown on its own over the booth, lands on the screen where the player
// can read it; together they make the gallery kept for a look by eye.
TEST_F(BoothRenderTest, AwardDisplaysShowOnTheScreen) {
  prefs->setInt("IsCheckTerms", 1);
  build(2);
  run(0.5f);
  GameManager& gm = gameManager();
  const Frame base = draw("award-none");
  const float scale = Canvas::scaleFor(Screen::size());
  std::vector<GameObject*> displays = {gm.lvUpMessage, gm.newGoodsMessage, gm.getItemPanel};
  for (size_t i = 0; i < gm.getPointMessageGroup.size(); ++i) {
    displays.push_back(gm.getPointMessageGroup[i]);
    displays.push_back(gm.getBonusPointMessageGroup[i]);
  }
  for (GameObject* d : displays) {
    d->setActive(true);
    if (d == gm.getItemPanel) gm.getItemPanelAnimator->setFloat("Speed", 1.0f);
    run(0.35f);  // the pop-in animations are over
    const Frame f = draw("award-one");
    scene->system<UiSystem>().layout();
    const RectTransform& rt = *d->getComponent<RectTransform>();
    // Its box as drawn: a display may be scaled by its own pop or by the place that holds it.
    const Mat3& toCanvas = rt.localToCanvas();
    const Vec2 drawn(rt.size().x * glm::length(Vec2(toCanvas[0])), rt.size().y * glm::length(Vec2(toCanvas[1])));
    const Vec2 c = rt.canvasCenter() * scale, half = drawn * scale * 0.3f;
    EXPECT_TRUE(c.x - half.x > 0 && c.x + half.x < kWidth && c.y - half.y > 0 && c.y + half.y < kHeight) << d->name();
    const Vec3 diff = f.mean(int(c.x - half.x), int(c.y - half.y), int(c.x + half.x), int(c.y + half.y)) -
                      base.mean(int(c.x - half.x), int(c.y - half.y), int(c.x + half.x), int(c.y + half.y));
    EXPECT_GT(glm::length(diff), 12.0f) << d->name() << " does not show";
    d->setActive(false);
  }
  // The gallery: every message at once, badges on, and five recent prizes.
  for (size_t i = 0; i < gm.getPointMessageGroup.size(); ++i) {
    gm.getPointMessageGroup[i]->setActive(true);
    gm.chanceTextGroups[i]->setActive(i % 2 == 0);
    gm.getBonusPointMessageGroup[i]->setActive(i < 2);
  }
  for (int n = 0; n < 5; ++n) {
    const GoodsData& g = *gm.goodsTemplates[size_t(n * 4)]->prototype().getComponent<GoodsData>();
    gm.ShowGetItemRow(g.GOODSIMAGE, strings.get("GoodsNameStringTable", g.GOODSNAMEKEY));
  }
  gm.lvUpMessage->setActive(true);
  run(0.5f);
  draw("award-gallery");
  EXPECT_EQ(gm.getItemGroup->children().size(), 5u);
}

// The night over the stall as the standby view shows it: fireworks burst, fade and come again
// in the sky between the HUD's top panels, most two-second stretches with one to see.
TEST_F(BoothRenderTest, TheStandbySkyChangesAsFireworksBurstAndFade) {
  prefs->setInt("IsCheckTerms", 1);
  build(6);
  run(4.0f);  // the first rockets are up
  const Camera& camera = *object("Main Camera").getComponent<Camera>();
  // Above the awning's top edge, between the HUD's top panels.
  const int top = kHeight, bottom = int(camera.worldToScreenPoint(Vec3(0, 6.7f, 7.2f)).y);
  const int left = int(kWidth * 0.39f), right = int(kWidth * 0.68f);
  ASSERT_GT(top - bottom, kHeight / 8) << "a band of sky shows over the stall";
  std::vector<std::vector<uint8_t>> samples;
  for (int i = 0; i < 48; ++i) {
    run(0.25f - kDt);
    const Frame f = draw(i == 12 ? "standby-sky" : "standby-sky-sample");
    std::vector<uint8_t> region;
    for (int y = bottom; y < top; ++y)
      for (int x = left; x < right; ++x) {
        const uint8_t* p = &f.rgba[(size_t(y) * size_t(f.w) + size_t(x)) * 4];
        region.push_back(std::max({p[0], p[1], p[2]}));
      }
    samples.push_back(std::move(region));
  }
  // The still sky (the bulbs on their wires included): each pixel's darkest moment.
  std::vector<uint8_t> still = samples[0];
  for (const auto& s : samples)
    for (size_t k = 0; k < s.size(); ++k) still[k] = std::min(still[k], s[k]);
  std::vector<int> lit;
  for (const auto& s : samples) {
    int n = 0;
    for (size_t k = 0; k < s.size(); ++k) n += s[k] > still[k] + 40 ? 1 : 0;
    lit.push_back(n);
  }
  std::string trace = "lit pixels per sample:";
  for (int n : lit) trace.append(" ").append(std::to_string(n));
  SCOPED_TRACE(trace);
  const int most = *std::max_element(lit.begin(), lit.end());
  const int least = *std::min_element(lit.begin(), lit.end());
  EXPECT_GT(most, 400) << "a burst fills a good part of the sky";
  EXPECT_LT(least, most / 4) << "and fades again";
  int windows = 0, seen = 0;
  for (size_t w = 0; w + 8 <= lit.size(); ++w, ++windows)
    seen += *std::max_element(lit.begin() + long(w), lit.begin() + long(w) + 8) > 60 ? 1 : 0;
  EXPECT_GE(seen * 4, windows * 3) << seen << " of " << windows << " two-second stretches show a firework";
}

}  // namespace
}  // namespace shelf::test
