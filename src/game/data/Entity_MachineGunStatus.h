#pragma once
// Machine gun by level (row = level, row 0 = not bought).
// Authored in assets/tables/Entity_MachineGunStatus.csv; read-only at run time.
#include <vector>

#include "game/data/SpreadGunStatus.h"

namespace shelf {

class Entity_MachineGunStatus : public EntitySheets<SpreadGunStatusRow> {
 public:
  static constexpr const char* kName = "Entity_MachineGunStatus";

  static const std::vector<EntityColumn<Param>>& columns() { return spreadGunStatusColumns(); }
};

}  // namespace shelf
