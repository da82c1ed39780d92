#pragma once
// Latches the process-wide Input once per frame, first thing in the input phase. Anything
// that reads the pointer (the UI event system, the game's aiming) makes sure it exists with
// scene.system<InputSystem>().
#include "engine/core/SceneSystem.h"

namespace shelf {

class InputSystem : public SceneSystem {
 public:
  void input(Scene&) override;
  int order() const override { return -1000; }
};

}  // namespace shelf
