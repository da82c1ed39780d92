#pragma once
// What the bullet counter asks of the game controller: whenever the count changes, the gun
// button is checked again (pressable only with enough bullets for the equipped weapon). The
// game controller is this component; the counter knows it by this side only.
#include "engine/core/Component.h"

namespace shelf {

class BulletButtonGate : public Component {
 public:
  virtual void CheckCanPushBulletButton() = 0;
};

}  // namespace shelf
