#pragma once
// Rewards earned by watching adverts: the bullet refill and the ten-minute EXP/point boost.
// The advert flow itself is not in the game yet; what other components read already lives here.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/StaticState.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class RewardAdManager : public Component {
 public:
  /// A boost runs: awards pay twice the EXP and four times the base points.
  static inline bool isBoosting = false;
  /// Server-clock second at which the boost ends.
  static inline const std::string BOOST_END_TIME_KEY{PlayerRecord::kBoostEndTime};
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState() { isBoosting = false; }

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
};

}  // namespace shelf
