#pragma once
// A cork flies straight from the muzzle to where the player aimed (its template has no
// gravity), and drops like any small thing once it has hit something. Real corks fly only a
// few metres; ours must cross the stall.
#include "engine/core/Component.h"

namespace shelf::booth {

class CorkFlight : public Component {
 public:
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace shelf::booth
