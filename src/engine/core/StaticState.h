#pragma once
// Class-wide state of the game's components is static; every registered reset runs when a
// scene is built, so one process can build many scenes (tests do) from a clean state.
#include <functional>

namespace shelf {

/// Registers a reset; returns true so it can initialise a static: `static inline bool r = ...`.
bool registerStaticReset(std::function<void()> reset);

/// Runs every registered reset (the Scene constructor calls it).
void resetStaticState();

}  // namespace shelf
