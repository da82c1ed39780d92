#pragma once
// Shotgun by level (row = level, row 0 = not bought).
// Authored in assets/tables/Entity_ShotGunStatus.csv; read-only at run time.
#include <string>
#include <vector>

#include "game/core/EntityTable.h"

namespace shelf {

class Entity_ShotGunStatus {
 public:
  static constexpr const char* kName = "Entity_ShotGunStatus";

  struct Param {
    int Level = 0;
    int NextLevelPoint = 0;
    float BulletSpeed = 0.0f;
    float BulletWeight = 0.0f;
    int NumberOfShot = 0;
    int NumberOfDecrease = 0;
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
        {"BulletSpeed", &Param::BulletSpeed},
        {"BulletWeight", &Param::BulletWeight},
        {"NumberOfShot", &Param::NumberOfShot},
        {"NumberOfDecrease", &Param::NumberOfDecrease}};
    return c;
  }
};

}  // namespace shelf
