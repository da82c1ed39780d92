/*
 * Owns the objects of a scene and drives their life: creation, activation, the frame phases and
 * destruction. Objects sit in numbered slots with a generation, which is how handles notice that
 * their target has gone. Component lists are kept in creation order, and a freed component leaves
 * a null in them until they are compacted, so loops that run hooks go by index and skip nulls. A
 * change of activity lists the active objects before and after it and runs the hooks on them.
 * Destruction is queued and carried out at one point of the frame.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {

GameObject* resolveHandle(const Scene* scene, uint32_t slot, uint32_t generation) {
  return scene ? scene->resolve(slot, generation) : nullptr;
}

Scene::Scene(uint64_t seed) : m_random(seed) {
  resetStaticState();
  m_slots.emplace_back();  // slot 0 stays empty so a default handle never resolves
}

Scene::~Scene() {
  m_tearingDown = true;
  if (m_routines) {
    m_routines->cancelAll();
    m_routines->collect();
  }
  // Tear down every live object, roots first, as at the end of a frame.
  std::vector<GameObject*> roots = m_roots;
  // Walks a copy, because destroyNow takes each root out of m_roots.
  for (GameObject* r : roots) {
    if (!r->m_destroyQueued) destroyNow(*r);
  }
  // Prototypes are not among the roots, so they are freed here, without any hooks since they never
  // ran.
  for (auto& t : m_templates)
    if (t->m_prototype) freeSubtree(*t->m_prototype);
  // Routines and systems go last, because destroyNow still calls them.
  m_routines.reset();
  m_systems.clear();
}

// Freeing an object raises its slot's generation: a handle made at generation 4 no longer matches
// once the slot is at 5, even if a new object lives there. An object marked as being destroyed
// also gives null, although its memory is still there.
GameObject* Scene::resolve(uint32_t slot, uint32_t generation) const {
  if (slot == 0 || slot >= m_slots.size()) return nullptr;
  const Slot& s = m_slots[slot];
  if (s.generation != generation || !s.object || s.object->m_destroyQueued) return nullptr;
  return s.object.get();
}

// Takes the most recently freed slot, or adds one. Each object is held by pointer, so its address
// stays the same when the slot list grows. A child takes over the prototype flag of its parent,
// which keeps whole template subtrees from running.
GameObject& Scene::newObject(std::string name, GameObject* parent) {
  uint32_t slot;
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[slot];
  s.object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& obj = *s.object;
  obj.m_slot = slot;
  obj.m_generation = s.generation;
  if (parent) {
    obj.m_parent = parent;
    obj.m_prototype = parent->m_prototype;
    parent->m_children.push_back(&obj);
  } else {
    m_roots.push_back(&obj);
  }
  hierarchyChanged();
  return obj;
}

GameObject& Scene::createObject(std::string name, GameObject* parent) { return newObject(std::move(name), parent); }

const ObjectTemplate& Scene::addTemplate(std::string name, ObjectTemplate::Builder builder) {
  auto t = std::make_unique<ObjectTemplate>(name, std::move(builder));
  // The prototype lives outside the live hierarchy: not a root, never active.
  GameObject& proto = newObject(name, nullptr);
  // Must directly follow newObject, while the prototype is still the last root.
  m_roots.pop_back();
  // Set before the builder runs, so that the components it attaches are not registered to run.
  proto.m_prototype = true;
  hierarchyChanged();
  t->m_builder(proto);
  t->m_prototype = &proto;
  m_templates.push_back(std::move(t));
  return *m_templates.back();
}

GameObject& Scene::instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
  GameObject& root = newObject(tmpl.name(), parent);
  // Staging makes the whole subtree count as inactive, so components attached by the builder are
  // registered but their onCreate waits for finishInstance.
  root.m_staging = true;  // no lifecycle while the builder adds components
  hierarchyChanged();
  tmpl.builder()(root);
  return finishInstance(root);
}

GameObject& Scene::instantiate(const ObjectTemplate& tmpl, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  GameObject& root = newObject(tmpl.name(), parent);
  root.m_staging = true;
  hierarchyChanged();
  tmpl.builder()(root);
  // Placed while still staging, so the first onCreate already sees the final pose.
  root.transform().setPositionAndRotation(position, rotation);
  return finishInstance(root);
}

GameObject& Scene::finishInstance(GameObject& root) {
  root.m_staging = false;
  hierarchyChanged();
  // Before the scene has started nothing runs here; start() reaches these components through
  // m_components.
  if (m_started && root.activeInHierarchy()) {
    std::vector<GameObject*> objs;
    collectActive(root, objs);
    activate(objs);
  }
  return root;
}

// Only records the request; the object lives on until flushDestroys. The delay counts in game
// time: asked at 2.0 s with a delay of 0.5, it falls due at 2.5 s. A zero or negative delay joins
// the queue at once. Queuing an object twice has no further effect, as the second handle resolves
// to null.
void Scene::destroy(GameObject& obj, float delaySeconds) {
  if (obj.m_prototype) {
    logError("cannot destroy the prototype of template \"{}\"", obj.name());
    return;
  }
  if (delaySeconds > 0.0f) {
    m_delayedDestroys.push_back({handleOf(obj), m_clock.time + delaySeconds});
    return;
  }
  m_destroyQueue.push_back(handleOf(obj));
}

namespace {
// Testing each object's own flag is enough, because the walk comes down from a root and stops at
// the first inactive ancestor.
GameObject* findIn(GameObject* o, std::string_view name, bool activeOnly) {
  if (activeOnly && !o->activeSelf()) return nullptr;
  if (o->name() == name) return o;
  for (GameObject* c : o->children())
    if (GameObject* f = findIn(c, name, activeOnly)) return f;
  return nullptr;
}
void tagsIn(GameObject* o, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
  // With firstOnly set, one match ends the search in all remaining branches.
  if (!o->activeSelf() || (firstOnly && !out.empty())) return;
  if (o->tag() == tag) out.push_back(o);
  for (GameObject* c : o->children()) tagsIn(c, tag, out, firstOnly);
}
}  // namespace

GameObject* Scene::find(std::string_view name) const {
  for (GameObject* r : m_roots)
    if (!r->m_destroyQueued)
      if (GameObject* f = findIn(r, name, true)) return f;
  return nullptr;
}

GameObject* Scene::findIncludingInactive(std::string_view name) const {
  for (GameObject* r : m_roots)
    if (!r->m_destroyQueued)
      if (GameObject* f = findIn(r, name, false)) return f;
  return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : m_roots) {
    if (!r->m_destroyQueued) tagsIn(r, tag, out, true);
    if (!out.empty()) return out.front();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : m_roots)
    if (!r->m_destroyQueued) tagsIn(r, tag, out, false);
  return out;
}

// Numbers the component and registers it. Once the scene runs, its hooks follow at once; on an
// inactive object both calls do nothing, and activate() makes them later.
void Scene::onComponentAttached(Component& c) {
  c.m_order = m_nextComponentOrder++;
  if (c.m_object->m_prototype) return;  // prototypes never run
  m_components.push_back(&c);
  m_unstarted.push_back(&c);
  if (!m_started) return;
  runCreate(c);
  runEnable(c);
}

// Runs onCreate once in a component's life, the first time its object is active. The flag is set
// before the hook, so a nested call cannot run it again.
void Scene::runCreate(Component& c) {
  if (c.m_created || !c.m_object->activeInHierarchy()) return;
  c.m_created = true;
  c.onCreate();
}

// Pairs with runDisable through m_enableCalled: onEnable and onDisable alternate, however often
// activity is set. A component whose onCreate has not run is not enabled.
void Scene::runEnable(Component& c) {
  if (!c.m_created || !c.m_enabled || c.m_enableCalled || !c.m_object->activeInHierarchy()) return;
  c.m_enableCalled = true;
  c.onEnable();
}

void Scene::runDisable(Component& c) {
  if (!c.m_enableCalled) return;
  c.m_enableCalled = false;
  c.onDisable();
}

void Scene::collectActive(GameObject& obj, std::vector<GameObject*>& out) const {
  if (!obj.activeInHierarchy()) return;
  out.push_back(&obj);
  for (GameObject* c : obj.m_children) collectActive(*c, out);
}

void Scene::activate(const std::vector<GameObject*>& objs) {
  // Every onCreate of the newly active objects runs before any of their onEnable.
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->m_components.size(); ++i) runCreate(*o->m_components[i]);
  // The size is read again at each step, since a hook may add components to the object.
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->m_components.size(); ++i) runEnable(*o->m_components[i]);
}

// Expects the objects that were active before the change. Routines are cancelled after onDisable,
// so those it starts are cancelled too, and the systems hear of the object last.
void Scene::deactivate(const std::vector<GameObject*>& objs, bool destroying) {
  for (GameObject* o : objs) {
    for (size_t i = 0; i < o->m_components.size(); ++i) {
      Component& c = *o->m_components[i];
      runDisable(c);
      if (m_routines) m_routines->cancelOwnedBy(c);
    }
    if (destroying)
      for (auto& s : m_systems) s->objectDestroying(*o);
    for (auto& s : m_systems) s->objectDeactivated(*o);
  }
}

void Scene::setActiveFlag(GameObject& obj, bool active) {
  // Collected before the flag changes, since collectActive would find nothing afterwards.
  std::vector<GameObject*> before;
  collectActive(obj, before);
  obj.m_activeSelf = active;
  hierarchyChanged();
  std::vector<GameObject*> after;
  collectActive(obj, after);
  if (!m_started) return;
  if (active) {
    activate(after);
  } else {
    deactivate(before, false);
  }
}

void Scene::reparent(GameObject& obj, GameObject* parent) {
  // Walks up from the new parent; meeting the object itself means the move would close a loop, so
  // it is refused and nothing changes.
  for (GameObject* p = parent; p; p = p->m_parent)
    if (p == &obj) {
      logError("cannot put \"{}\" below itself", obj.name());
      return;
    }
  std::vector<GameObject*> before;
  collectActive(obj, before);
  auto& from = obj.m_parent ? obj.m_parent->m_children : m_roots;
  from.erase(std::remove(from.begin(), from.end(), &obj), from.end());
  obj.m_parent = parent;
  (parent ? parent->m_children : m_roots).push_back(&obj);
  hierarchyChanged();
  std::vector<GameObject*> after;
  collectActive(obj, after);
  if (!m_started) return;
  // Hooks run only if the move changes whether the object is active. Going from one active parent
  // to another leaves both lists filled and runs none.
  if (before.empty() && !after.empty()) activate(after);
  if (!before.empty() && after.empty()) deactivate(before, false);
}

// The flag is stored even if the object is inactive or the scene has not started; runEnable reads
// it when activation comes.
void Scene::setComponentEnabled(Component& c, bool on) {
  c.m_enabled = on;
  if (!m_started || !c.m_object->activeInHierarchy()) return;
  if (on) {
    runCreate(c);
    runEnable(c);
  } else {
    runDisable(c);
  }
}

void Scene::start() {
  if (m_started) return;
  // Set before the hooks, so that a component attached by an onCreate gets its own hooks at once.
  m_started = true;
  // All creation-time setup first, then every enable, in creation order.
  for (size_t i = 0; i < m_components.size(); ++i)
    if (Component* c = m_components[i]) runCreate(*c);
  for (size_t i = 0; i < m_components.size(); ++i)
    if (Component* c = m_components[i]) runEnable(*c);
}

namespace {
// Creation order: the order components start and update in.
bool madeBefore(const Component* c, uint64_t order) { return c->creationOrder() < order; }

// Clears `c`'s place in a list kept in creation order.
void forget(std::vector<Component*>& list, const Component& c) {
  // A null place counts as not before the wanted order, so the search can stop short of the
  // component. With orders 1, null, 5, 7 and 5 wanted, it lands on the null and the loop steps on
  // to 5.
  auto it = std::lower_bound(list.begin(), list.end(), c.creationOrder(),
                             [](const Component* x, uint64_t order) { return x ? madeBefore(x, order) : false; });
  // Cleared places hold null: step over them to the component itself.
  for (; it != list.end(); ++it)
    if (*it == &c) {
      *it = nullptr;
      return;
    }
}
}  // namespace

void Scene::typeHasNoUpdate(const std::type_info& type) {
  // The insert reports true only for a type not yet known, so repeated calls cause no further
  // sweep.
  if (m_typesWithoutUpdate.insert(std::type_index(type)).second) m_updatersToSweep = true;
}

bool Scene::hasNoUpdate(const Component& c) const {
  return c.m_noUpdate || m_typesWithoutUpdate.count(std::type_index(typeid(c))) != 0;
}

// First runs the onStart calls that are due, then merges those components into the update list,
// then updates that list in creation order. A component started here therefore gets its first
// update in the same frame.
void Scene::runStartsAndUpdates(float dt) {
  // Components made from here on (by an onStart or an update) wait for the next frame.
  const uint64_t made = m_nextComponentOrder;
  std::vector<Component*>& starting = m_startedThisFrame;
  starting.clear();
  size_t kept = 0;
  for (size_t i = 0; i < m_unstarted.size(); ++i) {
    Component* c = m_unstarted[i];
    if (!c) continue;
    // A component that is not active yet stays in the list and is tried again next frame.
    if (madeBefore(c, made) && c->m_created && c->isActiveAndEnabled()) {
      m_unstarted[i] = nullptr;
      c->m_started = true;
      c->onStart();
      starting.push_back(c);
    }
  }
  // Closes the gaps in place and keeps the order; components attached by an onStart were added at
  // the end and move up too.
  for (Component* c : m_unstarted)
    if (c) m_unstarted[kept++] = c;
  m_unstarted.resize(kept);
  if (m_updatersToSweep) {
    m_updatersToSweep = false;
    for (Component*& c : m_updaters)
      if (c && hasNoUpdate(*c)) c = nullptr;
  }
  if (!m_typesWithoutUpdate.empty())
    starting.erase(std::remove_if(starting.begin(), starting.end(), [this](Component* c) { return hasNoUpdate(*c); }),
                   starting.end());
  if (!starting.empty()) {
    // Both lists are in creation order: merge the started ones in.
    m_updaters.erase(std::remove(m_updaters.begin(), m_updaters.end(), nullptr), m_updaters.end());
    std::vector<Component*> merged;
    merged.reserve(m_updaters.size() + starting.size());
    // A component may start long after it was made, so appending would break the order: updaters
    // 1, 4, 9 and started 3, 12 become 1, 3, 4, 9, 12.
    std::merge(m_updaters.begin(), m_updaters.end(), starting.begin(), starting.end(), std::back_inserter(merged),
               [](const Component* a, const Component* b) { return a->creationOrder() < b->creationOrder(); });
    m_updaters.swap(merged);
  }

  kept = 0;
  for (size_t i = 0; i < m_updaters.size(); ++i) {
    Component* c = m_updaters[i];
    if (!c) continue;
    // An inactive component keeps its place without being called. The place is read again after
    // the call, in case the update cleared it.
    if (c->isActiveAndEnabled()) c->update(dt);
    // A component without an update of its own is not called again.
    if (m_updaters[i] && !c->m_noUpdate) m_updaters[kept++] = c;
  }
  m_updaters.resize(kept);
}

// Runs one frame in a fixed order: input, UI events, starts and updates, routines, physics steps,
// destroys, late update, render. The clock moves first, so all phases read the same time.
void Scene::frame(float dt) {
  if (!m_started) start();
  m_clock.deltaTime = dt;
  m_clock.time += dt;
  ++m_clock.frameCount;

  // A hook run by a phase may create a system (a clicked button activates an object whose
  // onCreate asks for one): walk a snapshot so the list can grow underneath.
  std::vector<SceneSystem*> systems;
  systems.reserve(m_systems.size());
  for (auto& s : m_systems) systems.push_back(s.get());
  for (SceneSystem* s : systems) s->input(*this);
  for (SceneSystem* s : systems) s->uiEvents(*this);
  runStartsAndUpdates(dt);
  if (m_routines) m_routines->run();

  m_clock.fixedAccumulator += dt;
  int steps = 0;
  const double step = m_clock.fixedDeltaTime;
  // Runs as many whole steps as the saved time holds and carries the rest over: with the default
  // step of 1/60 s, a frame of 0.04 s runs two and keeps about 0.0067 s. The small margin absorbs
  // rounding from the subtractions. At the default limit of 8 steps, one frame simulates at most
  // about 0.133 s.
  while (m_clock.fixedAccumulator + 1e-9 >= step && steps < m_clock.maxFixedStepsPerFrame) {
    m_clock.fixedAccumulator -= step;
    m_clock.fixedTime += step;
    for (SceneSystem* s : systems) s->fixedStep(*this, static_cast<float>(step));
    ++steps;
  }
  // A very long frame drops the time it cannot simulate rather than spiralling.
  if (steps == m_clock.maxFixedStepsPerFrame) m_clock.fixedAccumulator = 0.0;

  // Comes before the late phase, so lateUpdate and render no longer meet objects destroyed in this
  // frame.
  flushDestroys();
  // Systems created during this frame join from the late phase on.
  systems.clear();
  for (auto& s : m_systems) systems.push_back(s.get());
  for (SceneSystem* s : systems) s->lateUpdate(*this, dt);
  for (SceneSystem* s : systems) s->render(*this);
}

void Scene::appPause(bool paused) {
  // The count is fixed first, so components added by a handler are not told of this pause.
  const size_t n = m_components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_components[i];
    if (c && c->m_created && c->isActiveAndEnabled()) c->onAppPause(paused);
  }
}

void Scene::flushDestroys() {
  // Delayed destroys whose time has come join this frame's queue.
  for (size_t i = 0; i < m_delayedDestroys.size();) {
    if (m_delayedDestroys[i].at <= m_clock.time + 1e-5) {
      m_destroyQueue.push_back(m_delayedDestroys[i].target);
      // The erase moves the next entry into place i, so i does not advance.
      m_delayedDestroys.erase(m_delayedDestroys.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // An onDestroy may queue further objects. The queue is swapped out before it is walked and the
  // loop repeats until none are left, so such chains end in the same frame.
  while (!m_destroyQueue.empty()) {
    std::vector<Handle<GameObject>> queue;
    queue.swap(m_destroyQueue);
    for (auto& h : queue)
      if (GameObject* o = h.get()) destroyNow(*o);
  }
  compactComponents();
}

// Works in passes over the whole subtree: disable what is active, mark everything, run onDestroy,
// tell the systems, then unlink and free. No memory is released before the last pass, so hooks and
// systems can still read the objects they are given.
void Scene::destroyNow(GameObject& obj) {
  std::vector<GameObject*> active;
  // Must come before the marking, after which no object here counts as active.
  collectActive(obj, active);
  if (m_started) deactivate(active, true);
  // Mark the whole subtree first so nothing below resolves while hooks run.
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (GameObject* c : o->m_children) stack.push_back(c);
  }
  for (GameObject* o : all) o->m_destroyQueued = true;
  hierarchyChanged();
  for (GameObject* o : all)
    for (auto& c : o->m_components) {
      // A component whose object was never active had no onCreate, so it gets no onDestroy either.
      if (c->m_created) c->onDestroy();
      c->m_destroyed = true;
      if (m_routines) m_routines->cancelOwnedBy(*c);
    }
  for (GameObject* o : all) {
    for (auto& c : o->m_components)
      for (auto& s : m_systems) s->componentDestroyed(*c);
    for (auto& s : m_systems) s->objectDestroyed(*o);
  }
  if (m_routines) m_routines->collect();
  auto& siblings = obj.m_parent ? obj.m_parent->m_children : m_roots;
  // Only the top object is unlinked; those below it are freed along with it.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &obj), siblings.end());
  obj.m_parent = nullptr;
  hierarchyChanged();
  freeSubtree(obj);
}

// Frees children before their parent. The components must leave the lists before the object is
// reset, as forget() reads their creation order.
void Scene::freeSubtree(GameObject& obj) {
  std::vector<GameObject*> children = obj.m_children;
  for (GameObject* c : children) freeSubtree(*c);
  for (auto& c : obj.m_components) {
    forget(m_unstarted, *c);
    forget(m_updaters, *c);
    auto it = std::find(m_components.begin(), m_components.end(), c.get());
    if (it != m_components.end()) {
      *it = nullptr;
      ++m_freedComponents;
    }
  }
  Slot& s = m_slots[obj.m_slot];
  ++s.generation;
  // Copied out because obj no longer exists after the reset.
  const uint32_t slot = obj.m_slot;
  s.object.reset();
  m_freeSlots.push_back(slot);
}

void Scene::compactComponents() {
  // Compacts once 64 places are empty or a quarter of the list is: 10 freed of 100 wait, while 25
  // of 100 or 70 of 1000 do not. This spreads the cost of moving the list over many frees.
  if (m_freedComponents < 64 && m_freedComponents * 4 < m_components.size()) return;
  m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
  m_freedComponents = 0;
}

void Scene::insertSystem(std::unique_ptr<SceneSystem> s) {
  const int order = s->order();
  // Finds the first system with a higher order, so systems of equal order stay in the order they
  // were added: a new 10 goes between an existing 10 and 20.
  auto it = std::find_if(m_systems.begin(), m_systems.end(), [&](const auto& o) { return o->order() > order; });
  m_systems.insert(it, std::move(s));
}

}  // namespace shelf
