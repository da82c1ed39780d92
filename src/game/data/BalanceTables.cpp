/*
 * Reads the nine balance tables from CSV files and judges whether their rows fit the way the game
 * reads them by position. load fills each table together with a Source record of its file, line
 * numbers and clean flag, and gathers problems as it goes. checkLayout then gives each table a
 * Rules object, which uses that record to place a message on the right line. Both append to one
 * list, from which loadChecked throws the first entry. load has to run first, because the clean
 * flag decides whether layout messages are kept.
 */
#include "game/data/BalanceTables.h"

#include <fmt/format.h>

#include <cmath>

namespace shelf {
namespace {

// Collects layout problems of one table, placed on the line of the row they concern.
class Rules {
 public:
  // Both arguments are held by reference, so the source and the list must outlive this object.
  Rules(const BalanceTables::Source& source, std::vector<DataError>& problems)
      : m_source(source), m_problems(problems) {}

  // A table with load problems is not judged: its bad cells would only show up again here.
  void atHeader(const std::string& message) {
    if (m_source.clean) m_problems.emplace_back(m_source.file, m_source.headerLine, 0, message);
  }
  void atRow(size_t index, const std::string& message) {
    // A row with no recorded line falls back to the header line, so the message still names a
    // place in the right file.
    const int line = index < m_source.rowLines.size() ? m_source.rowLines[index] : m_source.headerLine;
    if (m_source.clean) m_problems.emplace_back(m_source.file, line, 0, message);
  }
  // Row labels are for the authors; a wrong one means a row is missing or doubled above it.
  void label(size_t index, const char* column, int value, int expected) {
    if (value != expected) {
      atRow(index, fmt::format("{}: expected {} on row {} (rows are read by position), found {}", column, expected,
                               index, value));
    }
  }
  // Callers stop on false, so the row checks after it can count on a last row being there.
  bool enoughRows(int rows, int needed, const char* what) {
    if (rows >= needed) return true;
    atHeader(fmt::format("expected at least {} rows ({}), found {}", needed, what, rows));
    return false;
  }

