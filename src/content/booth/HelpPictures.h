#pragma once
// The pictures of the help pages: one per page of each of the six topics (7, 3, 4, 3, 3, 3).
#include <vector>

#include "engine/render/Texture.h"

namespace shelf::booth {

/// Pictures of topic `topic` (0..5), one per page, in page order.
std::vector<TexturePtr> helpPictures(int topic);

}  // namespace shelf::booth
