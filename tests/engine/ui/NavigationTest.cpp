// Moving through the UI with keys: what the focus may reach (what a pointer could press), the
// order it steps in, what Accept and Back press, and how a slider takes the arrows.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Slider.h"

namespace shelf::test {
namespace {

struct Nav : UiScene {
  void key(NavKey k) {
    Input::instance().navDown(k);
    frame();
    Input::instance().navUp(k);
    frame();
  }
  std::string focused() {
    UiSystem& ui = scene.system<UiSystem>();
    return ui.focusShown() ? ui.focused()->gameObject().name() : "(none)";
  }
};

TEST(Navigation, TheFocusStaysOnTheTopPanelStepsInReadingOrderAndBackPressesItsCancel) {
  Input::instance().reset();
  Nav ui;
  int hudClicks = 0, okClicks = 0, closeClicks = 0;
  ui.button("hudButton", Vec2(200, 900), Vec2(200, 100), &hudClicks);
  Button& off = ui.button("disabledButton", Vec2(600, 900), Vec2(200, 100));
  off.setInteractable(false);
  ui.layout();
  ui.frame();
  ui.key(NavKey::Down);  // the first key shows the focus, on the first button
  EXPECT_EQ(ui.focused(), "hudButton");
  ui.key(NavKey::Right);
  EXPECT_EQ(ui.focused(), "hudButton") << "a button that cannot be pressed is not reached";
  ui.key(NavKey::Back);
  EXPECT_EQ(hudClicks, 0) << "no cancel button: Back presses nothing";

  // A panel: a dimmer over the whole canvas swallows the pointer, so the HUD is out of reach.
  GameObject& dim = ui.image("panel", Vec2(960, 540), Vec2(1920, 1080)).gameObject();
  auto panelButton = [&](const char* name, Vec2 at, int* clicks) -> Button& {
    GameObject& o = ui.element(name, at, Vec2(200, 100), &dim);
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    b.onClick.addListener([clicks] { ++*clicks; });
    return b;
  };
  int otherClicks = 0;
  panelButton("okButton", Vec2(-150, -100), &okClicks);
  panelButton("otherButton", Vec2(150, 100), &otherClicks);  // above and right: first in reading order
  panelButton("closeButton", Vec2(150, -100), &closeClicks).cancel = true;
  ui.frame();
  EXPECT_EQ(ui.focused(), "otherButton") << "the focus follows into the panel";
  ui.key(NavKey::Next);
  EXPECT_EQ(ui.focused(), "okButton");
  ui.key(NavKey::Next);
  EXPECT_EQ(ui.focused(), "closeButton");
  ui.key(NavKey::Next);
  EXPECT_EQ(ui.focused(), "otherButton") << "Tab wraps round";
  ui.key(NavKey::Previous);
  EXPECT_EQ(ui.focused(), "closeButton");
  ui.key(NavKey::Left);
  EXPECT_EQ(ui.focused(), "okButton");
  ui.key(NavKey::Accept);
  EXPECT_EQ(okClicks, 1);
  ui.key(NavKey::Back);
  EXPECT_EQ(closeClicks, 1);
  EXPECT_EQ(hudClicks + otherClicks, 0);
  dim.setActive(false);
  ui.frame();
  EXPECT_EQ(ui.focused(), "hudButton") << "back on the HUD when the panel closes";
  // While navigation is off (the aiming view) keys press nothing and the ring is hidden.
  ui.scene.system<UiSystem>().setKeyNavigation(false);
  ui.key(NavKey::Accept);
  EXPECT_EQ(hudClicks, 0);
  EXPECT_FALSE(ui.scene.system<UiSystem>().focusShown());
}

TEST(Navigation, ASliderTakesTheSideArrowsInTenthsAndTheOthersMoveOn) {
  Input::instance().reset();
  Nav ui;
  GameObject& o = ui.element("slider", Vec2(960, 600), Vec2(400, 40));
  o.addComponent<Image>();
  Slider& s = o.addComponent<Slider>();
  s.setRange(0.0f, 2.0f);
  s.setValue(1.0f);
  ui.button("below", Vec2(960, 400), Vec2(200, 100));
  ui.layout();
  ui.frame();
  ui.key(NavKey::Up);
  ASSERT_EQ(ui.focused(), "slider");
  ui.key(NavKey::Right);
  EXPECT_NEAR(s.value(), 1.2f, 1e-5f);
  for (int i = 0; i < 8; ++i) ui.key(NavKey::Left);
  EXPECT_NEAR(s.value(), 0.0f, 1e-5f) << "held at its end";
  ui.key(NavKey::Down);
  EXPECT_EQ(ui.focused(), "below");
}

}  // namespace
}  // namespace shelf::test
