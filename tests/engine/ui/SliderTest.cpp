// Sliders: value rules, notifications only on real changes, dragging.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Slider.h"

namespace shelf {
namespace {

using test::UiScene;

struct SliderRig {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  std::vector<float> notified;
};

// A slider 400 wide centred at (960, 540) whose fill area spans its width.
SliderRig makeSlider(UiScene& s) {
  SliderRig r;
  GameObject& o = s.element("seSlider", Vec2(960, 540), Vec2(400, 40));
  o.addComponent<Image>();
  r.slider = &o.addComponent<Slider>();
  GameObject& area = s.scene.createObject("Fill Area", &o);
  area.addComponent<RectTransform>().stretch();
  GameObject& fill = s.scene.createObject("Fill", &area);
  r.fill = &fill.addComponent<RectTransform>();
  r.fill->sizeDelta = Vec2(0);
  fill.addComponent<Image>();
  r.slider->fillRect = r.fill;
  return r;
}

TEST(Slider, NotifiesOnlyWhenTheValueChanges) {
  UiScene s;
  SliderRig r = makeSlider(s);
  r.slider->onValueChanged.addListener([&](float v) { r.notified.push_back(v); });
  struct Step {
    enum { Set, Quiet, Range, Whole } op;
    float a, b;
  };
  const Step steps[] = {
      {Step::Set, 0.5f, 0},        // -> 0.5
      {Step::Set, 0.5f, 0},        // same value: nothing
      {Step::Set, 2.0f, 0},        // clamped -> 1
      {Step::Set, 3.0f, 0},        // clamped to the same 1: nothing
      {Step::Quiet, 0.2f, 0},      // silently 0.2
      {Step::Set, 0.2f, 0},        // nothing
      {Step::Range, 0.0f, 0.1f},   // value re-clamped -> 0.1
      {Step::Range, 0.0f, 10.0f},  // still 0.1: nothing
      {Step::Whole, 1, 0},         // rounded -> 0
      {Step::Set, 3.4f, 0},        // -> 3
      {Step::Set, 3.2f, 0},        // rounds to 3: nothing
  };
  for (const Step& st : steps) {
    switch (st.op) {
      case Step::Set: r.slider->setValue(st.a); break;
      case Step::Quiet: r.slider->setValueWithoutNotify(st.a); break;
      case Step::Range: r.slider->setRange(st.a, st.b); break;
      case Step::Whole: r.slider->setWholeNumbers(st.a != 0); break;
    }
  }
  EXPECT_EQ(r.notified, (std::vector<float>{0.5f, 1.0f, 0.1f, 0.0f, 3.0f}));
}

TEST(Slider, PressJumpsToThePointerAndDraggingFollowsIt) {
  UiScene s;
  SliderRig r = makeSlider(s);
  r.slider->onValueChanged.addListener([&](float v) { r.notified.push_back(v); });
  s.frame();
  s.press(Vec2(760 + 100, 540));  // a quarter along
  EXPECT_NEAR(r.slider->value(), 0.25f, 1e-4f);
  s.move(Vec2(760 + 300, 900));  // vertical distance does not matter while held
  EXPECT_NEAR(r.slider->value(), 0.75f, 1e-4f);
  s.move(Vec2(760 + 300, 900));  // no change, no notification
  s.move(Vec2(2000, 540));       // past the end
  EXPECT_FLOAT_EQ(r.slider->value(), 1.0f);
  s.release(Vec2(2000, 540));
  s.move(Vec2(760, 540));  // released: moving the pointer changes nothing
  EXPECT_FLOAT_EQ(r.slider->value(), 1.0f);
  ASSERT_EQ(r.notified.size(), 3u);
  EXPECT_NEAR(r.notified[1], 0.75f, 1e-4f);
  // The fill covers the track up to the value.
  EXPECT_FLOAT_EQ(r.fill->anchorMax.x, 1.0f);
  EXPECT_NEAR(r.fill->size().x, 400.0f, 1e-3f);
}

TEST(Slider, NonInteractableSliderIgnoresThePointer) {
  UiScene s;
  SliderRig r = makeSlider(s);
  r.slider->setValue(0.5f);
  r.slider->setInteractable(false);
  s.frame();
  s.press(Vec2(760, 540));
  s.move(Vec2(1160, 540));
  s.release(Vec2(1160, 540));
  EXPECT_FLOAT_EQ(r.slider->value(), 0.5f);
}

}  // namespace
}  // namespace shelf
