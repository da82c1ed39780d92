// The small UI widgets: ButtonEx dimming, TextFlicker's pulse, AspectKeeper's viewport.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/ViewportRatioKeeper.h"
#include "game/menus/ButtonEx.h"
#include "game/menus/TextFlicker.h"

namespace shelf {
namespace {

// Checks three widgets in small scenes built by hand, without the booth. The button tests call the
// setter and compare colours straight away, while the flicker and viewport tests step the scene
// with chosen frame lengths and read the label or camera afterwards. Colours are mostly compared
// through this helper, channel by channel within a small tolerance. The viewport tests change the
// global screen size and put it back at the end.
void expectColor(const Color& actual, const Color& expected, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " channel " << i;
}

// A ButtonEx with its image on a child and its label on a grandchild, as authored buttons are.
struct GunButton {
  // Holds the objects that the three pointers below refer to, so those pointers are good only as
  // long as this GunButton lives.
  Scene scene;
  ButtonEx* button = nullptr;
  Image* image = nullptr;
  Label* label = nullptr;

  explicit GunButton(Color imageColor = Color(1, 1, 1, 1)) {
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = scene.createObject("bulletButton", &canvas);
    o.addComponent<RectTransform>();
    button = &o.addComponent<ButtonEx>();
    // Differs from both the image's and the label's colour, so a restored tint cannot be mistaken
    // for a colour that was never changed.
    button->colors.normalColor = Color(0.9f, 0.8f, 0.1f, 1.0f);
    GameObject& icon = scene.createObject("icon", &o);
    icon.addComponent<RectTransform>();
    image = &icon.addComponent<Image>();
    image->color = imageColor;
    GameObject& row = scene.createObject("row", &o);
    GameObject& text = scene.createObject("Text", &row);
    text.addComponent<RectTransform>();
    label = &text.addComponent<Label>();
    label->color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // The icon and the text were added after the ButtonEx, so its search for them has to run later
    // than addComponent. Starting the scene here lets that happen before a test looks at the
    // button.
    scene.start();
  }
};

TEST(ButtonEx, FindsItsLabelAndImageAtCreationInsteadOfTheButtonsOwnStep) {
  GunButton g;
  EXPECT_EQ(g.button->text, g.label);
  EXPECT_EQ(g.button->image, g.image);
  // The plain button's creation step (picking a target graphic to tint) did not run.
  EXPECT_EQ(g.button->targetGraphic, nullptr);
  EXPECT_FLOAT_EQ(g.button->alpha_on_invalid, 0.7f);
}

TEST(ButtonEx, DimsToTheImagesColourAndBackToTheNormalTint) {
  struct Case {
    const char* what;
    Color image;
  };
  // The second image's alpha of 0.9 shows that dimming replaces alpha: the result is 0.7, not 0.9
  // × 0.7 = 0.63.
  const Case cases[] = {{"white image", Color(1, 1, 1, 1)}, {"coloured image", Color(0.2f, 0.6f, 0.4f, 0.9f)}};
  for (const Case& c : cases) {
    // A new button for each case, because enabling it again leaves the image in the normal tint
    // and not in its starting colour.
    GunButton g(c.image);
    g.button->setInteractable(false);
    EXPECT_FALSE(g.button->interactable());
    const Color dimmed(c.image.r, c.image.g, c.image.b, 0.7f);
    // The label takes the image's red, green and blue, not its own.
    expectColor(g.label->color, dimmed, c.what);
    expectColor(g.image->color, dimmed, c.what);

    g.button->setInteractable(true);
    EXPECT_TRUE(g.button->interactable());
    expectColor(g.label->color, g.button->colors.normalColor, c.what);
    expectColor(g.image->color, g.button->colors.normalColor, c.what);
  }
}

TEST(ButtonEx, AuthoredAlphaWins) {
  GunButton g;
  // Changed after the scene has started, so the setter must read the field when it is called and
  // not keep an earlier copy.
  g.button->alpha_on_invalid = 0.25f;
  g.button->setInteractable(false);
  EXPECT_FLOAT_EQ(g.label->color.a, 0.25f);
  EXPECT_FLOAT_EQ(g.image->color.a, 0.25f);
}

// The type through which the button is held picks the setter: through Button& the stored state
// changes but the colours do not. Code that wants the dimming has to call setInteractable on the
// ButtonEx itself.
TEST(ButtonEx, HeldAsAPlainButtonOnlyTheStateChanges) {
  GunButton g;
  const Color label = g.label->color, image = g.image->color;
  Button& plain = *g.button;  // how the panels hold it
  plain.setInteractable(false);
  EXPECT_FALSE(plain.interactable());
  EXPECT_FALSE(g.button->interactable());  // reading goes to the same stored state
  expectColor(g.label->color, label, "label untouched");
  expectColor(g.image->color, image, "image untouched");

  // A binding that calls the widget's own setter recolours.
  std::function<void(bool)> binding = [&g](bool v) { g.button->setInteractable(v); };
  binding(false);
  EXPECT_FLOAT_EQ(g.image->color.a, 0.7f);
}

TEST(TextFlicker, DefaultsPulseBetweenOpaqueAndQuarterWhite) {
  Scene scene;
  GameObject& o = scene.createObject("flicker");
  auto& label = o.addComponent<Label>();
  auto& flicker = o.addComponent<TextFlicker>();
  struct Step {
    float dt;  // frame length; the label is read at the time reached
    double time;
    float alpha;
  };
  // About 0.251. Each leg of the pulse lasts one second by default, so at 0.5 s the alpha is
  // halfway, (1 + 0.251) / 2, or about 0.625.
  const float end = 64.0f / 255.0f;
  const Step steps[] = {
      {0.0f, 0.0, 1.0f}, {0.5f, 0.5, (1.0f + end) / 2}, {0.5f, 1.0, end}, {1.0f, 2.0, 1.0f}, {1.0f, 3.0, end},
      {1.0f, 4.0, 1.0f},
  };
  for (const Step& s : steps) {
    scene.frame(s.dt);
    // The expected alphas hold only at these exact times, so a wrong clock ends the test here and
    // is not reported as a wrong colour.
    ASSERT_DOUBLE_EQ(scene.time(), s.time);
    EXPECT_NEAR(label.color.a, s.alpha, 1e-5f) << "at " << s.time << " s";
    EXPECT_FLOAT_EQ(label.color.r, 1.0f);
  }
  EXPECT_EQ(flicker.tmp, &label);  // found on its own object
}

TEST(TextFlicker, AuthoredColoursAndDurationEveryChannel) {
  Scene scene;
  auto& label = scene.createObject("caption").addComponent<Label>();
  GameObject& other = scene.createObject("flicker");
  auto& flicker = other.addComponent<TextFlicker>();
  // Points at a label on another object; a label set beforehand must not be replaced by a search
  // on the flicker's own object.
  flicker.tmp = &label;
  flicker.duration = 2.0f;
  flicker.startColor = Color32(255, 0, 0, 255);
  flicker.endColor = Color32(0, 0, 255, 0);
  scene.frame(0.5f);  // x = 0.25: a quarter of the way
  // A quarter of the way, red has gone from 1 to 0.75, blue from 0 to 0.25 and alpha from 1 to
  // 0.75.
  expectColor(label.color, Color(0.75f, 0, 0.25f, 0.75f), "t = 0.25");
  scene.frame(3.0f);  // 3.5 s: x = 1.75, on the way back, t = 0.25 again
  expectColor(label.color, Color(0.75f, 0, 0.25f, 0.75f), "t = 0.25 falling");
}

TEST(AspectKeeper, BarsAtTheSidesOrTopAndBottom) {
  struct Case {
    const char* what;
    int w, h;
    Vec4 viewport;  // x, y, width, height
  };
  // The wide phone is 2.222 across against 1.778 for 16:9, so the view takes 0.8 of the width and
  // leaves (1 - 0.8) / 2 = 0.1 on each side. In portrait, 0.5625 / 1.778 gives a height of 0.3164,
  // centred on 0.5.
  const Case cases[] = {
      {"wide phone 2400 x 1080", 2400, 1080, {0.1f, 0.0f, 0.8f, 1.0f}},
      {"portrait 1080 x 1920", 1080, 1920, {0.0f, 0.5f - 0.31640625f / 2, 1.0f, 0.31640625f}},
      {"exact 16:9", 1920, 1080, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    Screen::setSize(c.w, c.h);
    Scene scene;
    GameObject& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<Camera>();
    auto& keeper = scene.createObject("aspectKeeper").addComponent<AspectKeeper>();
    keeper.targetCamera = &camera;
    keeper.aspectVec = Vec2(16, 9);
    scene.frame(1.0f / 60.0f);
    const ViewportRect r = camera.rect();
    EXPECT_NEAR(r.x, c.viewport.x, 1e-5f) << c.what;
    EXPECT_NEAR(r.y, c.viewport.y, 1e-5f) << c.what;
    EXPECT_NEAR(r.width, c.viewport.z, 1e-5f) << c.what;
    EXPECT_NEAR(r.height, c.viewport.w, 1e-5f) << c.what;
  }
  // The screen size outlives the scene, so without this later tests would run at the last case's
  // size. The checks above are EXPECTs, so a failure among them still reaches this line.
  Screen::resetToVirtual();
}

TEST(AspectKeeper, FollowsAResizeOnTheNextFrame) {
  Screen::setSize(1920, 1080);
  Scene scene;
  auto& camera = scene.createObject("Main Camera").addComponent<Camera>();
  auto& keeper = scene.createObject("aspectKeeper").addComponent<AspectKeeper>();
  keeper.targetCamera = &camera;
  scene.frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(camera.rect().width, 1.0f);
  // Nothing is called on the keeper after the resize; the next frame alone must narrow the view,
  // so working it out once at the start would not be enough.
  Screen::setSize(2400, 1080);
  scene.frame(1.0f / 60.0f);
  EXPECT_NEAR(camera.rect().width, 0.8f, 1e-5f);
  Screen::resetToVirtual();
}

}  // namespace
}  // namespace shelf
