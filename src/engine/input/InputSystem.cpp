/*
 * Forwards the input phase to Input::latchFrame; the scene itself is unused.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace shelf {

void InputSystem::input(Scene&) { Input::instance().latchFrame(); }

}  // namespace shelf
