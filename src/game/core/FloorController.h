#pragma once
// The floor in front of and below the shelves: a prize that touches it is won.
#include "engine/core/Component.h"

namespace shelf {

class GameManager;

class FloorController : public Component {
 public:
  GameManager* gameManager = nullptr;

  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace shelf
