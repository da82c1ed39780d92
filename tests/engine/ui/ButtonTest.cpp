// Clicks: a press and a release on the same interactable button, nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"

namespace shelf {
namespace {

using test::UiScene;

// Centres of the two buttons and a point on neither: at 200 x 100, A covers x 300 to 500 and B x
// 1100 to 1300, both y 350 to 450.
constexpr Vec2 kA(400, 400), kB(1200, 400), kOff(960, 900);

// Each row scripts one pointer sequence and states how many clicks each button must report, so a
// click landing on the wrong button fails as well as a missing one.
TEST(ButtonClick, OnlyPressAndReleaseOnTheSameInteractableButtonClicks) {
  struct Case {
    const char* what;
    std::function<void(UiScene&, Button& a, Button& b)> act;
    int clicksA, clicksB;
  };
  const Case cases[] = {
      {"press and release on A", [](UiScene& s, Button&, Button&) { s.tap(kA); }, 1, 0},
      {"press on A, release on B",
       [](UiScene& s, Button&, Button&) {
         s.press(kA);
         s.move(kB);
         s.release(kB);
       },
       0, 0},
      {"press on B, release on A",
       [](UiScene& s, Button&, Button&) {
         // No move comes between: the release carries its own position, and that decides where it
         // lands.
         s.press(kB);
         s.release(kA);
       },
       0, 0},
      {"slide off A and back before releasing",
       [](UiScene& s, Button&, Button&) {
         // Leaving the button does not cancel the press; only the place of the release counts.
         s.press(kA);
         s.move(kOff);
         s.move(kA);
         s.release(kA);
       },
       1, 0},
      {"press and release in one frame",
       [](UiScene& s, Button&, Button&) {
         // Both events arrive before a single frame, so a quick tap must not be lost by looking
         // only at the pointer's final state.
         Input::instance().pointerDown(s.screen(kA));
         Input::instance().pointerUp(s.screen(kA));
         s.frame();
       },
       1, 0},
      {"A not interactable",
       [](UiScene& s, Button& a, Button&) {
         a.setInteractable(false);
         s.tap(kA);
       },
       0, 0},
      {"A made non-interactable while held",
       [](UiScene& s, Button& a, Button&) {
         // Being interactable at the press is not enough; the release needs it too.
         s.press(kA);
         a.setInteractable(false);
         s.release(kA);
       },
       0, 0},
      {"A hidden while held, shown again before the release",
       [](UiScene& s, Button& a, Button&) {
         s.press(kA);
         a.gameObject().setActive(false);
         // A frame passes while A is hidden, and the press is forgotten then: showing A again does
         // not revive it.
         s.frame();
         a.gameObject().setActive(true);
         s.release(kA);
       },
       0, 0},
      {"pressed empty space, released on A",
       [](UiScene& s, Button&, Button&) {
         s.press(kOff);
         s.release(kA);
       },
       0, 0},
  };
  for (const Case& c : cases) {
    // A fresh scene per row keeps a press or a disabled button from leaking into the next case.
    UiScene s;
    int clicksA = 0, clicksB = 0;
    Button& a = s.button("A", kA, Vec2(200, 100), &clicksA);
    Button& b = s.button("B", kB, Vec2(200, 100), &clicksB);
    s.frame();
    c.act(s, a, b);
    EXPECT_EQ(clicksA, c.clicksA) << c.what;
    EXPECT_EQ(clicksB, c.clicksB) << c.what;
  }
}

TEST(ButtonClick, HitsOnChildrenReachTheButtonButBlockersOnTopDoNot) {
  UiScene s;
  int clicks = 0;
  Button& b = s.button("bulletButton", kA, Vec2(300, 300), &clicks);
  // With a parent given, the position is relative to the parent's centre, so the icon sits exactly
  // at kA.
  s.image("icon", Vec2(0, 0), Vec2(100, 100), &b.gameObject());
  s.frame();
  s.tap(kA);  // lands on the icon, the topmost element
  EXPECT_EQ(clicks, 1);

  // Created after the button, so it lies in front, and it covers the whole canvas. It has no
  // Button, yet it takes the hit instead of letting it through.
  Image& blocker = s.image("untouchableScreen", Vec2(960, 540), Vec2(1920, 1080));
  s.tap(kA);
  EXPECT_EQ(clicks, 1);
  blocker.gameObject().setActive(false);
  s.tap(kA);
  EXPECT_EQ(clicks, 2);
}

TEST(ButtonClick, HandlersRunInOrderAndMayChangeTheScene) {
  UiScene s;
  std::vector<int> order;
  Button& b = s.button("b", kA, Vec2(200, 100));
  b.onClick.addListener([&] { order.push_back(1); });
  // This listener hides its own button in the middle of the click, so dispatch has to survive the
  // button going inactive.
  b.onClick.addListener([&] {
    order.push_back(2);
    b.gameObject().setActive(false);  // closing the panel the button sits on
  });
  s.frame();
  s.tap(kA);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST(ButtonTint, NormalPressedAndDisabledTintsLeaveTheAuthoredColour) {
  UiScene s;
  Button& b = s.button("b", kA, Vec2(200, 100));
  auto* img = b.gameObject().getComponent<Image>();
  img->color = Color(1, 0.5f, 0, 1);
  b.colors.normalColor = Color(1, 1, 1, 1);
  b.colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  b.colors.disabledColor = Color(1, 1, 1, 0.25f);
  s.frame();
  // The test never sets targetGraphic; the button fills it in by the end of the first frame.
  EXPECT_EQ(b.targetGraphic, img);  // found on its own object
  EXPECT_EQ(img->tint(), b.colors.normalColor);
  s.press(kA);
  EXPECT_TRUE(b.isPressed());
  EXPECT_EQ(img->tint(), b.colors.pressedColor);
  // The drawn colour is color times tint, per channel: 1 * 0.5, 0.5 * 0.5, 0 * 0.5, and alpha 1 *
  // 1.
  EXPECT_EQ(img->drawColor(), Color(0.5f, 0.25f, 0, 1));
  s.release(kA);
  EXPECT_EQ(img->tint(), b.colors.normalColor);
  b.setInteractable(false);
  // No frame runs after setInteractable, so the tint has to change at once.
  EXPECT_EQ(img->tint(), b.colors.disabledColor);
  EXPECT_EQ(img->color, Color(1, 0.5f, 0, 1));
}

// Two calls, one count: click() does nothing once the button is not interactable.
TEST(ButtonClick, ClickFromCodeHonoursTheInteractableState) {
  UiScene s;
  int clicks = 0;
  Button& b = s.button("b", kA, Vec2(200, 100), &clicks);
  s.frame();
  b.click();
  b.setInteractable(false);
  b.click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace shelf
