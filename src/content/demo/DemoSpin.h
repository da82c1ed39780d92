#pragma once
// Turns its object about Y so the demo's shading and shadows visibly move; the demo's slider
// sets a speed factor shared by every spinner.
#include "engine/core/Component.h"
#include "engine/core/StaticState.h"

namespace shelf {

class DemoSpin : public Component {
 public:
  float degreesPerSecond = 30.0f;
  static inline float speedFactor = 1.0f;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  void update(float dt) override;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
};

}  // namespace shelf
