// Animators: parameters pick states, states play authored tweens in the late phase.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Animator.h"

namespace shelf {
namespace {

using test::UiScene;

// The curtain: Idle holds, "IsCloseCloth" true plays Close (y 0 -> 100 in 1 s), false plays
// Open (100 -> 0).
struct Curtain {
  // Both pointers refer into the Scene given to makeCurtain, so a Curtain must not be used after
  // that scene is gone.
  GameObject* cloth;
  Animator* animator;
};
// Idle is added first and is where the tests find the animator before any parameter is set. No
// transition leads back to it, so once closed the curtain only alternates between Close and Open.
Curtain makeCurtain(Scene& scene) {
  GameObject& cloth = scene.createObject("clothObject");
  auto& a = cloth.addComponent<Animator>();
  const int idle = a.addState("Idle");
  // The null target means the animator's own object: the tests read the movement from the cloth's
  // transform.
  const int close = a.addState(
      "Close", AnimClip().tween(nullptr, AnimProperty::Position, Vec4(0), Vec4(0, 100, 0, 0), 1.0f, Ease::Linear));
  const int open = a.addState(
      "Open", AnimClip().tween(nullptr, AnimProperty::Position, Vec4(0, 100, 0, 0), Vec4(0), 1.0f, Ease::Linear));
  a.addBoolTransition(idle, close, "IsCloseCloth", true);
  a.addBoolTransition(open, close, "IsCloseCloth", true);
  a.addBoolTransition(close, open, "IsCloseCloth", false);
  return {&cloth, &a};
}

// Steps whole 60 Hz frames. Rounding, not truncating, keeps a product just below a whole number
// from losing a frame.
void run(Scene& scene, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds * 60.0f));
  for (int i = 0; i < frames; ++i) scene.frame(1.0f / 60.0f);
}

TEST(Animator, BoolParameterDrivesTheTween) {
  Scene scene;
  Curtain c = makeCurtain(scene);
  run(scene, 0.5f);
  EXPECT_EQ(c.animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(c.cloth->transform().localPosition().y, 0.0f);

  c.animator->setBool("IsCloseCloth", true);
  // 30 frames of a 1 s clip give 30/60 * 100 = 50. The frame that takes the transition must
  // already advance the clip, or y would be about 48.3.
  run(scene, 0.5f);
  EXPECT_EQ(c.animator->currentStateName(), "Close");
  EXPECT_NEAR(c.cloth->transform().localPosition().y, 50.0f, 0.01f);
  run(scene, 1.0f);
  EXPECT_NEAR(c.cloth->transform().localPosition().y, 100.0f, 1e-4f);  // held at the end

  c.animator->setBool("IsCloseCloth", false);
  // Open starts from its own first key, 100, and 15 frames take off a quarter: 75.
  run(scene, 0.25f);
  EXPECT_EQ(c.animator->currentStateName(), "Open");
  EXPECT_NEAR(c.cloth->transform().localPosition().y, 75.0f, 0.01f);
}

// A component that writes the parameter and the position in its update.
class Poker : public Component {
 public:
  Animator* animator = nullptr;
  void update(float) override {
    animator->setBool("IsCloseCloth", true);
    // This value would remain if the clip were applied before the updates.
    transform().setLocalPosition(Vec3(0, -999, 0));
  }
};

TEST(Animator, RunsAfterUpdatesInTheSameFrame) {
  Scene scene;
  Curtain c = makeCurtain(scene);
  c.cloth->addComponent<Poker>().animator = c.animator;
  scene.frame(1.0f / 60.0f);
  // The parameter set during update was taken this frame, and the clip wrote last.
  EXPECT_EQ(c.animator->currentStateName(), "Close");
  // One frame into Close: 100/60 is about 1.67, so the switch and the first step of the clip share
  // a frame.
  EXPECT_NEAR(c.cloth->transform().localPosition().y, 100.0f / 60.0f, 1e-3f);
}

TEST(Animator, FloatParameterScalesSpeedAndPicksStates) {
  Scene scene;
  GameObject& panel = scene.createObject("getItemPanel");
  auto& a = panel.addComponent<Animator>();
  // The named parameter multiplies the playing speed, so 0 freezes the clip and 2 doubles it.
  a.addState("Show", AnimClip().tween(nullptr, AnimProperty::Scale, Vec4(0), Vec4(1, 1, 1, 0), 1.0f, Ease::Linear),
             1.0f, "Speed");
  // Both keys are 3, so the scale is 3 at whatever time the clip is sampled.
  const int big =
      a.addState("Big", AnimClip().tween(nullptr, AnimProperty::Scale, Vec4(3, 3, 3, 0), Vec4(3, 3, 3, 0), 0.1f));
  AnimTransition t;
  // From -1 ties the transition to no single state; here it is taken out of Show.
  t.from = -1;
  t.to = big;
  t.conditions.push_back({"Size", AnimCondition::Mode::Greater, 2.0f});
  a.addTransition(t);

  a.setFloat("Speed", 0.0f);
  run(scene, 0.5f);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.0f);
  a.setFloat("Speed", 2.0f);
  // 0.25 s at speed 2 is 0.5 s of clip, hence scale 0.5. The half second at speed 0 added nothing.
  run(scene, 0.25f);
  EXPECT_NEAR(panel.transform().localScale().x, 0.5f, 1e-3f);
  a.setFloat("Size", 2.0f);  // not greater than 2
  run(scene, 0.1f);
  EXPECT_EQ(a.currentStateName(), "Show");
  a.setFloat("Size", 2.5f);
  run(scene, 0.1f);
  EXPECT_EQ(a.currentStateName(), "Big");
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 3.0f);
}

