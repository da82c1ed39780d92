#pragma once
// The row shape the shotgun's and the machine gun's tables share: a weapon level that fires
// NumberOfShot projectiles (a spread or a burst) for NumberOfDecrease bullets.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_ShotGunStatus or of Entity_MachineGunStatus.
struct SpreadGunStatusRow {
  int Level = 0;
  int NextLevelPoint = 0;
  float BulletSpeed = 0.0f;
  float BulletWeight = 0.0f;
  int NumberOfShot = 0;
  int NumberOfDecrease = 0;
};

/// The CSV columns of both tables in declared order, bound to the fields of the row.
inline const std::vector<EntityColumn<SpreadGunStatusRow>>& spreadGunStatusColumns() {
  static const std::vector<EntityColumn<SpreadGunStatusRow>> c = {
      {"Level", &SpreadGunStatusRow::Level},
      {"NextLevelPoint", &SpreadGunStatusRow::NextLevelPoint},
      {"BulletSpeed", &SpreadGunStatusRow::BulletSpeed},
      {"BulletWeight", &SpreadGunStatusRow::BulletWeight},
      {"NumberOfShot", &SpreadGunStatusRow::NumberOfShot},
      {"NumberOfDecrease", &SpreadGunStatusRow::NumberOfDecrease}};
  return c;
}

}  // namespace shelf
