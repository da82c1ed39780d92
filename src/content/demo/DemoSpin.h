#pragma once
// Turns its object about Y so the demo's shading and shadows visibly move; the demo's slider
// sets a speed factor shared by every spinner.
#include "engine/core/Component.h"

namespace shelf {

class DemoSpin : public Component {
 public:
  float degreesPerSecond = 30.0f;
  static inline float speedFactor = 1.0f;

  void update(float dt) override;
};

}  // namespace shelf