TEST(Animator, ColourRotationAndActiveTracksAndExitTime) {
  UiScene s;
  auto& label = s.element("getItemText", Vec2(960, 540), Vec2(400, 100)).addComponent<Label>();
  GameObject& sparkle = s.element("sparkle", Vec2(0), Vec2(10, 10), &label.gameObject());
  auto& a = label.gameObject().addComponent<Animator>();
  AnimClip clip;
  // The fourth component of a Color key is alpha, and Rotation keys are Euler angles in degrees.
  // Only the Active track names another object, the child; its Step key holds 1 until 0.5 s and
  // then drops to 0.
  clip.tween(nullptr, AnimProperty::Color, Vec4(1, 1, 1, 0), Vec4(1, 1, 1, 1), 1.0f, Ease::Linear)
      .tween(nullptr, AnimProperty::Rotation, Vec4(0), Vec4(0, 0, 90, 0), 1.0f, Ease::Linear)
      .track(&sparkle, AnimProperty::Active, {{0.0f, Vec4(1)}, {0.5f, Vec4(0), Ease::Step}});
  const int fade = a.addState("FadeIn", clip);
  const int done = a.addState("Done");
  AnimTransition t;
  t.from = fade;
  t.to = done;
  // With no conditions, the exit time alone releases this transition. The clip lasts 1 s, so the
  // state is still FadeIn at 0.75 s and Done by 1.1 s.
  t.hasExitTime = true;
  t.exitTime = 1.0f;
  a.addTransition(t);

  run(s.scene, 0.25f);
  EXPECT_NEAR(label.color.a, 0.25f, 1e-3f);
  EXPECT_NEAR(label.gameObject().transform().localEulerAngles().z, 22.5f, 1e-2f);
  EXPECT_TRUE(sparkle.activeSelf());
  run(s.scene, 0.5f);
  EXPECT_FALSE(sparkle.activeSelf());
  EXPECT_EQ(a.currentStateName(), "FadeIn");
  run(s.scene, 0.35f);
  EXPECT_EQ(a.currentStateName(), "Done");
  EXPECT_FLOAT_EQ(label.color.a, 1.0f);  // a state without a clip leaves things as they are
}

TEST(Animator, ReactivatedObjectStartsFromTheDefaultState) {
  Scene scene;
  Curtain c = makeCurtain(scene);
  c.animator->setBool("IsCloseCloth", true);
  run(scene, 0.5f);
  c.cloth->setActive(false);
  // Parameters can be written while the object is inactive, but no transition is taken until it is
  // active again.
  c.animator->setBool("IsCloseCloth", false);
  run(scene, 0.5f);
  EXPECT_EQ(c.animator->currentStateName(), "Close");  // frozen while inactive
  c.cloth->setActive(true);
  // No frame has run since setActive, so the reset to Idle happens on activation itself. Were the
  // parameter still true, the next frame would start Close again.
  EXPECT_EQ(c.animator->currentStateName(), "Idle");
  EXPECT_FALSE(c.animator->getBool("IsCloseCloth"));  // parameters are kept
}

}  // namespace
}  // namespace shelf
