#pragma once
// Turns Images and Labels into quads for the UI renderer (screen pixels).
#include <cstdint>

namespace shelf {

class Graphic;
class UiRenderer;

/// Queues the quads of one graphic; `scale` is screen pixels per canvas reference pixel.
void drawGraphic(UiRenderer& renderer, Graphic& graphic, float scale);
/// Generation of the shared glyph atlas (changes when it is cleared).
uint64_t uiAtlasGeneration();

}  // namespace shelf
