#pragma once
// Keys and game controllers into Input: the keyboard's arrows, Tab, Enter, Space and Escape,
// and SDL's game-controller buttons and left stick (in the browser SDL maps the Gamepad API's
// "standard" pads onto the same controllers). The window hands every event here first.
union SDL_Event;

namespace shelf {

class PadInput {
 public:
  PadInput();
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  /// Feeds `e` to Input if it is a key or controller event; true if it was one.
  bool handle(const SDL_Event& e);

 private:
  void* m_controller = nullptr;  // SDL_GameController*, the first one plugged in
  int m_instance = -1;           // its joystick instance id
  bool m_subsystem = false;
  bool m_triggerDown = false;
  float m_stickX = 0.0f, m_stickY = 0.0f;
};

}  // namespace shelf
