/*
 * Advances an object's Y angle each frame: 30 degrees per second at factor 2 for 0.5 s adds 30.
 */
#include "content/demo/DemoSpin.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace shelf {

void DemoSpin::resetClassState() { speedFactor = 1.0f; }

void DemoSpin::update(float dt) {
  Vec3 e = transform().localEulerAngles();
  e.y += degreesPerSecond * speedFactor * dt;
  transform().setLocalEulerAngles(e);
}

}  // namespace shelf
