/*
 * Turns raw preference values into ones usable as settings and table indices. Volumes and
 * sensitivity are read from the current store and clamped silently, while weapon indices and
 * levels arrive as arguments and are logged when replaced. Nothing is written back, so a bad
 * stored value is corrected again on each call.
 */
#include "game/data/PlayerRecord.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/Entity_PlayerStatus.h"

namespace shelf {

// The list is kept by hand, so a new fixed key must be added here too; kNumberOfGoodsWon appears
// as the bare prefix, without a prize number.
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
      kReviewRequestAnswered,
      kBoostEndTime,
  };
  return keys;
}

std::string PlayerRecord::goodsWonKey(int goodsNumber) { return fmt::format("{}{}", kNumberOfGoodsWon, goodsNumber); }

float PlayerRecord::storedVolume(std::string_view key) {
  return std::clamp(PrefsStore::current().getFloat(key, 1.0f), kVolumeMin, kVolumeMax);
}

float PlayerRecord::storedCameraSensitivity() {
  return std::clamp(PrefsStore::current().getFloat(kCameraSensitivity, kSensitivityDefault), kSensitivityMin,
                    kSensitivityMax);
}

int PlayerRecord::checkedWeaponIndex(std::string_view key, int value) {
  if (value >= 0 && value <= 3) return value;
  // The normal gun is the one weapon every player owns; the nearest index could be one never
  // bought.
  logError("PlayerRecord: stored {} = {} is not a weapon index (0..3); using 0, the normal gun", key, value);
  return 0;
}

int PlayerRecord::checkedPlayerLevel(std::string_view key, int level, const Entity_PlayerStatus& table) {
  // With 31 rows the valid levels are 1..30, so a stored 35 becomes 30 and a stored 0 becomes 1.
  return checkedLevel(key, level, 1, rowCount(table) - 1, Entity_PlayerStatus::kName);
}

int PlayerRecord::checkedLevel(std::string_view key, int level, int lo, int hi, std::string_view tableName) {
  // Must precede the clamp below, since std::clamp is undefined when hi < lo. A one-row player
  // table gives lo = 1, hi = 0 and returns 1.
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
