#pragma once
// A cork flies straight from the muzzle to where the player aimed (its template has no
// gravity), and drops like any small thing once it has hit something. Real corks fly only a
// few metres; ours must cross the stall. The pellets of one volley leave together: touching
// one another is no hit (they are spawned apart, but a graze must not bend the whole volley).
#include <cstdint>

#include "engine/core/Component.h"

namespace shelf::booth {

class CorkFlight : public Component {
 public:
  /// Corks made in the same frame are one volley.
  uint64_t volley() const { return m_volley; }
  /// True once it has hit something other than its own volley and falls.
  bool falling() const { return m_falling; }

  void onCreate() override;
  void onCollisionEnter(const Collision& collision) override;

 private:
  uint64_t m_volley = 0;
  bool m_falling = false;
};

}  // namespace shelf::booth
