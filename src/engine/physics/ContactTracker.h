#pragma once
// Engine-internal: turns the contact manifolds of each step into trigger enter/exit and
// collision enter events, per pair of colliders, in a fixed order (by collider id) so runs
// repeat exactly.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

class btDispatcher;
class btPersistentManifold;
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
  /// Some collision shape was made or destroyed: remembered gaps no longer hold.
  void shapesChanged() { ++m_shapesStamp; }
  /// Pairs touching after the last step.
  size_t pairCount() const { return m_pairs.size(); }

 private:
  struct Pair {
    uint64_t lo = 0, hi = 0;  // collider ids, lo < hi
    Collider* a = nullptr;    // the collider with id lo
    Collider* b = nullptr;
    int32_t memo = -1;  // its GapMemo in m_memos, if it was ever measured apart
    bool trigger = false;
  };
  struct Candidate {
    Pair pair;
    float distance = 0.0f;  // deepest point's separation (negative: penetration)
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // points from b towards a
    float impulse = 0.0f;
    int count = 0;
  };
  /// The closest points of a colliding pair without contact points when it was last measured,
  /// each in its own shape's frame: while the two, carried along with their shapes, lie within
  /// the stay distance, so do the shapes, and the pair holds without measuring again.
  struct GapMemo {
    uint64_t stamp = 0;  // m_shapesStamp when measured; 0: nothing measured
    Vec3 witnessA{0.0f}, witnessB{0.0f};
  };
  struct SortKey {
    uint64_t lo = 0, hi = 0;
    uint32_t index = 0;  // into m_candidates
  };
  /// The candidates' indices by (lo, hi) and, within one pair, in the order they were read.
  void sortCandidates();
  void releaseMemo(Pair& p);
  struct Event {
    enum class Type { TriggerEnter, TriggerExit, CollisionEnter } type;
    Candidate contact;
  };

  void addCandidate(Collider* c0, Collider* c1, float distance, const Vec3& point, const Vec3& normalTowards0,
                    float impulse);
  static bool samePair(const Pair& pair, const Collider* c0, const Collider* c1) {
    return (pair.a == c0 && pair.b == c1) || (pair.a == c1 && pair.b == c0);
  }
  void deliver(const std::vector<Event>& events);
  void deliverTrigger(bool enter, Collider& self, Collider& other);
  void deliverCollision(const Candidate& c, bool toA);
  bool receives(const GameObject& o) const;
  /// Whether the pair's colliders lie within kCollisionStayDistance of each other now: by GJK,
  /// or by the memo of the last measure when neither side can have moved far enough to leave it.
  bool stillWithin(Pair& p);

  const std::unordered_set<const GameObject*>& m_dying;
  std::vector<Pair> m_pairs;  // sorted by (lo, hi)
  std::vector<Pair> m_next;
  std::vector<GapMemo> m_memos;      // slots, for the few pairs held by a measured gap
  std::vector<int32_t> m_freeMemos;  // unused slots of m_memos
  std::vector<Candidate> m_candidates;
  std::vector<uint32_t> m_order;   // m_candidates' indices, sorted
  std::vector<uint64_t> m_packed;  // sort keys packed into one word when the ids allow
  std::vector<SortKey> m_keys;     // ...and in full when they do not
  std::vector<char> m_predicted;   // by the dispatcher's manifold index
  uint64_t m_shapesStamp = 1;
  std::vector<Event> m_events;
};

}  // namespace shelf
