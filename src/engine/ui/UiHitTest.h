#pragma once
// The UI hit test the game uses ("is the finger on a button?"): every UI element that takes
// pointer hits under a screen point, front to back.
#include <vector>

#include "engine/core/Math.h"

namespace shelf {

class Scene;
class GameObject;

/// Objects of the active raycast-target graphics under `screenPixels` (origin bottom left),
/// topmost first. Empty when the scene has no UI.
std::vector<GameObject*> uiRaycastAll(Scene& scene, Vec2 screenPixels);

}  // namespace shelf