 private:
  const BalanceTables::Source& m_source;
  std::vector<DataError>& m_problems;
};

// Gives the rows of the first sheet. A table without sheets yields a shared empty vector, which is
// static so that the returned reference stays valid.
template <class T>
const std::vector<typename T::Param>& rowsOf(const T& table) {
  static const std::vector<typename T::Param> none;
  return table.sheets.empty() ? none : table.sheets.front().list;
}

// Weapon tables: row L is level L, row 0 the weapon before purchase, and one closing row after
// the highest level with NextLevelPoint 0. `ownedFromStart` tables never read their row 0.
template <class T, class Extra>
void checkWeapon(const T& table, Rules& rules, bool ownedFromStart, Extra checkExtra) {
  const auto& rows = rowsOf(table);
  const int n = static_cast<int>(rows.size());
  // A weapon owned from the start needs one row more, since its row 0 is only a placeholder and
  // level 1 must exist.
  if (!rules.enoughRows(n, ownedFromStart ? 3 : 2,
                        ownedFromStart ? "level 0, level 1 and the closing row" : "level 0 and the closing row")) {
    return;
  }
  for (int i = 0; i < n; ++i) {
    const auto& r = rows[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i);
    rules.label(at, "Level", r.Level, i);
    // With 5 rows, row 4 closes the table and level 3 is the highest. The closing row's speed,
    // weight and extra columns are not judged.
    if (i == n - 1) {
      if (r.NextLevelPoint != 0) {
        rules.atRow(at, fmt::format("NextLevelPoint: expected 0 on the last row (it closes the table: level {} is "
                                    "the highest), found {}",
                                    n - 2, r.NextLevelPoint));
      }
      continue;
    }
    if (ownedFromStart && i == 0) continue;  // never read
    // Each row holds the price of the next level, so row 0 carries the price of level 1, which is
    // the purchase itself.
    if (r.NextLevelPoint <= 0) {
      rules.atRow(at, fmt::format("NextLevelPoint: expected the price of level {} (more than 0; only the last row has "
                                  "0), found {}",
                                  i + 1, r.NextLevelPoint));
    }
    const bool speedOk = r.BulletSpeed > 0.0f && std::isfinite(r.BulletSpeed);
    // The negated comparison also catches NaN, which fails every ordering test. Infinity passes it
    // and is reported by the branch below.
    if (!(r.BulletSpeed > 0.0f)) {
      rules.atRow(at, fmt::format("BulletSpeed: expected more than 0, found {}", r.BulletSpeed));
    } else if (!speedOk) {
      rules.atRow(at, fmt::format("BulletSpeed: expected a finite impulse, found {}", r.BulletSpeed));
    }
    // A weight of zero or less and a weight outside the permitted range get different messages,
    // but either one clears weightOk.
    const bool weightOk =
        r.BulletWeight >= BalanceTables::kMinBulletWeight && r.BulletWeight <= BalanceTables::kMaxBulletWeight;
    if (!(r.BulletWeight > 0.0f)) {
      rules.atRow(at, fmt::format("BulletWeight: expected more than 0, found {}", r.BulletWeight));
    } else if (!weightOk) {
      rules.atRow(at, fmt::format("BulletWeight: expected a projectile mass from {} to {} kg, found {}",
                                  BalanceTables::kMinBulletWeight, BalanceTables::kMaxBulletWeight, r.BulletWeight));
    }
    // The ratio is judged only when both cells are good by themselves. This avoids a division by
    // zero and a second message about a cell already reported.
    if (speedOk && weightOk) {
      // An impulse divided by a mass gives the launch speed from rest: 6 / 0.3 is 20 m/s. Two
      // cells can each be in range while their ratio is not, which is why it has its own limits.
      const double speed = double(r.BulletSpeed) / double(r.BulletWeight);
      if (!(speed >= BalanceTables::kMinLaunchSpeed && speed <= BalanceTables::kMaxLaunchSpeed)) {
        rules.atRow(at, fmt::format("BulletSpeed / BulletWeight: expected a launch speed from {} to {} m/s, found {:g} "
                                    "m/s ({} / {})",
                                    BalanceTables::kMinLaunchSpeed, BalanceTables::kMaxLaunchSpeed, speed,
                                    r.BulletSpeed, r.BulletWeight));
      }
    }
    // Columns that only some weapons have are checked by the caller's function, for the same rows
    // as the shared columns.
    checkExtra(at, r);
  }
}

// Shop tables: row S is shop level S from 0; the last row's NextLevelPoint 0 marks the highest.
template <class T, class Extra>
void checkShop(const T& table, Rules& rules, Extra checkExtra) {
  const auto& rows = rowsOf(table);
  const int n = static_cast<int>(rows.size());
  if (!rules.enoughRows(n, 1, "level 0")) return;
  for (int i = 0; i < n; ++i) {
    const auto& r = rows[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i);
    rules.label(at, "Level", r.Level, i);
    // A single row is allowed: row 0 is then also the last, so its price must be 0. With 4 rows,
    // rows 0 to 2 need a price above 0 and row 3 marks level 3 as the highest.
    if (i == n - 1 && r.NextLevelPoint != 0) {
      rules.atRow(at, fmt::format("NextLevelPoint: expected 0 on the last row (it marks level {} as the highest), "
                                  "found {}",
                                  i, r.NextLevelPoint));
    } else if (i < n - 1 && r.NextLevelPoint <= 0) {
      rules.atRow(at, fmt::format("NextLevelPoint: expected the price of level {} (more than 0; only the last row has "
                                  "0), found {}",
                                  i + 1, r.NextLevelPoint));
    }
    // Unlike in checkWeapon, the last row is passed on too, because here it is a level that can be
    // reached and its values count.
    checkExtra(at, r);
  }
}

void checkAtLeastOne(Rules& rules, size_t at, const char* column, int value) {
  if (value < 1) rules.atRow(at, fmt::format("{}: expected at least 1, found {}", column, value));
}

// What one pull of the trigger fires or costs: more than this cannot be afforded with any
// magazine the tables give, and a burst of millions would stall the game.
constexpr int kMaxPerTrigger = 100;

void checkPerTrigger(Rules& rules, size_t at, const char* column, int value) {
  if (value < 1 || value > kMaxPerTrigger)
    rules.atRow(at, fmt::format("{}: expected 1 to {} per trigger, found {}", column, kMaxPerTrigger, value));
}

void checkSpread(Rules& rules, size_t at, int numberOfShot) {
  if (numberOfShot < 1 || numberOfShot > BalanceTables::kShotGunFiringPoints) {
    rules.atRow(at,
                fmt::format("NumberOfShot: expected 1 to {} (a volley fires from distinct muzzles, and the booth "
                            "has {}), found {}",
                            BalanceTables::kShotGunFiringPoints, BalanceTables::kShotGunFiringPoints, numberOfShot));
  }
}

// The limits match the range from which the chance rolls are drawn. Writing the test as a negated
// range makes NaN fail as well.
void checkProbability(Rules& rules, size_t at, float p) {
  if (!(p >= 0.0f && p <= 100.0f)) {
    rules.atRow(at, fmt::format("Probability: expected a percentage from 0 to 100, found {}", p));
  }
}

}  // namespace

// Loads the tables without judging their layout. A DataError from one file is recorded and the
// next file is still read, so a single run can report problems from several tables.
BalanceTables BalanceTables::load(const std::filesystem::path& dir, std::vector<DataError>& problems) {
  BalanceTables t;
  auto one = [&](auto& table) {
    using T = std::decay_t<decltype(table)>;
    const std::filesystem::path file = dir / (std::string(T::kName) + ".csv");
    // The entry is made before the file is opened, so a table that cannot be read still has its
    // path on record. checkLayout finds it again under the same kName.
    Source& src = t.m_sources[T::kName];
    src.file = file.string();
    // The list may already hold problems of earlier tables, so only growth during this one counts:
    // 3 before and 3 after is clean, 3 before and 4 after is not.
    const size_t before = problems.size();
    try {
      const CsvDocument doc = Csv::load(file);
      if (!doc.rows.empty()) src.headerLine = doc.rows.front().line;
      table = loadEntity<T>(doc, problems, &src.rowLines);
    } catch (const DataError& e) {
      problems.push_back(e);
      // Leaves a failed table empty; its clean flag then keeps checkLayout from adding complaints
      // about missing rows.
      table = T{};
    }
    src.clean = problems.size() == before;
  };
  // The order of these calls is the order of the problems in the list, and so decides which one
  // loadChecked throws.
  one(t.playerStatus);
  one(t.normalGunStatus);
  one(t.shotGunStatus);
  one(t.machineGunStatus);
  one(t.shotMachineGunStatus);
  one(t.goodsExpAndPointData);
  one(t.goodsSpawnTimeReductionLevel);
  one(t.doubleChanceLevel);
  one(t.tripleChanceLevel);
  return t;
}

// Either returns tables that passed both stages or throws a DataError; a caller never receives a
// partly valid set.
BalanceTables BalanceTables::loadChecked(const std::filesystem::path& dir, int prizeKinds) {
  std::vector<DataError> problems;
  BalanceTables t = load(dir, problems);
  t.checkLayout(prizeKinds, "prize kinds", problems);
  // Load problems precede layout problems, so a bad cell in the last table is thrown ahead of a
  // layout mistake in the first.
  if (!problems.empty()) throw problems.front();
  return t;
}

// An unknown name gets a shared empty record, so the lookup adds nothing to the map and the
// returned reference stays valid.
const BalanceTables::Source& BalanceTables::source(std::string_view name) const {
  static const Source none;
  const auto it = m_sources.find(name);
  return it == m_sources.end() ? none : it->second;
}

int BalanceTables::totalRows() const {
  return rowCount(playerStatus) + rowCount(normalGunStatus) + rowCount(shotGunStatus) + rowCount(machineGunStatus) +
         rowCount(shotMachineGunStatus) + rowCount(goodsExpAndPointData) + rowCount(goodsSpawnTimeReductionLevel) +
         rowCount(doubleChanceLevel) + rowCount(tripleChanceLevel);
}

// Appends what it finds and carries on, one block per table. prizeKinds is the number that both
// the unlock column and the goods table are measured against; prizeSource only words the messages.
void BalanceTables::checkLayout(int prizeKinds, std::string_view prizeSource, std::vector<DataError>& problems) const {
  {
    // Level L reads UnlockedGoods and MaxBulletCount from row L−1 and Exp from row L, so row i
    // is labelled level i+1 and its Exp is what it takes to reach that level. The last row's
    // Exp 0 makes the level before it the highest.
    Rules rules(source(Entity_PlayerStatus::kName), problems);
    const auto& rows = rowsOf(playerStatus);
    const int n = static_cast<int>(rows.size());
    if (rules.enoughRows(n, 2, "level 1 and the closing row with Exp 0")) {
      for (int i = 0; i < n; ++i) {
        const auto& r = rows[static_cast<size_t>(i)];
        const size_t at = static_cast<size_t>(i);
        rules.label(at, "Level", r.Level, i + 1);
        // With Exp 0, 100, 0 on three rows, level 2 takes 100 EXP and row 2 closes the table,
        // making level 2 the highest. Row 0 is not judged, since no level reads its Exp.
        if (i == n - 1 && r.Exp != 0) {
          rules.atRow(
              at, fmt::format("Exp: expected 0 on the last row (it makes level {} the highest), found {}", i, r.Exp));
        } else if (i > 0 && i < n - 1 && r.Exp <= 0) {
          rules.atRow(at, fmt::format("Exp: expected the EXP needed to reach level {} (more than 0; only the last row "
                                      "has 0), found {}",
                                      i + 1, r.Exp));
        }
        // The closing row is held to this too. The comparison with the row before runs only for a
        // value in range, so one cell gives one message: 3, 5, 4 is reported on the third row.
        if (r.UnlockedGoods < 1 || r.UnlockedGoods > prizeKinds) {
          rules.atRow(at, fmt::format("UnlockedGoods: expected 1 to {} ({}), found {}", prizeKinds, prizeSource,
                                      r.UnlockedGoods));
        } else if (i > 0 && r.UnlockedGoods < rows[at - 1].UnlockedGoods) {
          rules.atRow(at, fmt::format("UnlockedGoods: expected at least {} as on the row before (the prize range never "
                                      "shrinks), found {}",
                                      rows[at - 1].UnlockedGoods, r.UnlockedGoods));
        }
        checkAtLeastOne(rules, at, "MaxBulletCount", r.MaxBulletCount);
      }
    }
  }
  {
    Rules rules(source(Entity_NormalGunStatus::kName), problems);
    // The normal gun is the weapon owned from the start, and it has no columns beyond the shared
    // ones.
    checkWeapon(normalGunStatus, rules, true, [](size_t, const auto&) {});
  }
  {
    Rules rules(source(Entity_ShotGunStatus::kName), problems);
    checkWeapon(shotGunStatus, rules, false, [&](size_t at, const Entity_ShotGunStatus::Param& r) {
      // The shot count is limited by the muzzles, while the bullets it costs have the wider
      // per-trigger limit.
      checkSpread(rules, at, r.NumberOfShot);
      checkPerTrigger(rules, at, "NumberOfDecrease", r.NumberOfDecrease);
    });
  }
  {
    Rules rules(source(Entity_MachineGunStatus::kName), problems);
    checkWeapon(machineGunStatus, rules, false, [&](size_t at, const Entity_MachineGunStatus::Param& r) {
      checkPerTrigger(rules, at, "NumberOfShot", r.NumberOfShot);
      checkPerTrigger(rules, at, "NumberOfDecrease", r.NumberOfDecrease);
    });
  }
  {
    Rules rules(source(Entity_ShotMachineGunStatus::kName), problems);
    checkWeapon(shotMachineGunStatus, rules, false, [&](size_t at, const Entity_ShotMachineGunStatus::Param& r) {
      checkSpread(rules, at, r.NumberOfShot);
      checkPerTrigger(rules, at, "NumberOfTimes", r.NumberOfTimes);
      checkPerTrigger(rules, at, "NumberOfDecrease", r.NumberOfDecrease);
    });
  }
  {
    Rules rules(source(Entity_GoodsExpAndPointData::kName), problems);
    const auto& rows = rowsOf(goodsExpAndPointData);
    // A wrong count does not end the checks: the rows that exist are still judged, and their
    // labels help to show where one is missing or doubled.
    if (static_cast<int>(rows.size()) != prizeKinds) {
      rules.atHeader(
          fmt::format("expected one row per prize kind ({} {}), found {} rows", prizeKinds, prizeSource, rows.size()));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      rules.label(i, "GoodsNo", rows[i].GoodsNo, static_cast<int>(i));
      // Points are twice the EXP and a boost doubles both again: keep 4 × Exp inside an int.
      if (rows[i].Exp < 1 || rows[i].Exp > 500000000) {
        rules.atRow(i, fmt::format("Exp: expected 1 to 500000000, found {}", rows[i].Exp));
      }
    }
  }
  {
    Rules rules(source(Entity_GoodsSpawnTimeReductionLevel::kName), problems);
    // The delay only falls as the level rises, so once one row fails the later ones would too; the
    // flag keeps the report to the first of them.
    bool delayReported = false;
    checkShop(goodsSpawnTimeReductionLevel, rules, [&](size_t at, const Entity_GoodsSpawnTimeReductionLevel::Param& r) {
      // The refill delay is derived from the level alone; the table has to stop before it reaches 0 s.
      if (!delayReported && kDefaultSpawnDelay - kSpawnDelayReductionPerLevel * static_cast<float>(at) <= 0.0f) {
        delayReported = true;
        rules.atRow(at, fmt::format("Level: expected the table to end before level {}: at level {} the prize refill "
                                    "delay is 0 s or less",
                                    at, at));
      }
      // The negated form rejects NaN along with negative values.
      if (!(r.ReductionTime >= 0.0f)) {
        rules.atRow(at, fmt::format("ReductionTime: expected 0 or more, found {}", r.ReductionTime));
      }
    });
  }
  {
    Rules rules(source(Entity_DoubleChanceLevel::kName), problems);
    checkShop(doubleChanceLevel, rules,
              [&](size_t at, const Entity_DoubleChanceLevel::Param& r) { checkProbability(rules, at, r.Probability); });
  }
  {
    Rules rules(source(Entity_TripleChanceLevel::kName), problems);
    checkShop(tripleChanceLevel, rules,
              [&](size_t at, const Entity_TripleChanceLevel::Param& r) { checkProbability(rules, at, r.Probability); });
  }
}

}  // namespace shelf
