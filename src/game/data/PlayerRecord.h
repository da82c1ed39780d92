#pragma once
// The player record lives in the preference store under these key texts, and nowhere else:
// every component that reads or writes a key uses these, and the components that keep a key
// field of their own (MasterData, GameManager, RewardAdManager, StaminaManager, BGMManager,
// BulletController, PlayFireWorkSound) start it from here.
//
// Stored values are trusted by the game, but a value outside the record's limits (a weapon
// index outside 0..3, a level without its table rows) would read outside a table. The checked*
// helpers below are what readers call: they log an error naming the key and the value and
// return the nearest valid value.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

class Entity_PlayerStatus;

class PlayerRecord {
 public:
  static constexpr std::string_view kSEVolume = "SEVolume";
  static constexpr std::string_view kBGMVolume = "BGMVolume";
  static constexpr std::string_view kCameraSensitivity = "CameraSensitivity";
  static constexpr std::string_view kUseGyro = "UseGyro";
  static constexpr std::string_view kShotMode = "ShotMode";
  static constexpr std::string_view kNormalGunLevel = "NormalGunLevel";
  static constexpr std::string_view kShotGunLevel = "ShotGunLevel";
  static constexpr std::string_view kMachineGunLevel = "MachineGunLevel";
  static constexpr std::string_view kShotMachineGunLevel = "ShotMachineGunLevel";
  static constexpr std::string_view kGoodsSpawnTimeReductionLevel = "GoodsSpawnTimeReductionLevel";
  static constexpr std::string_view kDoubleChanceLevel = "DoubleChanceLevel";
  static constexpr std::string_view kTripleChanceLevel = "TripleChanceLevel";
  static constexpr std::string_view kPlayerLevel = "PlayerLevel";
  static constexpr std::string_view kPlayerPoint = "PlayerPoint";
  static constexpr std::string_view kPlayerEXP = "PlayerEXP";
  static constexpr std::string_view kFullRecoveryTime = "FullRecoveryTime";
  static constexpr std::string_view kNotificationSetting = "NotificationSetting";
  static constexpr std::string_view kNotificationAuthority = "NotificationAuthority";
  /// Prefix of the per-prize win counters: kNumberOfGoodsWon + prize number ("NumberOfGoodsWon12").
  static constexpr std::string_view kNumberOfGoodsWon = "NumberOfGoodsWon";
  static constexpr std::string_view kIsCheckTerms = "IsCheckTerms";
  /// 1 once the review request has been answered: declined, or agreed and its reward stored.
  /// Until then a player at level 30 or above meets the request again at every start.
  static constexpr std::string_view kReviewRequestAnswered = "ReviewRequestAnswered";
  /// RewardAdManager.BOOST_END_TIME_KEY: server-clock second at which the boost ends.
  static constexpr std::string_view kBoostEndTime = "BoostEndTime";

  // The player's comfort settings, beside the game's own keys (not among keyTexts()).
  /// 1: reduced motion on, 0: off; absent: as the system prefers.
  static constexpr std::string_view kReducedMotion = "ReducedMotion";
  /// Text size, a multiple of each text's own: 1, 1.25 or 1.5 (default 1).
  static constexpr std::string_view kTextScale = "TextScale";

  /// Every fixed key text above (the per-prize counters and comfort keys excluded), in the order listed.
  static const std::vector<std::string_view>& keyTexts();

  /// The win counter key of prize `goodsNumber`: the prefix and the number in plain decimal.
  static std::string goodsWonKey(int goodsNumber);

  /// The settings sliders' ranges: a stored volume or sensitivity outside its slider's range
  /// is read as the nearest end of it, by every reader alike.
  static constexpr float kVolumeMin = 0.0f, kVolumeMax = 1.0f;
  static constexpr float kSensitivityMin = 0.02f, kSensitivityMax = 0.3f, kSensitivityDefault = 0.1f;
  /// The stored volume under `key` (SEVolume or BGMVolume; default 1), within the slider's range.
  static float storedVolume(std::string_view key);
  /// The stored CameraSensitivity (default 0.1), within the slider's range.
  static float storedCameraSensitivity();

  /// A stored weapon index (ShotMode): 0..3; anything else is the normal gun (0), logged.
  static int checkedWeaponIndex(std::string_view key, int value);
  /// A stored player level, which reads rows L−1 and L of Entity_PlayerStatus: 1..rows−1.
  static int checkedPlayerLevel(std::string_view key, int level, const Entity_PlayerStatus& table);
  /// A stored weapon level, which reads rows L and L+1 of its table: lowest..rows−2. `lowest`
  /// is 1 for the normal gun (always owned) and 0 for the weapons that can be unbought.
  template <class WeaponTable>
  static int checkedWeaponLevel(std::string_view key, int level, const WeaponTable& table, int lowest) {
    return checkedLevel(key, level, lowest, rowCount(table) - 2, WeaponTable::kName);
  }
  /// A stored shop level, which reads its own row: 0..rows−1.
  template <class ShopTable>
  static int checkedShopLevel(std::string_view key, int level, const ShopTable& table) {
    return checkedLevel(key, level, 0, rowCount(table) - 1, ShopTable::kName);
  }

  /// `level` if within lo..hi of `tableName`, else the nearest end, with an error log.
  static int checkedLevel(std::string_view key, int level, int lo, int hi, std::string_view tableName);
};

}  // namespace shelf
