#include "engine/input/Input.h"

#include <cmath>

#include "engine/core/StaticState.h"

namespace shelf {
namespace {
// Every scene starts from a released pointer, so tests building many scenes stay independent.
[[maybe_unused]] const bool kReset = registerStaticReset([] { Input::instance().reset(); });
}  // namespace

Input& Input::instance() {
  static Input input;
  return input;
}

void Input::pointerDown(Vec2 p) {
  if (m_downNow) return;  // a second button or finger is not the primary pointer
  m_downNow = true;
  m_latestPosition = p;
  m_queue.push_back({PointerEvent::Kind::Press, p});
}

void Input::pointerMove(Vec2 p) {
  m_latestPosition = p;
  m_queue.push_back({PointerEvent::Kind::Move, p});
}

// Uses the newest fed position, since m_position lags behind until the next latch.
void Input::pointerUp() { pointerUp(m_latestPosition); }

void Input::pointerUp(Vec2 p) {
  if (!m_downNow) return;
  m_downNow = false;
  m_latestPosition = p;
  m_queue.push_back({PointerEvent::Kind::Release, p});
}

void Input::latchFrame() {
  for (size_t k = 0; k < kNavKeys; ++k) {
    m_navPressed[k] = m_navQueuedPress[k];
    m_navQueuedPress[k] = false;
    // A tap that went down and up between two frames still counts as held for this one, so a
    // scripted tap of a direction turns the view by one frame's step.
    m_navHeld[k] = m_navDownNow[k] || m_navPressed[k];
  }
  m_stick = m_stickNow;
  m_pressed = false;
  m_released = false;
  m_frameEvents.swap(m_queue);
  m_queue.clear();
  for (const PointerEvent& e : m_frameEvents) {
    m_position = e.position;
    if (e.kind == PointerEvent::Kind::Press) {
      m_pressed = true;
      m_held = true;
    } else if (e.kind == PointerEvent::Kind::Release) {
      m_released = true;
      m_held = false;
    }
  }
}

void Input::navDown(NavKey key, bool repeat) {
  const size_t k = size_t(key);
  if (k >= kNavKeys) return;
  if (m_navDownNow[k] && !repeat) return;
  m_navDownNow[k] = true;
  m_navQueuedPress[k] = true;
}

void Input::navUp(NavKey key) {
  const size_t k = size_t(key);
  if (k < kNavKeys) m_navDownNow[k] = false;
}

void Input::setStick(Vec2 position) {
  const Vec2 p = glm::clamp(position, Vec2(-1.0f), Vec2(1.0f));
  // Crossing halfway is a step through the UI, once per push, as a d-pad press would be.
  constexpr float kStep = 0.5f;
  const auto crossed = [&](float before, float after) { return std::abs(before) < kStep && std::abs(after) >= kStep; };
  if (crossed(m_stickNow.x, p.x)) m_navQueuedPress[size_t(p.x > 0.0f ? NavKey::Right : NavKey::Left)] = true;
  if (crossed(m_stickNow.y, p.y)) m_navQueuedPress[size_t(p.y > 0.0f ? NavKey::Up : NavKey::Down)] = true;
  m_stickNow = p;
}

bool Input::anyNavPressed() const {
  for (bool p : m_navPressed)
    if (p) return true;
  return false;
}

Vec2 Input::aimAxis() const {
  Vec2 a = m_stick;
  if (navHeld(NavKey::Right)) a.x += 1.0f;
  if (navHeld(NavKey::Left)) a.x -= 1.0f;
  if (navHeld(NavKey::Up)) a.y += 1.0f;
  if (navHeld(NavKey::Down)) a.y -= 1.0f;
  return glm::clamp(a, Vec2(-1.0f), Vec2(1.0f));
}

void Input::setGyroAttitude(const Quat& q) {
  const float len = glm::length(glm::vec4(q.x, q.y, q.z, q.w));
  // A near-zero or NaN length fails the comparison and gives the identity instead of a bad
  // division.
  m_attitude = len > 1e-6f ? Quat(q.w / len, q.x / len, q.y / len, q.z / len) : quatIdentity();
}

void Input::reset() {
  m_queue.clear();
  m_frameEvents.clear();
  m_position = m_latestPosition = Vec2(0.0f);
  m_pressed = m_held = m_released = m_downNow = false;
  m_gyroEnabled = false;
  m_attitude = quatIdentity();
  for (size_t k = 0; k < kNavKeys; ++k) m_navQueuedPress[k] = m_navDownNow[k] = m_navPressed[k] = m_navHeld[k] = false;
  m_stickNow = m_stick = Vec2(0.0f);
}

}  // namespace shelf
