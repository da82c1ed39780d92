// What one won prize pays, case by case: the boost, the repeat-win bonus and its caps, the
// double and triple chance, and the cap on the point total.
#include <gtest/gtest.h>

#include "game/core/PrizeAward.h"

namespace shelf {
namespace {

struct AwardCase {
  const char* name;
  // The rolls are part of the input, so compute() needs no random source and a case gives the same
  // result on each run.
  PrizeAward::Input in;
  // `bonusCount` is the number of full 50-win steps, not the factor: 150 wins are 3 steps, but the
  // bonus is 1 + 2 + 3 = 6 times the gain, 60 EXP for a base of 10.
  int exp, bonusExp, point, bonusPoint, bonusCount;
  // The flags tell which rolls hit, not which multiplier was used. In TripleWinsOverDouble both
  // are true, yet 10 EXP become 30.
  bool isDouble, isTriple;
};

// Input: base, boosting, won before, triple roll, triple %, double roll, double %.
const AwardCase kCases[] = {
    {"Plain", {10, false, 0, 50, 0, 50, 0}, 10, 0, 20, 0, 0, false, false},
    {"BoostDoublesExpAndQuadruplesPoints", {10, true, 0, 50, 0, 50, 0}, 20, 0, 40, 0, 0, false, false},
    {"FortyNineWinsGiveNoBonus", {10, false, 49, 50, 0, 50, 0}, 10, 0, 20, 0, 0, false, false},
    {"FiftyWinsGiveOneStep", {10, false, 50, 50, 0, 50, 0}, 10, 10, 20, 20, 1, false, false},
    {"ThreeStepsAreOnePlusTwoPlusThree", {10, false, 150, 50, 0, 50, 0}, 10, 60, 20, 120, 3, false, false},
    {"BonusFollowsTheBoost", {10, true, 100, 50, 0, 50, 0}, 20, 60, 40, 120, 2, false, false},
    {"BonusExpStopsAtItsCap", {100000, false, 250, 50, 0, 50, 0}, 100000, 1000000, 200000, 2000000, 5, false, false},
    {"BonusPointStopsAtItsOwnCap", {50000, false, 250, 50, 0, 50, 0}, 50000, 750000, 100000, 1500000, 5, false, false},
    {"DoubleMultipliesEverything", {10, false, 50, 50, 0, 10, 20}, 20, 20, 40, 40, 1, true, false},
    {"DoubleNeedsTheRollBelowTheChance", {10, false, 0, 50, 0, 20, 20}, 10, 0, 20, 0, 0, false, false},
    {"TripleMultipliesEverything", {10, false, 50, 5, 10, 50, 0}, 30, 30, 60, 60, 1, false, true},
    {"TripleWinsOverDouble", {10, false, 0, 5, 10, 5, 10}, 30, 0, 60, 0, 0, true, true},
    {"ChanceMultipliesTheCappedBonus",
     {100000, false, 250, 5, 10, 50, 0},
     300000,
     3000000,
     600000,
     6000000,
     5,
     false,
     true},
};

class PrizeAwardTable : public ::testing::TestWithParam<AwardCase> {};

// The order of the calculation shows in the larger cases. The boost comes before the bonus: base
// 10 becomes 20, and two steps give 3 × 20 = 60. The cap comes before the chance: 250 wins would
// give 15 × 100000 = 1500000 bonus EXP, which stops at 1000000 and is then tripled to 3000000.
TEST_P(PrizeAwardTable, Pays) {
  const AwardCase& c = GetParam();
  const PrizeAward::Result r = PrizeAward::compute(c.in);
  EXPECT_EQ(r.exp, c.exp);
  EXPECT_EQ(r.bonusExp, c.bonusExp);
  EXPECT_EQ(r.point, c.point);
  EXPECT_EQ(r.bonusPoint, c.bonusPoint);
  EXPECT_EQ(r.bonusCount, c.bonusCount);
  EXPECT_EQ(r.isDouble, c.isDouble);
  EXPECT_EQ(r.isTriple, c.isTriple);
}

// The name function uses the case names as test names, so a duplicate name in kCases is rejected
// by GoogleTest.
INSTANTIATE_TEST_SUITE_P(Cases, PrizeAwardTable, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The sums cover a total below the cap, one that crosses it by 10, and one already at the cap that
// gains the largest tripled bonus of the table twice. The result must then be the cap itself, not
// a wrapped or larger number.
TEST(PrizeAward, PointTotalStopsAtTheCapWithoutOverflowing) {
  EXPECT_EQ(PrizeAward::addPoints(100, 20, 5), 125);
  EXPECT_EQ(PrizeAward::addPoints(PrizeAward::kPointUpperLimit - 10, 20, 0), PrizeAward::kPointUpperLimit);
  EXPECT_EQ(PrizeAward::addPoints(PrizeAward::kPointUpperLimit, 6000000, 6000000), PrizeAward::kPointUpperLimit);
}

}  // namespace
}  // namespace shelf
