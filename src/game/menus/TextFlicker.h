#pragma once
// Pulses a label's colour between two colours on a triangle wave of the game time, so every
// flickering label with the same settings pulses in step.
#include "engine/render/Color.h"
#include "engine/core/Component.h"

namespace shelf {

class Label;

class TextFlicker : public Component {
 public:
  Label* tmp = nullptr;   ///< the label; its own object's label when unset
  float duration = 1.0f;  ///< seconds of one sweep from start to end
  Color32 startColor{255, 255, 255, 255};
  Color32 endColor{255, 255, 255, 64};

  void onCreate() override;
  void update(float dt) override;
};

}  // namespace shelf
