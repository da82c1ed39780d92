#pragma once
// Engine-internal: which triggers touch which colliders, found without Bullet's contact
// manifolds. A trigger only needs to know whether it and another collider touch, never where
// or how deep, so one distance query per pair of convex parts does (no penetration depth, no
// contact points, which for a prize standing wholly inside a shelf slot cost many times more);
// and a pair asleep on both sides keeps what it had, since neither side can have moved.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace shelf {

class Collider;

/// One collider touching (or nearly touching) a trigger after a step.
struct TriggerTouch {
  const btCollisionObject* o0 = nullptr;  // the pair as the broadphase holds it
  const btCollisionObject* o1 = nullptr;
  Collider* c0 = nullptr;  // the colliders of o0 and of o1 that touch
  Collider* c1 = nullptr;
  float distance = 0.0f;  // between their surfaces; <= 0 when they overlap
};

/// Bullet's collision dispatcher with the trigger pairs taken out of its hands.
class TriggerDispatcher : public btCollisionDispatcher {
 public:
  explicit TriggerDispatcher(btCollisionConfiguration* config);

  /// Called before each step: what the step finds replaces what the last one found.
  void beginStep();
  /// Touches found by the last step, pairs that stayed asleep included.
  const std::vector<TriggerTouch>& touches() const { return m_touches; }
  /// The object leaves the world: nothing of it is kept.
  void forget(const btCollisionObject* o);

  /// Pairs farther apart than this are not reported.
  static constexpr float kReach = 0.01f;

 private:
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void measure(const btCollisionObject* o0, const btCollisionObject* o1);
  void keepPrevious(const btCollisionObject* o0, const btCollisionObject* o1);

  std::vector<TriggerTouch> m_touches;
  std::vector<TriggerTouch> m_previous;  // as the last step found them, each pair's side by side
  size_t m_cursor = 0;                   // in m_previous: just past the touches last kept
};

}  // namespace shelf
