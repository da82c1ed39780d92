#pragma once
// Shop: double chance by level (row = level, from 0); Probability in percent.
// Authored in assets/tables/Entity_DoubleChanceLevel.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_DoubleChanceLevel.
struct DoubleChanceLevelRow {
  int Level = 0;
  int NextLevelPoint = 0;
  float Probability = 0.0f;
};

class Entity_DoubleChanceLevel : public EntitySheets<DoubleChanceLevelRow> {
 public:
  static constexpr const char* kName = "Entity_DoubleChanceLevel";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {
        {"Level", &Param::Level}, {"NextLevelPoint", &Param::NextLevelPoint}, {"Probability", &Param::Probability}};
    return c;
  }
};

}  // namespace shelf
