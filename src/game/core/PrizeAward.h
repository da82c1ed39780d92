#pragma once
// What one won prize pays: the goods table's EXP for it (doubled during an advert boost, with
// points at twice the EXP, four times during a boost), a bonus for a prize won many times,
// and the double or triple chance on all of it. Pure arithmetic: the award routine draws the
// chance numbers, shows the messages and stores the totals.
namespace shelf {

class PrizeAward {
 public:
  /// Cap on the stored point total applied by each award.
  static constexpr int kPointUpperLimit = 2000000000;
  /// Caps on one award's repeat-win bonus, before the chance multiplies it.
  static constexpr int kBonusExpCap = 1000000;
  static constexpr int kBonusPointCap = 2000000;
  /// Every this many earlier wins of the same prize raise its bonus by one step.
  static constexpr int kWinsPerBonusStep = 50;

  struct Input {
    int baseExp = 0;              ///< Exp of the prize's row in the goods table
    bool boosting = false;        ///< an advert boost runs
    int timesWonBefore = 0;       ///< the prize's win counter before this win
    float tripleRoll = 100;       ///< drawn in [0, 100)
    float tripleProbability = 0;  ///< percent
    float doubleRoll = 100;
    float doubleProbability = 0;
  };
  struct Result {
    int exp = 0;
    int bonusExp = 0;
    int point = 0;
    int bonusPoint = 0;
    int bonusCount = 0;     ///< bonus steps (0: no bonus message)
    bool isDouble = false;  ///< the double chance hit (it may hit alongside the triple)
    bool isTriple = false;  ///< the triple chance hit; it wins over the double
    int multiplier() const { return isTriple ? 3 : (isDouble ? 2 : 1); }
  };

  static Result compute(const Input& in);
  /// The point total after an award of `point` + `bonusPoint`, held at kPointUpperLimit.
  static int addPoints(int total, int point, int bonusPoint);
  /// base × (1 + 2 + … + steps), held at `cap`.
  static int repeatWinBonus(int base, int steps, int cap);
};

}  // namespace shelf
