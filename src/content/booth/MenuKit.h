#pragma once
// Pieces the menu panels share: the point coin beside a price and a caption-and-figure row.
#include <string>

#include "content/booth/UiKit.h"

namespace shelf::booth::ui {

/// The point coin, `size` reference pixels across; never takes a tap of its own.
Image& pointCoin(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, float size);
/// Shows `coin` only while `price` shows a number: a price that reads "Level MAX" stands alone,
/// centred across the coin's place and its own.
void coinFollowsPrice(Label& price, Image& coin);
/// A rounded strip with a caption on the left and a figure label on the right (returned),
/// named `figureName` so the field that shows it points at it.
Label& figureRow(Scene& scene, GameObject& parent, const std::string& rowName, Vec2 pos, Vec2 size,
                 const std::string& caption, const std::string& figureName, float fontSize);

}  // namespace shelf::booth::ui
