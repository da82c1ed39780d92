#pragma once
// What the pointer can press: buttons and sliders. Holds the interactable state and the
// colour tints applied to its target graphic (normal, pressed, disabled). The UI event system
// finds the selectable of a hit by walking up from the hit element.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace shelf {

class Graphic;

/// Tints multiplied with the target graphic's colour in each state.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
 public:
  ColorBlock colors;
  /// The graphic that shows this selectable's state (found on the same object at creation
  /// when left null).
  Graphic* targetGraphic = nullptr;
  /// Escape (or a controller's B) presses it while it can be reached: a panel's close, back or
  /// "no" button.
  bool cancel = false;

  /// Whether the pointer can press it. Not virtual: a derived widget may hide it.
  bool interactable() const { return m_interactable; }
  void setInteractable(bool on);
  /// Pressed by the pointer right now.
  bool isPressed() const { return m_pressed; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  // Called by the UI event system (pointer in screen pixels).
  virtual void pointerDown(Vec2 screenPixels);
  virtual void pointerDrag(Vec2 screenPixels) { (void)screenPixels; }
  /// `over` is true when the pointer was released over this same selectable.
  virtual void pointerUp(Vec2 screenPixels, bool over);
  /// Applies the tint of the current state to the target graphic.
  void refreshTint();

 private:
  bool m_interactable = true;
  bool m_pressed = false;
};

}  // namespace shelf
