#pragma once
// A pressable button. A click is a press and a release on the same button while it is
// interactable; the handlers of onClick then run in the order they were added.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace shelf {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// Runs the click handlers as if the player had clicked (scripts, tests); ignored when not
  /// interactable or not active.
  void click();

  void pointerUp(Vec2 screenPixels, bool over) override;
};

}  // namespace shelf
