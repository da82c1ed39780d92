#pragma once
// The authored booth: the one scene of the game, written as code.
namespace shelf {

class Scene;

/// Builds the night-time stall, its prizes, the shooting view, the HUD and every panel into
/// `scene`, and wires the game's components to them.
void buildBooth(Scene& scene);

}  // namespace shelf
