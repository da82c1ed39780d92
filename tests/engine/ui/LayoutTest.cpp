// Canvas scaling and anchored rectangles: where an element ends up on the canvas.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace shelf {
namespace {

using test::UiScene;

TEST(CanvasScale, WholeReferenceAreaFitsEveryScreen) {
  struct Case {
    Vec2 screen;
    float scale;
    Vec2 canvasSize;
  };
  const Case cases[] = {
      {{1920, 1080}, 1.0f, {1920, 1080}},
      {{1280, 720}, 2.0f / 3.0f, {1920, 1080}},
      {{2400, 1080}, 1.0f, {2400, 1080}},         // wider phone: the canvas grows sideways
      {{1080, 1920}, 0.5625f, {1920, 3413.33f}},  // portrait: it grows upwards
  };
  for (const Case& c : cases) {
    UiScene s(c.screen);
    // Read without starting the scene or laying it out: the fixture has only set the screen size
    // and added the canvas.
    auto* canvas = s.canvas->getComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.01f);
  }
}

// Size is the anchor span of the parent plus sizeDelta, and position offsets the pivot from its
// anchor point. In the top-right row the pivot lands at (1160 - 5, 640 - 5) = (1155, 635); being
// the 20 x 20 rectangle's own top-right corner, it puts the centre 10 lower on each axis, at
// (1145, 625).
TEST(RectTransformLayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 center, size;  // expected, canvas reference pixels
  };
  // Parent: 400 x 200 centred on the 1920 x 1080 canvas, so its corners are (760, 440) and
  // (1160, 640).
  const Case cases[] = {
      {"centre anchor", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {50, 30}, {970, 560}, {50, 30}},
      {"top-right corner, pivot in its corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20}, {1145, 625}, {20, 20}},
      {"left half, stretched", {0, 0}, {.5f, 1}, {0, .5f}, {0, 0}, {0, 0}, {860, 540}, {200, 200}},
      {"stretched with a negative size delta",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-10, -10},
       {-40, -20},
       {950, 530},
       {360, 180}},
  };
  for (const Case& c : cases) {
    UiScene s;
    GameObject& parent = s.element("parent", Vec2(960, 540), Vec2(400, 200));
    GameObject& child = s.scene.createObject("child", &parent);
    auto& rt = child.addComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    // The fields above are plain inputs; the centre and size are read only after a layout pass.
    s.layout();
    EXPECT_NEAR(rt.canvasCenter().x, c.center.x, 1e-3f) << c.what;
    EXPECT_NEAR(rt.canvasCenter().y, c.center.y, 1e-3f) << c.what;
    EXPECT_NEAR(rt.size().x, c.size.x, 1e-3f) << c.what;
    EXPECT_NEAR(rt.size().y, c.size.y, 1e-3f) << c.what;
  }
}

TEST(RectTransformLayout, StretchMarginsAreLeftBottomRightTop) {
  UiScene s;
  auto& rt = s.scene.createObject("panel", s.canvas).addComponent<RectTransform>();
  // Left 10 and right 30 leave 1880 of the width, bottom 20 and top 40 leave 1020 of the height.
  // The points below lie one unit either side of the edges at x = 10, y = 20 and y = 1040, which
  // would expose swapped margins.
  rt.stretch(10, 20, 30, 40);
  s.layout();
  EXPECT_FLOAT_EQ(rt.size().x, 1920 - 40);
  EXPECT_FLOAT_EQ(rt.size().y, 1080 - 60);
  EXPECT_TRUE(rt.containsCanvasPoint(Vec2(11, 21)));
  EXPECT_FALSE(rt.containsCanvasPoint(Vec2(9, 500)));
  EXPECT_FALSE(rt.containsCanvasPoint(Vec2(500, 1080 - 39)));
}

TEST(RectTransformLayout, ParentRotationAndScaleCarryToChildren) {
  UiScene s;
  GameObject& parent = s.element("parent", Vec2(960, 540), Vec2(400, 100));
  GameObject& child = s.element("child", Vec2(100, 0), Vec2(20, 20), &parent);
  auto& rt = *child.getComponent<RectTransform>();

  // A quarter turn carries the child's offset (100, 0) to (0, 100), so its centre moves from
  // (1060, 540) to (960, 640).
  parent.transform().setLocalEulerAngles(Vec3(0, 0, 90));
  s.layout();
  EXPECT_NEAR(rt.canvasCenter().x, 960, 1e-3f);
  EXPECT_NEAR(rt.canvasCenter().y, 640, 1e-3f);
  // The parent now stands upright: 100 wide, 400 tall.
  auto& prt = *parent.getComponent<RectTransform>();
  // Upright, the parent reaches y 740 but only x 1010, so the second point, inside before the
  // turn, is now outside.
  EXPECT_TRUE(prt.containsCanvasPoint(Vec2(960, 730)));
  EXPECT_FALSE(prt.containsCanvasPoint(Vec2(1150, 540)));

  // The rotation is cleared so that the scale is tested alone: the offset of 100 becomes 200,
  // giving x = 1160.
  parent.transform().setLocalEulerAngles(Vec3(0));
  parent.transform().setLocalScale(Vec3(2, 2, 1));
  s.layout();
  EXPECT_NEAR(rt.canvasCenter().x, 1160, 1e-3f);
  EXPECT_TRUE(rt.containsCanvasPoint(Vec2(1160 + 19, 540)));  // 20 wide, doubled
  EXPECT_FALSE(rt.containsCanvasPoint(Vec2(1160 + 21, 540)));
}

}  // namespace
}  // namespace shelf
