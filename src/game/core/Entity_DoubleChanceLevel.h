#pragma once
// Shop: double chance by level (row = level, from 0); Probability in percent.
// Authored in assets/tables/Entity_DoubleChanceLevel.csv; read-only at run time.
#include <string>
#include <vector>

#include "game/core/EntityTable.h"

namespace shelf {

class Entity_DoubleChanceLevel {
 public:
  static constexpr const char* kName = "Entity_DoubleChanceLevel";

  struct Param {
    int Level = 0;
    int NextLevelPoint = 0;
    float Probability = 0.0f;
  };
  struct Sheet {
    std::string name;
    std::vector<Param> list;
  };
  std::vector<Sheet> sheets;

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {
        {"Level", &Param::Level},
        {"NextLevelPoint", &Param::NextLevelPoint},
        {"Probability", &Param::Probability}};
    return c;
  }
};

}  // namespace shelf
