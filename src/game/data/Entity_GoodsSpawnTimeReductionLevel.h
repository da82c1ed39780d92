#pragma once
// Shop: prize respawn time reduction by level (row = level, from 0).
// Authored in assets/tables/Entity_GoodsSpawnTimeReductionLevel.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_GoodsSpawnTimeReductionLevel.
struct GoodsSpawnTimeReductionLevelRow {
  int Level = 0;
  int NextLevelPoint = 0;
  float ReductionTime = 0.0f;
};

class Entity_GoodsSpawnTimeReductionLevel : public EntitySheets<GoodsSpawnTimeReductionLevelRow> {
 public:
  static constexpr const char* kName = "Entity_GoodsSpawnTimeReductionLevel";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {
        {"Level", &Param::Level}, {"NextLevelPoint", &Param::NextLevelPoint}, {"ReductionTime", &Param::ReductionTime}};
    return c;
  }
};

}  // namespace shelf
