/*
 * Runs the balance-table loader on small CSV files in a temporary directory and then on the
 * shipped assets. Most tests write the valid set from smallTables(), overwrite one file and
 * compare the resulting problems with exact texts, so wording and positions are part of what is
 * fixed here. load() collects problems in a vector, checkLayout() appends to such a vector, and
 * loadChecked() throws a DataError instead. Cells are read back through row(), which replaces an
 * outside index with the nearest row.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "game/data/TableFixture.h"
#include "game/data/BalanceTables.h"

namespace shelf {
namespace {

using test::TempDir;

// Turns problems into plain strings, so that a whole list can be compared at once and printed when
// it differs.
std::vector<std::string> texts(const std::vector<DataError>& problems) {
  std::vector<std::string> out;
  for (const DataError& e : problems) out.push_back(e.what());
  return out;
}

TEST(BalanceTables, ColumnsLandInTheirFieldsAndRowsKeepFileOrder) {
  TempDir dir;
  test::writeTables(dir, test::smallTables());
  // Replaces the fixture's table, where NumberOfShot and NumberOfTimes are both 3 and a swap of
  // the two would pass. In row 0 each column has a different value, and row 1 adds a negative
  // number and an exponent.
  dir.write("Entity_ShotMachineGunStatus.csv",
            "Level,NextLevelPoint,BulletSpeed,BulletWeight,NumberOfShot,NumberOfTimes,NumberOfDecrease\n"
            "0,30000,0.5,0.25,4,6,7\n"
            "1,-2,1e-3,2,8,9,10\n");
  std::vector<DataError> problems;
  const BalanceTables t = BalanceTables::load(dir.path(), problems);
  // Stops here on a problem, because the rows read below would say little about a table that
  // failed to load.
  ASSERT_TRUE(problems.empty()) << fmt::format("{}", fmt::join(texts(problems), "\n"));

  ASSERT_EQ(t.shotMachineGunStatus.sheets.size(), 1u);
  const auto& r0 = row(t.shotMachineGunStatus, 0);
  EXPECT_EQ(r0.Level, 0);
  EXPECT_EQ(r0.NextLevelPoint, 30000);
  EXPECT_FLOAT_EQ(r0.BulletSpeed, 0.5f);
  EXPECT_FLOAT_EQ(r0.BulletWeight, 0.25f);
  EXPECT_EQ(r0.NumberOfShot, 4);
  EXPECT_EQ(r0.NumberOfTimes, 6);
  EXPECT_EQ(r0.NumberOfDecrease, 7);
  const auto& r1 = row(t.shotMachineGunStatus, 1);
  EXPECT_EQ(r1.NextLevelPoint, -2);
  EXPECT_FLOAT_EQ(r1.BulletSpeed, 0.001f);
  EXPECT_EQ(r1.NumberOfDecrease, 10);

  EXPECT_EQ(row(t.playerStatus, 1).Exp, 50);
  EXPECT_EQ(row(t.playerStatus, 1).UnlockedGoods, 3);
  EXPECT_EQ(row(t.goodsExpAndPointData, 2).Exp, 7);
  EXPECT_FLOAT_EQ(row(t.tripleChanceLevel, 1).Probability, 1.5f);
  EXPECT_EQ(t.source("Entity_ShotMachineGunStatus").rowLines, (std::vector<int>{2, 3}));
}

TEST(BalanceTables, HeaderMustNameTheColumnsInOrder) {
  const std::string file = "Entity_DoubleChanceLevel.csv";
  struct Case {
    const char* header;
    std::string expected;
  };
  const std::string want = "(header \"Level,NextLevelPoint,Probability\")";
  // Positions are line:column, both from 1. "Level," fills columns 1 to 6, so a wrong second name
  // is reported at 7; "Level,NextLevelPoint" has 20 characters, so its missing third name is
  // reported at 21. Names are compared with their case.
  const Case cases[] = {
      {"Level,Probability,NextLevelPoint",
       ":1:7: expected column 2 to be 'NextLevelPoint' " + want + ", found 'Probability'"},
      {"Level,NextLevelPoint",
       ":1:21: expected column 3 'Probability' after 'NextLevelPoint' " + want + ", found the end of the header"},
      {"Level,NextLevelPoint,Probability,Note",
       ":1:34: expected the header to end after column 3 'Probability' " + want + ", found 'Note'"},
      {"level,NextLevelPoint,Probability", ":1:1: expected column 1 to be 'Level' " + want + ", found 'level'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    TempDir dir;
    test::writeTables(dir, test::smallTables());
    // As many cells as the header has names, so only the header is wrong.
    const std::string header = c.header;
    // Inside this loop the name row means the text of the data line and hides the row() function
    // used by other tests.
    std::string row = "0";
    for (const char ch : header)
      if (ch == ',') row += ",0";
    dir.write(file, std::string(c.header) + "\n" + row + "\n");
    std::vector<DataError> problems;
    BalanceTables::load(dir.path(), problems);
    // One problem per header, even in the first case, where columns 2 and 3 are both wrong.
    ASSERT_EQ(problems.size(), 1u) << fmt::format("{}", fmt::join(texts(problems), "\n"));
    EXPECT_EQ(problems[0].what(), (dir / file).string() + c.expected);
  }

  TempDir dir;
  test::writeTables(dir, test::smallTables());
  // An empty file has no header to point into, so the problem is placed at 1:1 and quotes the
  // header that was expected.
  dir.write(file, "");
  std::vector<DataError> problems;
  BalanceTables::load(dir.path(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].what(), (dir / file).string() +
                                    ":1:1: expected the header row \"Level,NextLevelPoint,Probability\", found an "
                                    "empty file");
}

TEST(BalanceTables, EveryBadCellIsReportedWithItsPosition) {
  TempDir dir;
  test::writeTables(dir, test::smallTables());
  // Reading goes on after a bad cell, so nine problems come from four rows, in file order. Blanks
  // aren't trimmed (' 60'), 2147483648 is one more than an int holds, and 1e40 is beyond the range
  // of a float. The -0.5 in the last row is a finite decimal and isn't reported.
  dir.write("Entity_NormalGunStatus.csv",
            "Level,NextLevelPoint,BulletSpeed,BulletWeight\n"
            "0,1.5,0.3,0.02\n"
            "1, 60,nan,inf\n"
            "2,2147483648,0x1p3,\"0,5\"\n"
            "3,,1e40,-0.5\n");
  std::vector<DataError> problems;
  BalanceTables::load(dir.path(), problems);
  const std::string f = (dir / "Entity_NormalGunStatus.csv").string();
  const std::string intText = "expected a whole number between -2147483648 and 2147483647";
  const std::string floatText = "expected a finite decimal number";
  EXPECT_EQ(texts(problems), (std::vector<std::string>{
                                 f + ":2:3: NextLevelPoint: " + intText + ", found '1.5'",
                                 f + ":3:3: NextLevelPoint: " + intText + ", found ' 60'",
                                 f + ":3:7: BulletSpeed: " + floatText + ", found 'nan'",
                                 f + ":3:11: BulletWeight: " + floatText + ", found 'inf'",
                                 f + ":4:3: NextLevelPoint: " + intText + ", found '2147483648'",
                                 f + ":4:14: BulletSpeed: " + floatText + ", found '0x1p3'",
                                 f + ":4:20: BulletWeight: " + floatText + ", found '0,5'",
                                 f + ":5:3: NextLevelPoint: " + intText + ", found ''",
                                 f + ":5:4: BulletSpeed: " + floatText + ", found '1e40'",
                             }));
}

TEST(BalanceTables, LoadCheckedRefusesBadTablesWithTheFirstProblem) {
  TempDir dir;
  test::writeTables(dir, test::smallTables());
  // The second argument is the number of prize kinds, which must equal the rows of
  // Entity_GoodsExpAndPointData; the fixture has three.
  EXPECT_NO_THROW(BalanceTables::loadChecked(dir.path(), 3));
  // Three prize kinds in the tables, but the booth has four.
  try {
    BalanceTables::loadChecked(dir.path(), 4);
    // Reached only if nothing was thrown; without it the test would pass silently in that case.
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "Entity_GoodsExpAndPointData.csv").string() +
                                         ":1: expected one row per prize kind (4 prize kinds), found 3 rows");
  }
  // The count goes back to 3 for the next call, leaving the removed file as the one thing wrong.
  std::filesystem::remove(dir / "Entity_TripleChanceLevel.csv");
  try {
    BalanceTables::loadChecked(dir.path(), 3);
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), (dir / "Entity_TripleChanceLevel.csv").string());
    EXPECT_NE(std::string(e.what()).find("cannot open the file"), std::string::npos) << e.what();
  }
}

TEST(BalanceTables, RowOutsideTheSheetLogsAndUsesTheNearestRow) {
  Entity_DoubleChanceLevel t;
  // Built in memory without the loader, so row() is tested by itself.
  t.sheets.push_back({"", {{0, 200, 5.0f}, {1, 230, 6.0f}, {2, 0, 7.0f}}});
  t.sheets.push_back({"ignored", {{9, 9, 99.0f}}});  // only the first sheet is ever read
  LogCapture log;
  EXPECT_FLOAT_EQ(row(t, 1).Probability, 6.0f);
  // A row inside the table must not log; the capture then stays active and collects the messages
  // of the calls below.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FLOAT_EQ(row(t, 3).Probability, 7.0f);
  EXPECT_FLOAT_EQ(row(t, -1).Probability, 5.0f);
  EXPECT_TRUE(log.has("Entity_DoubleChanceLevel: row 3 is outside the table (rows 0..2); using row 2"));
  EXPECT_TRUE(log.has("Entity_DoubleChanceLevel: row -1 is outside the table (rows 0..2); using row 0"));

  // With no sheet there is no nearest row, so row() yields zero values and logs a different
  // message.
  const Entity_DoubleChanceLevel empty;
  EXPECT_EQ(row(empty, 0).NextLevelPoint, 0);
  EXPECT_TRUE(log.has("Entity_DoubleChanceLevel: no rows to read row 0 from"));
}

// The shipped tables: valid, and as large as the game's progression needs.
TEST(BalanceTables, ShippedTablesPassTheLayoutRulesAndCoverTheProgression) {
  const std::filesystem::path assets = std::filesystem::path(SHELF_SOURCE_DIR) / "assets";
  const Localization strings = Localization::loadDirectory(assets / "strings");
  // Prizes are counted by their English names, one locale only, so that a prize with several
  // translations counts once. Adding a prize therefore needs both a name and rows that match.
  int prizeNames = 0;
  for (const auto& e : strings.entries())
    if (e.table == "GoodsNameStringTable" && e.locale == "en") ++prizeNames;
  ASSERT_GE(prizeNames, 24);

  std::vector<DataError> problems;
  const BalanceTables t = BalanceTables::load(assets / "tables", problems);
  // Appends to the list load() filled, so the check below covers parsing and layout together.
  t.checkLayout(prizeNames, "prize names", problems);
  EXPECT_TRUE(problems.empty()) << fmt::format("{}", fmt::join(texts(problems), "\n"));

  // The last row closes the table and isn't a level of its own. Level 1 is row 0, so the top level
  // is row levels - 1: 51 rows would mean 50 levels, with level 50 in row 49.
  const int levels = rowCount(t.playerStatus) - 1;
  EXPECT_GE(levels, 50);
  EXPECT_EQ(row(t.playerStatus, 0).UnlockedGoods, 3);
  EXPECT_EQ(row(t.playerStatus, levels - 1).UnlockedGoods, prizeNames);
  EXPECT_EQ(row(t.playerStatus, 0).MaxBulletCount, 10);
  EXPECT_GT(row(t.playerStatus, levels - 1).MaxBulletCount, 10);
  EXPECT_EQ(rowCount(t.goodsExpAndPointData), prizeNames);
  for (int weaponRows : {rowCount(t.normalGunStatus), rowCount(t.shotGunStatus), rowCount(t.machineGunStatus),
                         rowCount(t.shotMachineGunStatus)}) {
    EXPECT_GE(weaponRows - 2, 10);  // row 0 and the closing row around at least ten levels
  }
  for (int shopRows :
       {rowCount(t.goodsSpawnTimeReductionLevel), rowCount(t.doubleChanceLevel), rowCount(t.tripleChanceLevel)}) {
    // Exactly 31 rows: level 0 for an upgrade not yet bought, then levels 1 to 30.
    EXPECT_EQ(shopRows - 1, 30);
  }
  // Heavier prizes pay more: the EXP never drops along the prize numbers.
  for (int n = 1; n < prizeNames; ++n)
    EXPECT_GE(row(t.goodsExpAndPointData, n).Exp, row(t.goodsExpAndPointData, n - 1).Exp);
}

}  // namespace
}  // namespace shelf
