/*
 * Turns SDL key and game-controller events into navigation keys and a stick position on the shared
 * Input. Events enter through handle, which asks two lookup functions what a key or button means
 * and passes presses and releases on. One controller is followed at a time: the first that opens
 * is kept until it is removed, and button and axis events from others are swallowed. Both stick
 * axes and the trigger's state are remembered between events, because an axis event reports a
 * single axis.
 */
#include "engine/render/PadInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace shelf {
namespace {

// The stick rests a little off centre on most pads; below this it counts as centred.
constexpr float kPadDeadZone = 0.2f;
// Two thresholds keep a half-pulled trigger from flickering: a pull to 16000 presses, easing back
// to 12000 keeps it pressed, and 8000 or less lets go.
constexpr int kPadTriggerDown = 16000, kPadTriggerUp = 8000;

// Writes out only when it returns true, so the result must be tested before out is read;
// padMeaning keeps the same rule.
bool keyMeaning(SDL_Keycode key, Uint16 mod, NavKey& out) {
  switch (key) {
    case SDLK_LEFT: out = NavKey::Left; return true;
    case SDLK_RIGHT: out = NavKey::Right; return true;
    case SDLK_UP: out = NavKey::Up; return true;
    case SDLK_DOWN: out = NavKey::Down; return true;
    case SDLK_TAB: out = (mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: out = NavKey::Accept; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = NavKey::Back; return true;
    default: return false;
  }
}

bool padMeaning(Uint8 button, NavKey& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = NavKey::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = NavKey::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = NavKey::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = NavKey::Down; return true;
    case SDL_CONTROLLER_BUTTON_A: out = NavKey::Accept; return true;
    case SDL_CONTROLLER_BUTTON_B: out = NavKey::Back; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = NavKey::Next; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = NavKey::Previous; return true;
    default: return false;
  }
}

// Nothing is rescaled beyond the dead zone: 6553 gives 0 and 6554 gives about 0.2. The clamp
// catches -32768, which divides to slightly below -1.
float padAxis(Sint16 v) {
  const float a = float(v) / 32767.0f;
  return std::abs(a) < kPadDeadZone ? 0.0f : std::clamp(a, -1.0f, 1.0f);
}

}  // namespace

PadInput::PadInput() {
  // Controllers plugged in before this point are reported as added by the first pump.
  m_subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!m_subsystem) logInfo("no game controllers: {}", SDL_GetError());
}

PadInput::~PadInput() {
  // The controller must be closed while its subsystem is still running.
  if (m_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool PadInput::handle(const SDL_Event& e) {
  Input& input = Input::instance();
  NavKey k;
  switch (e.type) {
    case SDL_KEYDOWN:
      if (keyMeaning(e.key.keysym.sym, e.key.keysym.mod, k)) input.navDown(k, e.key.repeat != 0);
      return true;
    case SDL_KEYUP:
      if (keyMeaning(e.key.keysym.sym, e.key.keysym.mod, k)) {
        input.navUp(k);
        // Shift let go before Tab: either meaning of the key is up.
        if (k == NavKey::Next || k == NavKey::Previous) input.navUp(NavKey::Next), input.navUp(NavKey::Previous);
      }
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      if (!m_controller) {
        // For an added device, which is a device index; later events carry the joystick's instance
        // id, so that id is fetched from the opened controller.
        m_controller = SDL_GameControllerOpen(e.cdevice.which);
        if (m_controller) {
          auto* gc = static_cast<SDL_GameController*>(m_controller);
          m_instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
          const char* name = SDL_GameControllerName(gc);
          logInfo("game controller: {}", name ? name : "?");
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (m_controller && e.cdevice.which == m_instance) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
        m_controller = nullptr;
        m_instance = -1;
        m_stickX = m_stickY = 0.0f;
        // A removed pad sends no more motion, so a stick held over at that moment would otherwise
        // stay pushed in Input.
        input.setStick(Vec2(0.0f));
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // With no pad open m_instance is -1, which matches no real instance id.
      if (e.cbutton.which != m_instance || !padMeaning(e.cbutton.button, k)) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.navDown(k);
      else input.navUp(k);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which != m_instance) return true;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // The other axis keeps its last value, so a diagonal survives events that move one axis.
        m_stickX = padAxis(e.caxis.value);
        input.setStick(Vec2(m_stickX, m_stickY));
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        m_stickY = -padAxis(e.caxis.value);  // SDL's y grows downwards
        input.setStick(Vec2(m_stickX, m_stickY));
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        if (!m_triggerDown && e.caxis.value >= kPadTriggerDown) {
          m_triggerDown = true;
          input.navDown(NavKey::Fire);
        } else if (m_triggerDown && e.caxis.value <= kPadTriggerUp) {
          m_triggerDown = false;
          input.navUp(NavKey::Fire);
        }
      }
      return true;
    default: return false;
  }
}

}  // namespace shelf
