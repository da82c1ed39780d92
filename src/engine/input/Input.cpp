/*
 * Collects pointer events as they arrive and publishes them to readers one frame at a time. The
 * feeding calls update m_downNow and m_latestPosition at once and queue an event; latchFrame then
 * replays the queue into the state that readers see.
 */
#include "engine/input/Input.h"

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
  // Pressed and released last one frame, while m_held carries over. A press and release in the
  // same frame leave both flags true and held false.
  m_pressed = false;
  m_released = false;
  // Swapping and then clearing reuses both buffers' storage.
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

void Input::setGyroAttitude(const Quat& q) {
  const float len = glm::length(glm::vec4(q.x, q.y, q.z, q.w));
  // A near-zero or NaN length fails the comparison and gives the identity instead of a bad
  // division.
  m_attitude = len > 1e-6f ? Quat(q.w / len, q.x / len, q.y / len, q.z / len) : quatIdentity();
}

// m_gyroAvailable is kept, as it describes the device.
void Input::reset() {
  m_queue.clear();
  m_frameEvents.clear();
  m_position = m_latestPosition = Vec2(0.0f);
  m_pressed = m_held = m_released = m_downNow = false;
  m_gyroEnabled = false;
  m_attitude = quatIdentity();
}

}  // namespace shelf
