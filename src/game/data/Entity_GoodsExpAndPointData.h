#pragma once
// EXP of one win of each prize kind (row = prize number); its points are twice that.
// Authored in assets/tables/Entity_GoodsExpAndPointData.csv; read-only at run time.
#include <vector>

#include "game/data/EntityTable.h"

namespace shelf {

/// One row of Entity_GoodsExpAndPointData.
struct GoodsExpAndPointDataRow {
  int GoodsNo = 0;
  int Exp = 0;
};

class Entity_GoodsExpAndPointData : public EntitySheets<GoodsExpAndPointDataRow> {
 public:
  static constexpr const char* kName = "Entity_GoodsExpAndPointData";

  /// The CSV columns in declared order, bound to the fields of Param.
  static const std::vector<EntityColumn<Param>>& columns() {
    static const std::vector<EntityColumn<Param>> c = {{"GoodsNo", &Param::GoodsNo}, {"Exp", &Param::Exp}};
    return c;
  }
};

}  // namespace shelf
