#pragma once
// The scene's UI: lays out every active canvas, hit-tests, turns this frame's pointer events
// into presses, drags and clicks (uiEvents phase), and draws the canvases through the
// renderer's overlay hook after the 3D pass. Keys and a controller move a focus between the
// buttons the pointer could press (UiNavigation.cpp), drawn as a ring around the focused one. Without a renderer (headless) nothing is drawn
// and everything else works the same.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"

namespace shelf {

class Canvas;
class GameObject;
class Graphic;
class Selectable;
class UiRenderer;
struct RenderTargetInfo;

/// One element under a point.
struct UiHit {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;
};

class UiSystem : public SceneSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  /// Canvases register themselves while enabled.
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);

  /// Every active raycast-target graphic under a point in screen pixels, front to back.
  std::vector<UiHit> raycastAll(Vec2 screenPixels);
  /// Every active object under a canvas, in draw order (back to front), canvases included.
  std::vector<GameObject*> activeElements();
  /// Recomputes every rectangle now (done before hit tests and drawing anyway).
  void layout();

  /// The selectable the pointer is holding down, if any.
  Selectable* pressed() const { return m_pressed; }
  /// The button or slider that Enter would press (null before any key was used).
  Selectable* focused() const { return m_focused; }
  /// The focus ring is shown: a key or controller button was used since the pointer last was.
  bool focusShown() const { return m_focusShown && m_focused && m_navigation; }
  /// Keys and controller buttons move the focus (on by default). The aiming view turns it off
  /// while it reads the same keys for turning and firing.
  void setKeyNavigation(bool on);
  bool keyNavigation() const { return m_navigation; }
  /// Every button and slider that a press at its centre would reach now (what is not hidden
  /// behind a panel), in reading order: top row first, left to right.
  std::vector<Selectable*> reachableSelectables();

  /// Whether the canvases are drawn over the 3D pass (on by default; a benchmark turns it off
  /// on every other frame to see what the UI costs). Layout and input work either way.
  void setDrawn(bool drawn) { m_drawn = drawn; }
  /// Draw calls of the last UI frame drawn (0 headless).
  int lastDrawCalls() const { return m_lastDrawCalls; }
  /// Quads of the last UI frame drawn.
  int lastQuads() const { return m_lastQuads; }

  void uiEvents(Scene& scene) override;
  void lateUpdate(Scene& scene, float dt) override;
  void objectDeactivated(GameObject& obj) override;
  void componentDestroyed(Component& c) override;
  int order() const override { return 100; }

 private:
  std::vector<Canvas*> sortedCanvases() const;
  Selectable* selectableOf(GameObject* hit) const;
  // Every active raycast-target graphic, front to back, laid out as of now.
  std::vector<Graphic*> raycastTargets();
  void draw(Scene& scene, const RenderTargetInfo& target);
  void navigate();
  void drawFocusRing(float scale);
  void drawDisabledHatch(GameObject& obj, float scale);
  void hookRenderer(Scene& scene);

  std::vector<Canvas*> m_canvases;
  Selectable* m_pressed = nullptr;
  Selectable* m_focused = nullptr;
  bool m_focusShown = false;
  bool m_navigation = true;
  bool m_hooked = false;
  bool m_drawn = true;
  std::shared_ptr<bool> m_alive;
  std::unique_ptr<UiRenderer> m_renderer;
  int m_lastDrawCalls = 0;
  int m_lastQuads = 0;
};

}  // namespace shelf
