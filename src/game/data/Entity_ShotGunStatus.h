#pragma once
// Shotgun by level (row = level, row 0 = not bought).
// Authored in assets/tables/Entity_ShotGunStatus.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_ShotGunStatus and of Entity_MachineGunStatus (the same columns).
struct SpreadGunStatusRow {
  int Level = 0;
  int NextLevelPoint = 0;
  float BulletSpeed = 0.0f;
  float BulletWeight = 0.0f;
  int NumberOfShot = 0;
  int NumberOfDecrease = 0;
};

class Entity_ShotGunStatus : public EntitySheets<SpreadGunStatusRow> {
 public:
  static constexpr const char* kName = "Entity_ShotGunStatus";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {{"Level", &Param::Level},
                                                       {"NextLevelPoint", &Param::NextLevelPoint},
                                                       {"BulletSpeed", &Param::BulletSpeed},
                                                       {"BulletWeight", &Param::BulletWeight},
                                                       {"NumberOfShot", &Param::NumberOfShot},
                                                       {"NumberOfDecrease", &Param::NumberOfDecrease}};
    return c;
  }
};

}  // namespace shelf
