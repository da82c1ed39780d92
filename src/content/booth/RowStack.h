#pragma once
// Lays the children of its object out as a column from the top down, in child order, so that
// rows added at the end appear at the bottom and the rest close up when the first one goes.
#include "engine/core/Component.h"

namespace shelf::booth {

class RowStack : public Component {
 public:
  float rowHeight = 80.0f;  ///< reference pixels per row, spacing included
  void update(float dt) override;
};

}  // namespace shelf::booth
