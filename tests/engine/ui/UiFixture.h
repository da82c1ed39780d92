#pragma once
// A headless scene with one canvas and helpers to place UI elements and tap them.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace shelf::test {

struct UiScene {
  Scene scene;
  GameObject* canvas = nullptr;
  static constexpr float kDt = 1.0f / 60.0f;

  explicit UiScene(Vec2 screen = Vec2(1920, 1080)) {
    Screen::setSize(int(screen.x), int(screen.y));
    canvas = &scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  ~UiScene() { Screen::resetToVirtual(); }

  /// An element with a RectTransform at a fixed size around `center` (reference pixels,
  /// anchored at the canvas's bottom left).
  GameObject& element(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent ? parent : canvas);
    auto& rt = o.addComponent<RectTransform>();
    if (parent) rt.place(Vec2(0.5f), center, size);
    else rt.place(Vec2(0.0f), center, size);
    return o;
  }
  Image& image(const std::string& name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
    return element(name, center, size, parent).addComponent<Image>();
  }
  Button& button(const std::string& name, Vec2 center, Vec2 size, int* clicks = nullptr) {
    GameObject& o = element(name, center, size);
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    if (clicks) b.onClick.addListener([clicks] { ++*clicks; });
    return b;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) scene.frame(kDt);
  }
  /// Screen pixels of a canvas point (reference pixels).
  Vec2 screen(Vec2 ref) const { return ref * Canvas::scaleFor(Screen::size()); }
  void press(Vec2 ref) {
    Input::instance().pointerDown(screen(ref));
    frame();
  }
  void move(Vec2 ref) {
    Input::instance().pointerMove(screen(ref));
    frame();
  }
  void release(Vec2 ref) {
    Input::instance().pointerUp(screen(ref));
    frame();
  }
  void tap(Vec2 ref) {
    press(ref);
    release(ref);
  }
  UiSystem& ui() { return scene.system<UiSystem>(); }
  /// Starts the scene if needed and lays every rectangle out.
  void layout() {
    if (!scene.started()) scene.start();
    ui().layout();
  }
};

}  // namespace shelf::test
