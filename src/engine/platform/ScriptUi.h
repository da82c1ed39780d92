#pragma once
// The script runner's player commands (tap, press, move, release, drag, gyro) and the "ui"
// and "objects" parts of dump. Script coordinates are reference pixels of a 1920 x 1080
// screen, origin bottom left, stretched to the real screen: (1920, 1080) is always the top
// right corner whatever the window's size.
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace shelf {

/// Registers the commands and dump sections (idempotent); the app calls it at start-up.
void registerUiScript();

class Scene;

/// The dump's "ui" section: the active UI objects with their texts, state and "rect"s.
nlohmann::json dumpUi(Scene& scene);
/// The dump's "objects" section: the tagged scene objects with their positions and "screen"s.
nlohmann::json dumpObjects(Scene& scene);

/// Script reference pixels to screen pixels.
Vec2 scriptToScreen(Vec2 referencePixels);

}  // namespace shelf
