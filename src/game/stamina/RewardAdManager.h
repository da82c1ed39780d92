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

 private:
  static inline const bool staticResetRegistered = registerStaticReset([] { isBoosting = false; });
};

}  // namespace shelf
