#pragma once
// Normal gun by level (row = level; always owned from level 1).
// Authored in assets/tables/Entity_NormalGunStatus.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_NormalGunStatus.
struct NormalGunStatusRow {
  int Level = 0;
  int NextLevelPoint = 0;
  float BulletSpeed = 0.0f;
  float BulletWeight = 0.0f;
};

class Entity_NormalGunStatus : public EntitySheets<NormalGunStatusRow> {
 public:
  static constexpr const char* kName = "Entity_NormalGunStatus";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {{"Level", &Param::Level},
                                                       {"NextLevelPoint", &Param::NextLevelPoint},
                                                       {"BulletSpeed", &Param::BulletSpeed},
                                                       {"BulletWeight", &Param::BulletWeight}};
    return c;
  }
};

}  // namespace shelf
