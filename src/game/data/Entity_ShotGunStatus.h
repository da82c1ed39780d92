#pragma once
// Shotgun by level (row = level, row 0 = not bought).
// Authored in assets/tables/Entity_ShotGunStatus.csv; read-only at run time.
#include <vector>

#include "game/data/SpreadGunStatus.h"

namespace shelf {

class Entity_ShotGunStatus : public EntitySheets<SpreadGunStatusRow> {
 public:
  static constexpr const char* kName = "Entity_ShotGunStatus";

  static const std::vector<EntityColumn<Param>>& columns() { return spreadGunStatusColumns(); }
};

}  // namespace shelf
