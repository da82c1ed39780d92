#pragma once
// Player levels: the EXP needed to reach each level, and the prize kinds and bullet capacity at it.
// Authored in assets/tables/Entity_PlayerStatus.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_PlayerStatus.
struct PlayerStatusRow {
  int Level = 0;
  int Exp = 0;
  int UnlockedGoods = 0;
  int MaxBulletCount = 0;
};

class Entity_PlayerStatus : public EntitySheets<PlayerStatusRow> {
 public:
  static constexpr const char* kName = "Entity_PlayerStatus";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {{"Level", &Param::Level},
                                                       {"Exp", &Param::Exp},
                                                       {"UnlockedGoods", &Param::UnlockedGoods},
                                                       {"MaxBulletCount", &Param::MaxBulletCount}};
    return c;
  }
};

}  // namespace shelf
