// The UI hit test: every raycast target under a point, topmost first.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiHitTest.h"

namespace shelf {
namespace {

using test::UiScene;

// Keeps the order of uiRaycastAll, so comparing whole vectors checks the front-to-back order as
// well as the set of hits.
std::vector<std::string> namesAt(Scene& scene, Vec2 screen) {
  std::vector<std::string> out;
  for (GameObject* o : uiRaycastAll(scene, screen)) out.push_back(o->name());
  return out;
}

TEST(UiHitTest, FrontToBackAcrossHierarchyAndCanvases) {
  UiScene s;
  // A second canvas created first but sorted above the first.
  GameObject& overlay = s.scene.createObject("Overlay");
  // The sorting order puts banner ahead of everything on the fixture's canvas, even elements
  // created later.
  overlay.addComponent<Canvas>().sortingOrder = 5;
  auto& banner = s.scene.createObject("banner", &overlay).addComponent<RectTransform>();
  banner.place(Vec2(0), Vec2(500, 500), Vec2(100, 100));
  banner.gameObject().addComponent<Image>();

  s.image("background", Vec2(960, 540), Vec2(1920, 1080));
  GameObject& panel = s.element("panel", Vec2(500, 500), Vec2(400, 400));
  panel.addComponent<Image>();
  // Centred on the panel, so it also covers (500, 500).
  s.image("icon", Vec2(0, 0), Vec2(50, 50), &panel);
  s.image("top", Vec2(500, 500), Vec2(80, 80));
  s.scene.start();

  // Within a canvas later siblings come first and children come before their parent: top precedes
  // the panel's whole subtree, and icon precedes panel.
  EXPECT_EQ(namesAt(s.scene, Vec2(500, 500)),
            (std::vector<std::string>{"banner", "top", "icon", "panel", "background"}));
  // The panel spans 300 to 700 on both axes, so only the background reaches this point.
  EXPECT_EQ(namesAt(s.scene, Vec2(100, 100)), (std::vector<std::string>{"background"}));
}

// All the elements cover the same point, so a name missing from the result is due to its own flag
// or to an inactive parent.
TEST(UiHitTest, OnlyActiveRaycastTargetsAnswer) {
  UiScene s;
  s.image("base", Vec2(960, 540), Vec2(400, 400));
  s.image("hidden", Vec2(960, 540), Vec2(400, 400)).gameObject().setActive(false);
  s.image("decoration", Vec2(960, 540), Vec2(400, 400)).raycastTarget = false;
  s.image("disabled", Vec2(960, 540), Vec2(400, 400)).setEnabled(false);
  auto& caption = s.element("caption", Vec2(960, 540), Vec2(400, 400)).addComponent<Label>();
  caption.text = "Ready";
  GameObject& closed = s.element("closedPanel", Vec2(960, 540), Vec2(400, 400));
  s.image("insideClosed", Vec2(0, 0), Vec2(100, 100), &closed);
  closed.setActive(false);
  s.scene.start();

  // Labels are not targets unless asked to be.
  EXPECT_EQ(namesAt(s.scene, Vec2(960, 540)), (std::vector<std::string>{"base"}));
  // The flag is read at query time: no frame or layout runs before the next check. Caption was
  // created after base, so it comes first.
  caption.raycastTarget = true;
  EXPECT_EQ(namesAt(s.scene, Vec2(960, 540)), (std::vector<std::string>{"caption", "base"}));
}

TEST(UiHitTest, ScreenPointsFollowTheCanvasScaleAndTagsTravelWithHits) {
  UiScene s(Vec2(1280, 720));
  Button& gun = s.button("bulletButton", Vec2(1700, 200), Vec2(200, 200));
  gun.gameObject().setTag("Button");
  s.scene.start();
  // 1700 x 200 reference pixels is (1133.3, 133.3) on a 1280 x 720 screen.
  auto hits = uiRaycastAll(s.scene, Vec2(1133, 133));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0]->compareTag("Button"));
  // Unscaled reference coordinates miss: on this screen the button spans only x 1066.7 to 1200.
  EXPECT_TRUE(uiRaycastAll(s.scene, Vec2(1700, 200)).empty());
}

// Without a canvas the query gives an empty list rather than failing.
TEST(UiHitTest, SceneWithoutUiHitsNothing) {
  Scene scene;
  EXPECT_TRUE(uiRaycastAll(scene, Vec2(10, 10)).empty());
}

}  // namespace
}  // namespace shelf
