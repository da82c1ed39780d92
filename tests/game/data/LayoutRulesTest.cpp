/*
 * Writes balance tables to a temporary directory, loads them and compares the complete list of
 * reported problems with the expected text. Most cases start from the valid small tables and alter
 * one line, so a report can be traced to that change. The remaining tests cover the valid set
 * itself, a row that is exempt from the rules and a limit that depends on the refill delay.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/data/TableFixture.h"
#include "game/data/BalanceTables.h"

namespace shelf {
namespace {

using test::TempDir;

// Loading and layout checking append to the same list, so the result holds the problems of both,
// in the order found. The default of 3 prize kinds matches the small tables, which have prize rows
// 0 to 2.
std::vector<std::string> layoutProblems(const std::map<std::string, std::string>& tables, const TempDir& dir,
                                        int prizeKinds = 3) {
  test::writeTables(dir, tables);
  std::vector<DataError> problems;
  const BalanceTables t = BalanceTables::load(dir.path(), problems);
  // The label is repeated in the messages, as in "expected 1 to 3 (prize names)".
  t.checkLayout(prizeKinds, "prize names", problems);
  std::vector<std::string> out;
  for (const DataError& e : problems) out.push_back(e.what());
  return out;
}

TEST(LayoutRules, TheSmallFixtureIsValid) {
  TempDir dir;
  // This is the baseline for the cases below: with no problems here, a report there comes from the
  // altered line.
  EXPECT_EQ(layoutProblems(test::smallTables(), dir), std::vector<std::string>{});
}

// Each case breaks one line of one valid table; the check must name that line and the rule.
TEST(LayoutRules, EachBrokenRuleIsReportedOnItsLine) {
  struct Case {
    const char* table;
    int line;
    const char* replacement;  // null: the line is removed
    std::string expected;     // after "<file>:"
  };
  const Case cases[] = {
      // Player levels: row i is level i+1, the last row closes the table with Exp 0.
      {"Entity_PlayerStatus", 4, "3,70,3,11",
       "4: Exp: expected 0 on the last row (it makes level 2 the highest), found 70"},
      {"Entity_PlayerStatus", 4, nullptr,
       "3: Exp: expected 0 on the last row (it makes level 1 the highest), found 50"},
      {"Entity_PlayerStatus", 3, "2,0,3,11",
       "3: Exp: expected the EXP needed to reach level 2 (more than 0; only the last row has 0), found 0"},
      {"Entity_PlayerStatus", 3, "2,50,1,11",
       "3: UnlockedGoods: expected at least 2 as on the row before (the prize range never shrinks), found 1"},
      {"Entity_PlayerStatus", 4, "3,0,4,11", "4: UnlockedGoods: expected 1 to 3 (prize names), found 4"},
      {"Entity_PlayerStatus", 2, "1,0,0,10", "2: UnlockedGoods: expected 1 to 3 (prize names), found 0"},
      {"Entity_PlayerStatus", 3, "2,50,3,0", "3: MaxBulletCount: expected at least 1, found 0"},
      {"Entity_PlayerStatus", 3, "7,50,3,11", "3: Level: expected 2 on row 1 (rows are read by position), found 7"},
      // Weapons: row 0 before purchase, positive prices, one closing row of 0.
      {"Entity_ShotGunStatus", 4, "2,90,0.25,0.015,3,2",
       "4: NextLevelPoint: expected 0 on the last row (it closes the table: level 1 is the highest), found 90"},
      {"Entity_ShotGunStatus", 4, nullptr,
       "3: NextLevelPoint: expected 0 on the last row (it closes the table: level 0 is the highest), found 250"},
      {"Entity_ShotGunStatus", 2, "0,0,0.25,0.015,3,2",
       "2: NextLevelPoint: expected the price of level 1 (more than 0; only the last row has 0), found 0"},
      {"Entity_NormalGunStatus", 3, "1,0,0.3,0.02",
       "3: NextLevelPoint: expected the price of level 2 (more than 0; only the last row has 0), found 0"},
      {"Entity_NormalGunStatus", 3, "1,60,0.3,0", "3: BulletWeight: expected more than 0, found 0"},
      {"Entity_MachineGunStatus", 3, "1,600,-0.3,0.018,5,3", "3: BulletSpeed: expected more than 0, found -0.3"},
      {"Entity_ShotGunStatus", 3, "1,250,0.25,0.015,10,2",
       "3: NumberOfShot: expected 1 to 9 (a volley fires from distinct muzzles, and the booth has 9), found 10"},
      {"Entity_ShotMachineGunStatus", 2, "0,30000,0.28,0.016,3,0,5",
       "2: NumberOfTimes: expected 1 to 100 per trigger, found 0"},
      {"Entity_MachineGunStatus", 3, "1,600,0.3,0.018,5,0",
       "3: NumberOfDecrease: expected 1 to 100 per trigger, found 0"},
      // Prizes: one row per prize kind, numbered by position.
      {"Entity_GoodsExpAndPointData", 4, nullptr, "1: expected one row per prize kind (3 prize names), found 2 rows"},
      {"Entity_GoodsExpAndPointData", 3, "1,0", "3: Exp: expected 1 to 500000000, found 0"},
      {"Entity_GoodsExpAndPointData", 3, "5,6", "3: GoodsNo: expected 1 on row 1 (rows are read by position), found 5"},
      // Shops: rows from level 0, the last row's price 0 marks the highest level.
      {"Entity_DoubleChanceLevel", 4, "2,500,7",
       "4: NextLevelPoint: expected 0 on the last row (it marks level 2 as the highest), found 500"},
      {"Entity_TripleChanceLevel", 3, "1,0,1.5",
       "3: NextLevelPoint: expected the price of level 2 (more than 0; only the last row has 0), found 0"},
      {"Entity_TripleChanceLevel", 3, "1,350,120", "3: Probability: expected a percentage from 0 to 100, found 120"},
      {"Entity_GoodsSpawnTimeReductionLevel", 3, "1,170,-1", "3: ReductionTime: expected 0 or more, found -1"},
  };
  for (const Case& c : cases) {
    // A null replacement cannot be formatted as a C string, so the trace prints a word for it.
    SCOPED_TRACE(fmt::format("{} line {} -> {}", c.table, c.line, c.replacement ? c.replacement : "(removed)"));
    // A fresh copy for each case keeps one broken line from carrying over into the next.
    auto tables = test::smallTables();
    tables[c.table] = test::withLine(tables[c.table], c.line, c.replacement);
    TempDir dir;
    // Comparing the whole list also proves that one broken line causes exactly one report, with no
    // follow-up errors from other rules or tables.
    EXPECT_EQ(layoutProblems(tables, dir),
              std::vector<std::string>{(dir / (std::string(c.table) + ".csv")).string() + ":" + c.expected});
  }
}

TEST(LayoutRules, NormalGunNeverReadsItsRowZero) {
  auto tables = test::smallTables();
  tables["Entity_NormalGunStatus"] = test::withLine(tables["Entity_NormalGunStatus"], 2, "0,0,0,0");
  TempDir dir;
  EXPECT_EQ(layoutProblems(tables, dir), std::vector<std::string>{});
}

TEST(LayoutRules, RespawnShopMustEndBeforeTheDelayReachesZero) {
  std::string text = "Level,NextLevelPoint,ReductionTime\n";
  for (int s = 0; s < 120; ++s) text += fmt::format("{},{},{}\n", s, s == 119 ? 0 : 100, s * 0.1);
  auto tables = test::smallTables();
  tables["Entity_GoodsSpawnTimeReductionLevel"] = text;
  TempDir dir;
  // Reported once, on the row of level 100.
  EXPECT_EQ(layoutProblems(tables, dir),
            std::vector<std::string>{(dir / "Entity_GoodsSpawnTimeReductionLevel.csv").string() +
                                     ":102: Level: expected the table to end before level 100: at level 100 the "
                                     "prize refill delay is 0 s or less"});
}

}  // namespace
}  // namespace shelf
