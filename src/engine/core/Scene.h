#pragma once
// The one running scene: owns every object, runs the frame in a fixed order, holds the
// frame clock, the random source, the routines and the engine subsystems of the scene.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneSystem.h"

namespace shelf {

class RoutineScheduler;

class Scene {
 public:
  /// Builds an empty scene; resets every registered class-wide state first.
  explicit Scene(uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// A new active object under `parent` (null: at the root).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Registers a template and builds its prototype now.
  const ObjectTemplate& addTemplate(std::string name, ObjectTemplate::Builder builder);
  /// A live copy of `tmpl` under `parent`; its components start as if it had been authored.
  GameObject& instantiate(const ObjectTemplate& tmpl, GameObject* parent = nullptr);
  /// A live copy placed at a world position and rotation.
  GameObject& instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  /// Destroys the object and everything below it at the end of this frame, or after
  /// `delaySeconds` of game time.
  void destroy(GameObject& obj, float delaySeconds = 0.0f);

  /// The first active object with that name (depth first from the roots), or null.
  GameObject* find(std::string_view name) const;
  /// The first object with that name, active or not.
  GameObject* findIncludingInactive(std::string_view name) const;
  /// The first active object with that tag, or null.
  GameObject* findWithTag(std::string_view tag) const;
  /// Every active object with that tag.
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// Objects at the root of the hierarchy, in creation order.
  const std::vector<GameObject*>& roots() const { return m_roots; }

  /// Runs onCreate and onEnable of everything built so far; later additions start at once.
  void start();
  bool started() const { return m_started; }
  /// True while the scene frees everything (its destructor): components see onDisable then.
  bool tearingDown() const { return m_tearingDown; }
  /// One whole frame of `dt` seconds in the engine's frame order.
  void frame(float dt);
  /// Delivers the app going to (true) or returning from (false) the background.
  void appPause(bool paused);

  FrameClock& clock() { return m_clock; }
  const FrameClock& clock() const { return m_clock; }
  /// Game time in seconds at this frame.
  double time() const { return m_clock.time; }
  Random& random() { return m_random; }
  /// The routines of this scene's components (include engine/routine/RoutineScheduler.h).
  template <typename R = RoutineScheduler>
  R& routines() {
    return R::of(*this);
  }

  /// The scene's subsystem of type S, created on first use.
  template <typename S>
  S& system() {
    if (S* s = findSystem<S>()) return *s;
    return addSystem<S>();
  }
  template <typename S>
  S* findSystem() const {
    auto it = m_systemsByType.find(std::type_index(typeid(S)));
    return it == m_systemsByType.end() ? nullptr : static_cast<S*>(it->second);
  }
  template <typename S, typename... A>
  S& addSystem(A&&... args) {
    auto owned = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *owned;
    m_systemsByType[std::type_index(typeid(S))] = &ref;
    insertSystem(std::move(owned));
    return ref;
  }

  /// Changes whenever an object's parent, active flag or staging changes, or one is made or
  /// destroyed: what depends on the hierarchy's shape is as it was while this stays the same.
  uint64_t hierarchyStamp() const { return m_hierarchyStamp; }

  /// Frees objects queued for destruction (end of frame; also callable by tests).
  void flushDestroys();

 private:
  friend class GameObject;
  friend class Component;
  friend class RoutineScheduler;
  friend GameObject* resolveHandle(const Scene* scene, uint32_t slot, uint32_t generation);

  // What objects and components ask of their scene.
  GameObject* resolve(uint32_t slot, uint32_t generation) const;
  void onComponentAttached(Component& c);
  void setActiveFlag(GameObject& obj, bool active);
  void reparent(GameObject& obj, GameObject* parent);
  void setComponentEnabled(Component& c, bool on);
  /// Components of this (most derived) type keep Component::update: none is called again.
  void typeHasNoUpdate(const std::type_info& type);
  bool hasNoUpdate(const Component& c) const;

  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct Delayed {
    Handle<GameObject> target;
    double at;
  };
  GameObject& newObject(std::string name, GameObject* parent);
  void insertSystem(std::unique_ptr<SceneSystem> s);
  /// The rest of instantiate: lifecycle on for the new copy, started at once if live.
  GameObject& finishInstance(GameObject& root);
  void collectActive(GameObject& obj, std::vector<GameObject*>& out) const;
  void activate(const std::vector<GameObject*>& objs);
  /// Every component of `objs` stops (onDisable, routines cancelled) and the systems are told;
  /// `destroying`: the objects are about to be destroyed, not merely deactivated.
  void deactivate(const std::vector<GameObject*>& objs, bool destroying);
  // The lifecycle of one component; each runs only when it is due.
  static void runCreate(Component& c);
  static void runEnable(Component& c);
  static void runDisable(Component& c);
  void destroyNow(GameObject& obj);
  void freeSubtree(GameObject& obj);
  void runStartsAndUpdates(float dt);
  void compactComponents();

  /// Something changed that can change an object's activeInHierarchy (an active flag, a
  /// parent, an object staged, made a prototype or queued for destruction).
  void hierarchyChanged() { ++m_hierarchyStamp; }

  uint64_t m_hierarchyStamp = 1;
  FrameClock m_clock;
  Random m_random;
  std::vector<std::unique_ptr<SceneSystem>> m_systems;  // sorted by order()
  std::map<std::type_index, SceneSystem*> m_systemsByType;
  std::unique_ptr<RoutineRunner> m_routines;  // made by the first routine
  std::vector<Slot> m_slots;
  std::vector<uint32_t> m_freeSlots;
  std::vector<GameObject*> m_roots;
  std::vector<Component*> m_components;  // creation order; null once freed
  // The frame's start and update phases, each in creation order (null: freed since).
  std::vector<Component*> m_unstarted;  // onStart still to come
  std::vector<Component*> m_updaters;   // started, with an update of their own as far as known
  std::vector<Component*> m_startedThisFrame;
  std::unordered_set<std::type_index> m_typesWithoutUpdate;
  bool m_updatersToSweep = false;  // a type joined m_typesWithoutUpdate
  std::vector<std::unique_ptr<ObjectTemplate>> m_templates;
  std::vector<Handle<GameObject>> m_destroyQueue;
  std::vector<Delayed> m_delayedDestroys;
  uint64_t m_nextComponentOrder = 1;
  size_t m_freedComponents = 0;
  bool m_started = false;
  bool m_tearingDown = false;
};

}  // namespace shelf
