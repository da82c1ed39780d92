/*
 * Turns one win into EXP and points: compute settles the base amounts, derives a capped repeat-win
 * bonus from them and multiplies all four, and addPoints then folds the award into a stored total.
 */
#include "game/core/PrizeAward.h"

#include <algorithm>

namespace shelf {

int PrizeAward::repeatWinBonus(int base, int steps, int cap) {
  int bonus = 0;
  for (int i = 1; i <= steps; ++i) {
    // Summed in 64 bits so the cap test sees the true value; base 10 with 3 steps gives 10, 30,
    // 60.
    const long long next = static_cast<long long>(bonus) + static_cast<long long>(base) * i;
    if (next > cap) return cap;
    bonus = static_cast<int>(next);
  }
  return bonus;
}

PrizeAward::Result PrizeAward::compute(const Input& in) {
  Result r;
  r.exp = in.boosting ? 2 * in.baseExp : in.baseExp;
  r.point = in.boosting ? 4 * in.baseExp : 2 * in.baseExp;
  r.bonusCount = in.timesWonBefore / kWinsPerBonusStep;
  r.bonusExp = repeatWinBonus(r.exp, r.bonusCount, kBonusExpCap);
  r.bonusPoint = repeatWinBonus(r.point, r.bonusCount, kBonusPointCap);
  r.isTriple = in.tripleRoll < in.tripleProbability;
  r.isDouble = in.doubleRoll < in.doubleProbability;
  // Reads isTriple and isDouble, so both must be set first.
  const int m = r.multiplier();
  r.point *= m;
  r.bonusPoint *= m;
  r.exp *= m;
  r.bonusExp *= m;
  return r;
}

int PrizeAward::addPoints(int total, int point, int bonusPoint) {
  const long long sum = static_cast<long long>(total) + point + bonusPoint;
  return static_cast<int>(std::min<long long>(sum, kPointUpperLimit));
}

}  // namespace shelf
