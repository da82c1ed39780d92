#pragma once
// The device's plain shapes, drawn once per size: rounded rectangles (white, tinted by the
// image's colour; the advert views use them too) and the bell above the permission question.
#include "engine/render/Texture.h"

namespace shelf::sdk {

/// A white rounded rectangle of `width` x `height` pixels with corners of `radius`.
TexturePtr roundedShape(int width, int height, int radius);
/// A white bell, `size` pixels square.
TexturePtr bellShape(int size);

}  // namespace shelf::sdk
