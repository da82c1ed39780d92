#pragma once
// The sign over the stall: "射的" painted on a lacquered board.
#include "engine/core/Math.h"

namespace shelf {
class GameObject;
class Scene;
}  // namespace shelf

namespace shelf::booth {

/// Builds the sign board, `width` metres wide, centred at local `pos` under `parent`, facing -Z.
void buildSignBoard(Scene& scene, GameObject& parent, const Vec3& pos, float width);

}  // namespace shelf::booth
