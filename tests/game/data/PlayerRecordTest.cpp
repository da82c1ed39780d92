/*
 * Pins down the texts under which progress is stored, how stored numbers are brought back into
 * range, and how the game's class-wide state starts out. The key tests compare literal texts and
 * look for clashes between keys. The range test feeds values to the check functions along with
 * tables of a known row count, then looks at both the returned value and the logged error. The
 * last test dirties the static members of GameManager in one scene and reads them again in the
 * next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/GameManager.h"
#include "game/data/Entity_DoubleChanceLevel.h"
#include "game/data/Entity_PlayerStatus.h"
#include "game/data/Entity_ShotGunStatus.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
namespace {

// The key texts are what old saves hold: a changed letter loses the player's progress.
TEST(PlayerRecord, MasterDataCarriesTheStoreKeysAndTableNames) {
  const MasterData m;
  // Each entry points into m, so m has to outlive the table.
  const std::pair<const std::string*, const char*> fields[] = {
      {&m.SE_VOLUME_KEY, "SEVolume"},
      {&m.BGM_VOLUME_KEY, "BGMVolume"},
      {&m.SHOT_MODE_KEY, "ShotMode"},
      {&m.NORMAL_GUN_LEVEL, "NormalGunLevel"},
      {&m.SHOT_GUN_LEVEL, "ShotGunLevel"},
      {&m.MACHINE_GUN_LEVEL, "MachineGunLevel"},
      {&m.SHOTMACHINE_GUN_LEVEL, "ShotMachineGunLevel"},
      {&m.GOODS_SPAWN_TIME_REDUCTION_LEVEL, "GoodsSpawnTimeReductionLevel"},
      {&m.DOUBLE_CHANCE_LEVEL, "DoubleChanceLevel"},
      {&m.TRIPLE_CHANCE_LEVEL, "TripleChanceLevel"},
      {&m.PLAYER_LEVEL_KEY, "PlayerLevel"},
      {&m.PLAYER_POINT_KEY, "PlayerPoint"},
      {&m.PLAYER_EXP_KEY, "PlayerEXP"},
      {&m.FULL_RECOVERY_TIME_KEY, "FullRecoveryTime"},
      {&m.NOTIFICATION_SETTING_KEY, "NotificationSetting"},
      {&m.NOTIFICATION_AUTHORITY_KEY, "NotificationAuthority"},
      {&m.LOCALIZATION_SYSTEM_STRING_TABLENAME, "SystemStringTable"},
      {&m.LOCALIZATION_GOODS_NAME_STRING_TABLENAME, "GoodsNameStringTable"},
      {&m.LOCALIZATION_HELP_STRING_TABLENAME, "HelpStringTable"},
  };
  for (const auto& [field, text] : fields) EXPECT_EQ(*field, text);
  EXPECT_FALSE(m.isTestMode);
  // This text is the prefix of the win counter keys, so changing it would detach every stored
  // count.
  EXPECT_EQ(GameManager::NUMBER_OF_GOODS_WON, "NumberOfGoodsWon");
  EXPECT_EQ(PlayerRecord::kCameraSensitivity, "CameraSensitivity");
  EXPECT_EQ(PlayerRecord::kUseGyro, "UseGyro");
  EXPECT_EQ(PlayerRecord::kIsCheckTerms, "IsCheckTerms");
}

TEST(PlayerRecord, EveryKeyTextIsDistinctAndNoneLooksLikeAWinCounter) {
  // Holds views, not copies: the texts behind keyTexts() must stay alive while the set is in use.
  std::set<std::string_view> seen;
  for (const std::string_view key : PlayerRecord::keyTexts()) {
    EXPECT_FALSE(key.empty());
    // insert reports false in .second when an equal text is already in the set.
    EXPECT_TRUE(seen.insert(key).second) << "used twice: " << key;
    // "NumberOfGoodsWon" + digits is the counters' space; another key there would share a slot.
    if (key != PlayerRecord::kNumberOfGoodsWon) {
      // substr stops at the end of a shorter key, so "ShotMode" is compared whole. The prefix
      // itself is exempt above, since it carries no digits.
      EXPECT_NE(key.substr(0, PlayerRecord::kNumberOfGoodsWon.size()), PlayerRecord::kNumberOfGoodsWon) << key;
    }
  }
  // Confirms that the boost key is part of the list, and so went through the checks above.
  EXPECT_EQ(seen.count(PlayerRecord::kBoostEndTime), 1u);
}

TEST(PlayerRecord, WinCounterKeysAppendThePlainNumber) {
  // One- and two-digit numbers show that there is no padding or separator: 1 gives "...Won1" and
  // 10 gives "...Won10".
  const std::pair<int, const char*> cases[] = {
      {0, "NumberOfGoodsWon0"}, {1, "NumberOfGoodsWon1"}, {10, "NumberOfGoodsWon10"}, {23, "NumberOfGoodsWon23"}};
  for (const auto& [n, key] : cases) EXPECT_EQ(PlayerRecord::goodsWonKey(n), key);
}

// Builds one sheet of default rows. The limits under test follow from the number of rows, not from
// their contents. rows must not be negative, as the cast would turn it into a huge size.
template <class T>
T tableOfRows(int rows) {
  T t;
  t.sheets.emplace_back();
  t.sheets.front().list.resize(static_cast<size_t>(rows));
  return t;
}

// Out-of-limit stored values must not read outside a table: nearest valid value, logged.
// Levels fall back to the nearest row; a weapon index outside the four to the normal gun, which
// every player owns.
TEST(PlayerRecord, OutOfLimitStoredValuesFallBackToAValidOne) {
  const auto player = tableOfRows<Entity_PlayerStatus>(5);     // levels 1..4
  const auto shotGun = tableOfRows<Entity_ShotGunStatus>(6);   // levels 0..4 (row 5 closes)
  // A shop's last row is itself a level that can be reached, so 4 rows allow level 3. In the two
  // tables above the last row only closes the table: 5 player rows allow level 4, not 5.
  const auto shop = tableOfRows<Entity_DoubleChanceLevel>(4);  // levels 0..3
  struct Case {
    const char* what;
    // Gives the checks one common shape, although they take different tables and minimums. The
    // lambdas refer to the tables above, which outlive the cases.
    std::function<int(int)> check;
    int value;
    int expected;
  };
  // The last argument of checkedWeaponLevel is the lowest level allowed: with the same table, 0
  // becomes 1 for the normal gun but stays 0 for the shotgun. Levels clamp to the nearest end, so
  // 5 becomes 4, whereas weapon index 4 goes to 0 and not to 3.
  const Case cases[] = {
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, 0, 0},
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, 3, 3},
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, 4, 0},
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, 7, 0},
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, -1, 0},
      {"weapon index", [](int v) { return PlayerRecord::checkedWeaponIndex("ShotMode", v); }, INT_MAX, 0},
      {"player level", [&](int v) { return PlayerRecord::checkedPlayerLevel("PlayerLevel", v, player); }, 1, 1},
      {"player level", [&](int v) { return PlayerRecord::checkedPlayerLevel("PlayerLevel", v, player); }, 4, 4},
      {"player level", [&](int v) { return PlayerRecord::checkedPlayerLevel("PlayerLevel", v, player); }, 5, 4},
      {"player level", [&](int v) { return PlayerRecord::checkedPlayerLevel("PlayerLevel", v, player); }, 0, 1},
      {"player level", [&](int v) { return PlayerRecord::checkedPlayerLevel("PlayerLevel", v, player); }, INT_MIN, 1},
      {"owned gun", [&](int v) { return PlayerRecord::checkedWeaponLevel("NormalGunLevel", v, shotGun, 1); }, 0, 1},
      {"owned gun", [&](int v) { return PlayerRecord::checkedWeaponLevel("NormalGunLevel", v, shotGun, 1); }, 4, 4},
      {"owned gun", [&](int v) { return PlayerRecord::checkedWeaponLevel("NormalGunLevel", v, shotGun, 1); }, 5, 4},
      {"buyable gun", [&](int v) { return PlayerRecord::checkedWeaponLevel("ShotGunLevel", v, shotGun, 0); }, 0, 0},
      {"buyable gun", [&](int v) { return PlayerRecord::checkedWeaponLevel("ShotGunLevel", v, shotGun, 0); }, -3, 0},
      {"shop", [&](int v) { return PlayerRecord::checkedShopLevel("DoubleChanceLevel", v, shop); }, 3, 3},
      {"shop", [&](int v) { return PlayerRecord::checkedShopLevel("DoubleChanceLevel", v, shop); }, 4, 3},
      {"shop", [&](int v) { return PlayerRecord::checkedShopLevel("DoubleChanceLevel", v, shop); }, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.what, c.value));
    // Created anew for each case, so the lines counted below belong to this one check.
    LogCapture log;
    EXPECT_EQ(c.check(c.value), c.expected);
    const auto lines = log.lines();
    // An unchanged value was within limits and must leave the log silent; a corrected one must log
    // exactly one error.
    if (c.value == c.expected) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].level, LogLevel::Error);
      // The message has to name the stored value, not the corrected one. The "= " before and the
      // space after keep 7 from matching inside a longer number such as 77.
      EXPECT_NE(lines[0].text.find(fmt::format("= {} ", c.value)), std::string::npos) << lines[0].text;
    }
  }

  LogCapture log;
  PlayerRecord::checkedWeaponIndex("ShotMode", 7);
  PlayerRecord::checkedPlayerLevel("PlayerLevel", 99, player);
  // The key and the table are independent arguments: the message takes TripleChanceLevel from the
  // first and Entity_DoubleChanceLevel from the type of the table passed.
  PlayerRecord::checkedShopLevel("TripleChanceLevel", 12, shop);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{
                             "PlayerRecord: stored ShotMode = 7 is not a weapon index (0..3); using 0, the normal gun",
                             "PlayerRecord: stored PlayerLevel = 99 has no row in Entity_PlayerStatus (levels 1..4); "
                             "using 4",
                             "PlayerRecord: stored TripleChanceLevel = 12 has no row in Entity_DoubleChanceLevel "
                             "(levels 0..3); using 3",
                         }));
}

TEST(GameManagerState, EveryNewSceneStartsWithAFreshClassWideState) {
  {
    // The inner block destroys this scene before the next one is created, but static members
    // outlive both.
    Scene scene;
    scene.createObject("GameManager").addComponent<GameManager>();
    GameObject& prize = scene.createObject("prize");
    GameManager::playerLevel = 12;
    // This entry refers to a prize that goes away with its scene; left in the list, it would reach
    // the next game as a stale win.
    GameManager::getGoods.push_back(Handle<GameObject>::of(prize, &prize));
    GameManager::isGetGoodsProcessing = true;
  }
  // No GameManager is added here, so the values must already be fresh once the new scene exists,
  // not just after a manager is created.
  Scene next;
  EXPECT_EQ(GameManager::playerLevel, 1);
  EXPECT_TRUE(GameManager::getGoods.empty());
  EXPECT_FALSE(GameManager::isGetGoodsProcessing);
}

}  // namespace
}  // namespace shelf
