// Scene's frame: starts and updates in creation order, systems, pause, and the destroys at the frame's end.
#include "engine/core/Scene.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {

namespace {
// Creation order: the order components start and update in.
bool madeBefore(const Component* c, uint64_t order) { return c->creationOrder() < order; }

// Clears `c`'s place in a list kept in creation order.
void forget(std::vector<Component*>& list, const Component& c) {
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
  if (m_typesWithoutUpdate.insert(std::type_index(type)).second) m_updatersToSweep = true;
}

bool Scene::hasNoUpdate(const Component& c) const {
  return c.m_noUpdate || m_typesWithoutUpdate.count(std::type_index(typeid(c))) != 0;
}

void Scene::runStartsAndUpdates(float dt) {
  // Components made from here on (by an onStart or an update) wait for the next frame.
  const uint64_t made = m_nextComponentOrder;
  std::vector<Component*>& starting = m_startedThisFrame;
  starting.clear();
  size_t kept = 0;
  for (size_t i = 0; i < m_unstarted.size(); ++i) {
    Component* c = m_unstarted[i];
    if (!c) continue;
    if (madeBefore(c, made) && c->m_created && c->isActiveAndEnabled()) {
      m_unstarted[i] = nullptr;
      c->m_started = true;
      c->onStart();
      starting.push_back(c);
    }
  }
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
    std::merge(m_updaters.begin(), m_updaters.end(), starting.begin(), starting.end(), std::back_inserter(merged),
               [](const Component* a, const Component* b) { return a->creationOrder() < b->creationOrder(); });
    m_updaters.swap(merged);
  }

  kept = 0;
  for (size_t i = 0; i < m_updaters.size(); ++i) {
    Component* c = m_updaters[i];
    if (!c) continue;
    if (c->isActiveAndEnabled()) c->update(dt);
    // A component without an update of its own is not called again.
    if (m_updaters[i] && !c->m_noUpdate) m_updaters[kept++] = c;
  }
  m_updaters.resize(kept);
}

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
  while (m_clock.fixedAccumulator + 1e-9 >= step && steps < m_clock.maxFixedStepsPerFrame) {
    m_clock.fixedAccumulator -= step;
    m_clock.fixedTime += step;
    for (SceneSystem* s : systems) s->fixedStep(*this, static_cast<float>(step));
    ++steps;
  }
  // A very long frame drops the time it cannot simulate rather than spiralling.
  if (steps == m_clock.maxFixedStepsPerFrame) m_clock.fixedAccumulator = 0.0;

  flushDestroys();
  // Systems created during this frame join from the late phase on.
  systems.clear();
  for (auto& s : m_systems) systems.push_back(s.get());
  for (SceneSystem* s : systems) s->lateUpdate(*this, dt);
  for (SceneSystem* s : systems) s->render(*this);
}

void Scene::appPause(bool paused) {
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
      m_delayedDestroys.erase(m_delayedDestroys.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (!m_destroyQueue.empty()) {
    std::vector<Handle<GameObject>> queue;
    queue.swap(m_destroyQueue);
    for (auto& h : queue)
      if (GameObject* o = h.get()) destroyNow(*o);
  }
  compactComponents();
}

void Scene::destroyNow(GameObject& obj) {
  std::vector<GameObject*> active;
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
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &obj), siblings.end());
  obj.m_parent = nullptr;
  hierarchyChanged();
  freeSubtree(obj);
}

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
  const uint32_t slot = obj.m_slot;
  s.object.reset();
  m_freeSlots.push_back(slot);
}

void Scene::compactComponents() {
  if (m_freedComponents < 64 && m_freedComponents * 4 < m_components.size()) return;
  m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
  m_freedComponents = 0;
}

}  // namespace shelf
