// Scene's components coming and going: attached, created, enabled, disabled; objects activated and moved.
#include "engine/core/Scene.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {

// Runs the create, enable and disable hooks as components are attached or switched and as objects
// are activated or moved. The three run methods check each component's flags, so callers may call
// them freely: onCreate runs once, and onEnable and onDisable alternate. Until start() only flags,
// links and lists change; start() then catches up on the hooks.
void Scene::onComponentAttached(Component& c) {
  c.m_order = m_nextComponentOrder++;
  if (c.m_object->m_prototype) return;  // prototypes never run
  m_components.push_back(&c);
  m_unstarted.push_back(&c);
  if (!m_started) return;
  runCreate(c);
  runEnable(c);
}

void Scene::runCreate(Component& c) {
  if (c.m_created || !c.m_object->activeInHierarchy()) return;
  // Set before the hook, so an onCreate that leads back here does not run twice.
  c.m_created = true;
  c.onCreate();
}

void Scene::runEnable(Component& c) {
  if (!c.m_created || !c.m_enabled || c.m_enableCalled || !c.m_object->activeInHierarchy()) return;
  c.m_enableCalled = true;
  c.onEnable();
}

void Scene::runDisable(Component& c) {
  // Does not ask whether the object is active: setActiveFlag has already cleared the flag by the
  // time this runs.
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
  // The size is read again on each pass, since a hook may attach components to the same object.
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->m_components.size(); ++i) runEnable(*o->m_components[i]);
}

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
  // Collected before the flag changes, because afterwards a deactivated object yields nothing.
  // Under an inactive parent both lists are empty and no hook runs.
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
  // A move between two active parents leaves both lists filled, so no hook runs.
  if (before.empty() && !after.empty()) activate(after);
  if (!before.empty() && after.empty()) deactivate(before, false);
}

void Scene::setComponentEnabled(Component& c, bool on) {
  c.m_enabled = on;
  if (!m_started || !c.m_object->activeInHierarchy()) return;
  if (on) {
    runCreate(c);
    runEnable(c);
  } else {
    // Unlike deactivate, this does not itself cancel the component's routines.
    runDisable(c);
  }
}

void Scene::start() {
  if (m_started) return;
  // Set first, so a component attached by one of the hooks below is created and enabled at once by
  // onComponentAttached.
  m_started = true;
  // All creation-time setup first, then every enable, in creation order.
  for (size_t i = 0; i < m_components.size(); ++i)
    if (Component* c = m_components[i]) runCreate(*c);
  for (size_t i = 0; i < m_components.size(); ++i)
    if (Component* c = m_components[i]) runEnable(*c);
}

}  // namespace shelf
