#pragma once
// Engine-internal: turns the contact manifolds of each step into trigger enter/exit and
// collision enter events, per pair of colliders, in a fixed order (by collider id) so runs
// repeat exactly. Several points of one pair add up in the order Bullet holds them.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

class btDispatcher;
class btPersistentManifold;
class btTransform;
class btVector3;
template <typename T>
class btAlignedObjectArray;

namespace shelf {

class Collider;
class GameObject;
struct TriggerTouch;

class ContactTracker {
 public:
  /// `dying` lists objects being destroyed whose components must get no more events.
  explicit ContactTracker(const std::unordered_set<const GameObject*>& dying) : m_dying(dying) {}

  /// A point counts as touching at this separation or less (metres)...
  static constexpr float kEnterDistance = 0.001f;
  /// ...and an overlapping trigger pair stays so up to this separation...
  static constexpr float kStayDistance = 0.005f;
  /// ...and a colliding pair up to this gap, so that a tumbling or rocking body that hops
  /// a few millimetres is still the one contact it looks like.
  static constexpr float kCollisionStayDistance = 0.02f;

  /// Reads every manifold after a step (`predictive` lists the speculative ones, which are
  /// among them) and the step's trigger touches, and delivers the events of pairs that began
  /// or ended touching.
  void afterStep(btDispatcher& dispatcher, const btAlignedObjectArray<btPersistentManifold*>& predictive,
                 const std::vector<TriggerTouch>& triggerTouches);
  /// A collider leaves the world: its pairs end now; trigger exits go to the other sides.
  void colliderRemoved(Collider& c);
  /// Some collision shape was made or destroyed: remembered closest points no longer hold.
  void shapesChanged() { ++m_shapesStamp; }
  /// Pairs touching after the last step.
  size_t pairCount() const { return m_pairs.size(); }

 private:
  /// What one step's points say of a pair of colliders.
  struct Contact {
    float distance = 0.0f;  // deepest point's separation (negative: penetration)
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // points from b towards a
    float impulse = 0.0f;
    int count = 0;
  };
  /// Points of one pair as they are read: a trigger touch, or a manifold's points.
  struct Candidate {
    Collider* a = nullptr;  // the collider with the lower id
    Collider* b = nullptr;
    bool trigger = false;
    Contact contact;
  };
  /// A pair touching after the last step, or read for the first time in this one. Each is
  /// listed from its b side (Collider::m_pairHead, then `next`), so a step's points find their
  /// pair without a search.
  struct Pair {
    uint64_t lo = 0, hi = 0;  // collider ids, lo < hi
    Collider* a = nullptr;    // the collider with id lo
    Collider* b = nullptr;
    int32_t memo = -1;  // its GapMemo in m_memos, if it was ever measured apart
    int32_t next = -1;  // the next pair of b, by index into m_pairs
    uint64_t seen = 0;  // the step whose points `now` holds
    bool trigger = false;
    bool touching = false;  // false: read for the first time in this step
    Contact now;
  };
  /// The closest points of a colliding pair without contact points when it was last measured,
  /// each in its own shape's frame: while the two, carried along with their shapes, lie within
  /// the stay distance, so do the shapes, and the pair holds without measuring again.
  struct GapMemo {
    uint64_t stamp = 0;  // m_shapesStamp when measured; 0: nothing measured
    Vec3 witnessA{0.0f}, witnessB{0.0f};
  };
  struct Event {
    enum class Type { TriggerEnter, TriggerExit, CollisionEnter } type;
    Pair pair;  // with its contact of this step
  };

  void addCandidate(Collider* c0, Collider* c1, float distance, const Vec3& point, const Vec3& normalTowards0,
                    float impulse);
  static bool samePair(const Candidate& c, const Collider* c0, const Collider* c1) {
    return (c.a == c0 && c.b == c1) || (c.a == c1 && c.b == c0);
  }
  /// Folds each candidate, in the order read, into its pair (made if new).
  void foldCandidates();
  /// Links every pair into its b side's list again, after pairs were dropped.
  void relinkPairs();
  void releaseMemo(Pair& p);
  static void sortEvents(std::vector<Event>& events);
  void deliver(const std::vector<Event>& events);
  void deliverTrigger(bool enter, Collider& self, Collider& other);
  void deliverCollision(const Pair& p, bool toA);
  bool receives(const GameObject& o) const;
  /// Whether the pair's colliders lie within kCollisionStayDistance of each other now: by GJK,
  /// or by the memo of the last measure when neither side can have moved far enough to leave it.
  bool stillWithin(Pair& p);
  /// Keeps two points of the pair's shapes, one on each, as they stand now.
  void rememberWitnesses(Pair& p, const btTransform& whereA, const btTransform& whereB, const btVector3& onA,
                         const btVector3& onB);

  const std::unordered_set<const GameObject*>& m_dying;
  std::vector<Pair> m_pairs;         // no order; events go out by (lo, hi)
  std::vector<GapMemo> m_memos;      // slots, for the few pairs held by a measured gap
  std::vector<int32_t> m_freeMemos;  // unused slots of m_memos
  std::vector<Candidate> m_candidates;
  std::vector<char> m_predicted;  // by the dispatcher's manifold index
  uint64_t m_step = 0;
  uint64_t m_shapesStamp = 1;
  std::vector<Event> m_events;
};

}  // namespace shelf
