#pragma once
// Base of every behaviour attached to a scene object. The scene calls the hooks; see the
// lifecycle table in docs/architecture.md. A component belongs to exactly one object for its
// whole life.
#include <cstdint>
#include <functional>

namespace shelf {

class GameObject;
class Scene;
class Transform;
class Collider;
struct Collision;
class Routine;

/// Identifies a started routine so it can be stopped early.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *m_object; }
  Transform& transform() const;
  Scene& scene() const;

  /// The component's own switch; hooks and updates run only while it and its object are active.
  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  /// It is cancelled when this component's object is deactivated or destroyed.
  RoutineId startRoutine(Routine routine);
  /// Stops one routine of this component (no effect if it already ended).
  void stopRoutine(RoutineId id);
  /// Stops every routine of this component.
  void stopAllRoutines();

  /// When the component was made, among all of its scene's (they start and update in this order).
  uint64_t creationOrder() const { return m_order; }

  // Hooks, called by the engine.
  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  /// Every frame while active and enabled. Components of a type that does not override it are
  /// not called at all once one of them has been.
  virtual void update(float dt);
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onAppPause(bool /*paused*/) {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* m_object = nullptr;
  bool m_enabled = true;
  bool m_created = false;       // onCreate has run
  bool m_started = false;       // onStart has run
  bool m_enableCalled = false;  // onEnable is in effect (awaiting its onDisable)
  bool m_destroyed = false;
  bool m_noUpdate = false;  // has no update of its own
  uint64_t m_order = 0;     // creation order in the scene
};

}  // namespace shelf
