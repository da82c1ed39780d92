#pragma once
// The process-wide input state the game reads: the primary pointer (left mouse button or the
// first touch), the gyroscope, and the keys and controller buttons that move through the UI
// and aim without a pointer. The app feeds it from SDL events; scripts and tests inject
// the same events. Events queue up between frames and are latched once per frame by
// InputSystem, so every reader in a frame sees the same pressed / held / released state.
#include <vector>

#include "engine/core/Math.h"

namespace shelf {

/// What a key or a controller button means to the game. The keyboard's arrows and the
/// controller's d-pad are the directions; Enter, Space and the controller's A accept; Escape and
/// B go back; Tab and Shift+Tab (shoulder buttons) step through the buttons in reading order;
/// the controller's right trigger fires.
enum class NavKey { Left, Right, Up, Down, Next, Previous, Accept, Back, Fire, Count };

/// One pointer event as it arrived, in screen pixels (origin bottom left, y up).
struct PointerEvent {
  enum class Kind { Press, Move, Release };
  Kind kind;
  Vec2 position;
};

class Input {
 public:
  /// The one instance of the process.
  static Input& instance();

  // Feeding (app, scripts, tests). Positions are screen pixels, origin bottom left, y up.
  /// The primary pointer went down at `screenPixels`.
  void pointerDown(Vec2 screenPixels);
  /// The primary pointer moved to `screenPixels` (pressed or not).
  void pointerMove(Vec2 screenPixels);
  /// The primary pointer went up at its current position.
  void pointerUp();
  /// The primary pointer went up at `screenPixels`.
  void pointerUp(Vec2 screenPixels);

  /// Moves queued events into this frame's state; called once per frame (input phase).
  void latchFrame();

  // Reading (this frame's state).
  /// The pointer went down during this frame.
  bool pointerPressed() const { return m_pressed; }
  /// The pointer is down at the end of this frame's events.
  bool pointerHeld() const { return m_held; }
  /// The pointer went up during this frame.
  bool pointerReleased() const { return m_released; }
  /// Pointer position in screen pixels, origin bottom left, y up.
  Vec2 pointerPosition() const { return m_position; }
  /// This frame's pointer events, oldest first (the UI replays them in order).
  const std::vector<PointerEvent>& frameEvents() const { return m_frameEvents; }
  /// True while the pointer is down, counting events not yet latched.
  bool pointerDownNow() const { return m_downNow; }

  // Gyroscope.
  /// Turns the gyroscope on or off (off: the attitude stays where it was).
  void setGyroEnabled(bool on) { m_gyroEnabled = on; }
  bool gyroEnabled() const { return m_gyroEnabled; }
  /// True if a real sensor feeds the attitude (set by the app).
  bool gyroAvailable() const { return m_gyroAvailable; }
  void setGyroAvailable(bool available) { m_gyroAvailable = available; }
  /// Device attitude as a unit quaternion in the platform's reference frame.
  Quat gyroAttitude() const { return m_attitude; }
  /// Sets the attitude (sensor bridge, scripts, tests); normalised on the way in.
  void setGyroAttitude(const Quat& q);

  // Keys and controller (feeding).
  /// `key` went down (`repeat`: the key is held and the system repeats it, which steps through
  /// the UI again but does not count as a new press for aiming).
  void navDown(NavKey key, bool repeat = false);
  /// `key` went up.
  void navUp(NavKey key);
  /// The left stick's position, each axis -1 .. 1, +x right, +y up. Pushing it past halfway
  /// also steps through the UI once in that direction.
  void setStick(Vec2 position);

  // Keys and controller (reading this frame's state).
  /// `key` went down (or repeated) during this frame.
  bool navPressed(NavKey key) const { return m_navPressed[size_t(key)]; }
  /// `key` is held at the end of this frame's events.
  bool navHeld(NavKey key) const { return m_navHeld[size_t(key)]; }
  /// Some key or controller button went down this frame.
  bool anyNavPressed() const;
  /// The stick's position this frame.
  Vec2 stick() const { return m_stick; }
  /// The turn asked for by the held direction keys and the stick: each axis -1 .. 1.
  Vec2 aimAxis() const;

  /// Back to no pointer, no events, identity attitude, gyroscope off.
  void reset();

 private:
  Input() = default;
  std::vector<PointerEvent> m_queue;
  std::vector<PointerEvent> m_frameEvents;
  Vec2 m_position{0.0f};
  Vec2 m_latestPosition{0.0f};
  bool m_pressed = false;
  bool m_held = false;
  bool m_released = false;
  bool m_downNow = false;
  bool m_gyroEnabled = false;
  bool m_gyroAvailable = false;
  Quat m_attitude{1.0f, 0.0f, 0.0f, 0.0f};
  static constexpr size_t kNavKeys = size_t(NavKey::Count);
  bool m_navQueuedPress[kNavKeys] = {};
  bool m_navDownNow[kNavKeys] = {};
  bool m_navPressed[kNavKeys] = {};
  bool m_navHeld[kNavKeys] = {};
  Vec2 m_stickNow{0.0f};
  Vec2 m_stick{0.0f};
};

}  // namespace shelf
