#pragma once
// The aiming reticle: a white ring between two near-black ones, with a red dot outlined in
// black in the middle. Over anything light its dark edges show, over anything dark its white
// band does, so it reads over every prize, the boards and the back wall. Its hole is wider
// than the narrowest prize, which shows whole inside it; the ring is about the size of a
// spread volley's landing disc.
#include "engine/render/Texture.h"

namespace shelf::booth::reticle {

// Radii in the canvas's reference pixels.
inline constexpr float kSize = 64.0f;        ///< the element is kSize x kSize
inline constexpr float kOuter = 31.0f;       ///< outer edge of the outer dark band
inline constexpr float kLightOuter = 26.5f;  ///< the white band lies between these two
inline constexpr float kLightInner = 21.5f;
inline constexpr float kInner = 18.0f;  ///< inner edge of the inner dark band
inline constexpr float kDotOutline = 5.5f;
inline constexpr float kDot = 4.0f;

/// The reticle's picture (drawn at twice the reference size, so it stays sharp at 4K).
TexturePtr texture();

}  // namespace shelf::booth::reticle
