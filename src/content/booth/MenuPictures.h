#pragma once
// Pictures of the menu panels: the point coin, the padlock of the locked weapon, the question
// mark of a prize not won yet, and the four guns rendered from their models. Each is made when
// first shown, not while the booth is built (a gun is drawn into the picture cache ahead, in a
// frame with time to spare).
#include <vector>

#include "engine/render/Texture.h"

namespace shelf {
class Scene;
}

namespace shelf::booth {

/// A gold coin stamped "Pt" (square).
TexturePtr pointCoinPicture();
/// A padlock, closed (taller than wide, 3:4).
TexturePtr padlockPicture();
/// A card with a big question mark (square).
TexturePtr questionMarkPicture();
/// Each gun seen from its right side, muzzle to the right (2:1), by weapon index; rendered
/// when there is a GL context, a drawn silhouette card when there is not.
std::vector<TexturePtr> gunPictures(Scene& scene);

}  // namespace shelf::booth
