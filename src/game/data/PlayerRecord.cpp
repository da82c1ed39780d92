/*
 * Turns the player record's raw keys and numbers into values other code can index with. The level
 * checks meet in checkedLevel, which takes an inclusive range from its caller, while the weapon
 * index has a fixed range of its own. A corrected value is logged and returned but not written
 * back, so a bad stored value is reported again at the next read.
 */
#include "game/data/PlayerRecord.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/Entity_PlayerStatus.h"

namespace shelf {

const std::vector<std::string_view>& PlayerRecord::keyTexts() {
  static const std::vector<std::string_view> keys = {
      kSEVolume,
      kBGMVolume,
      kCameraSensitivity,
      kUseGyro,
      kShotMode,
      kNormalGunLevel,
      kShotGunLevel,
      kMachineGunLevel,
      kShotMachineGunLevel,
      kGoodsSpawnTimeReductionLevel,
      kDoubleChanceLevel,
      kTripleChanceLevel,
      kPlayerLevel,
      kPlayerPoint,
      kPlayerEXP,
      kFullRecoveryTime,
      kNotificationSetting,
      kNotificationAuthority,
      kNumberOfGoodsWon,
      kIsCheckTerms,
      kBoostEndTime,
  };
  return keys;
}

std::string PlayerRecord::goodsWonKey(int goodsNumber) { return fmt::format("{}{}", kNumberOfGoodsWon, goodsNumber); }

int PlayerRecord::checkedWeaponIndex(std::string_view key, int value) {
  if (value >= 0 && value <= 3) return value;
  const int used = std::clamp(value, 0, 3);
  logError("PlayerRecord: stored {} = {} is not a weapon index (0..3); using {}", key, value, used);
  return used;
}

// With 10 rows the range is 1..9: a stored 12 becomes 9 and a stored 0 becomes 1.
int PlayerRecord::checkedPlayerLevel(std::string_view key, int level, const Entity_PlayerStatus& table) {
  return checkedLevel(key, level, 1, rowCount(table) - 1, Entity_PlayerStatus::kName);
}

int PlayerRecord::checkedLevel(std::string_view key, int level, int lo, int hi, std::string_view tableName) {
  // std::clamp requires lo <= hi, so an empty range has to leave before it. A weapon table with
  // one row and lowest 0 gives hi = -1 and ends here with 0.
  if (hi < lo) {
    // A table this short fails the asset check; row() then logs and clamps each read.
    logError("PlayerRecord: {} has too few rows for any level of {}; using {}", tableName, key, lo);
    return lo;
  }
  if (level >= lo && level <= hi) return level;
  const int used = std::clamp(level, lo, hi);
  logError("PlayerRecord: stored {} = {} has no row in {} (levels {}..{}); using {}", key, level, tableName, lo, hi,
           used);
  return used;
}

}  // namespace shelf
