#pragma once
// A button that dims its label and image while it cannot be pressed. Its `interactable`
// hides the plain button's: only code holding a ButtonEx recolours; code holding it as a
// Button changes the pressable state alone.
#include "engine/ui/Button.h"

namespace shelf {

class Label;
class Image;

class ButtonEx : public Button {
 public:
  Label* text = nullptr;          ///< first label on the button or below, found at creation
  Image* image = nullptr;         ///< first image on the button or below, found at creation
  float alpha_on_invalid = 0.7f;  ///< alpha of label and image while not interactable

  bool interactable() const { return Button::interactable(); }
  /// Sets the pressable state and recolours label and image to match it.
  void setInteractable(bool v);

  void onCreate() override;
};

}  // namespace shelf
