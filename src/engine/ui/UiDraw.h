#pragma once
// Turns Images and Labels into quads for the UI renderer (screen pixels).
#include <cstdint>

#include "engine/core/Math.h"

namespace shelf {

class Graphic;
class Label;
class RectTransform;
class UiRenderer;
struct TextLayoutResult;

/// A label as it is drawn: its rectangle in screen pixels, its text laid out there, and how far
/// below the rectangle's top the layout starts. `layout` is null when nothing is drawn.
struct PlacedLabel {
  const TextLayoutResult* layout = nullptr;
  Vec2 box{0.0f};
  float top = 0.0f;
};
PlacedLabel placeLabel(Label& label, const RectTransform& rt, float scale);

/// Queues the quads of one graphic; `scale` is screen pixels per canvas reference pixel.
void drawGraphic(UiRenderer& renderer, Graphic& graphic, float scale);
/// Generation of the shared glyph atlas (changes when it is cleared).
uint64_t uiAtlasGeneration();

}  // namespace shelf
