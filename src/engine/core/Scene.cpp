// Scene: its objects and templates, destroy requests, finding objects by name or tag, and its systems.
#include "engine/core/Scene.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {

// Keeps objects in numbered slots and finds them by slot and generation, so a handle to a freed
// object gives null even after its slot is reused. A template's builder runs once for a prototype
// kept out of the roots, then again for each instantiate, which holds the lifecycle back until the
// builder is done. Destroying only queues a handle; the object lives on until the queue is
// flushed. Searches walk down from the roots, so they do not meet prototypes.
GameObject* resolveHandle(const Scene* scene, uint32_t slot, uint32_t generation) {
  return scene ? scene->resolve(slot, generation) : nullptr;
}

Scene::Scene(uint64_t seed) : m_random(seed) {
  resetStaticState();
  m_slots.emplace_back();  // slot 0 stays empty so a default handle never resolves
}

// Routines are cancelled first, then the objects go while the systems still exist, because
// destroyNow calls the systems about each object.
Scene::~Scene() {
  m_tearingDown = true;
  if (m_routines) {
    m_routines->cancelAll();
    m_routines->collect();
  }
  // Tear down every live object, roots first, as at the end of a frame.
  std::vector<GameObject*> roots = m_roots;
  for (GameObject* r : roots) {
    if (!r->m_destroyQueued) destroyNow(*r);
  }
  // No root leads to the prototypes, so they are freed here, without onDestroy, as their
  // components never ran.
  for (auto& t : m_templates)
    if (t->m_prototype) freeSubtree(*t->m_prototype);
  m_routines.reset();
  m_systems.clear();
}

GameObject* Scene::resolve(uint32_t slot, uint32_t generation) const {
  if (slot == 0 || slot >= m_slots.size()) return nullptr;
  const Slot& s = m_slots[slot];
  // A handle taken at generation 1 fails once the slot is freed and stands at 2. destroyNow sets
  // m_destroyQueued, not destroy, so an object still resolves while it waits in the queue.
  if (s.generation != generation || !s.object || s.object->m_destroyQueued) return nullptr;
  return s.object.get();
}

GameObject& Scene::newObject(std::string name, GameObject* parent) {
  uint32_t slot;
  if (!m_freeSlots.empty()) {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  // Taken after emplace_back, which may move the slots; the objects themselves are on the heap and
  // stay put.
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
  m_roots.pop_back();
  // Must come before the builder: children copy the flag, and onComponentAttached goes by it to
  // keep these components out of the scene's lists.
  proto.m_prototype = true;
  hierarchyChanged();
  t->m_builder(proto);
  t->m_prototype = &proto;
  m_templates.push_back(std::move(t));
  return *m_templates.back();
}

GameObject& Scene::instantiate(const ObjectTemplate& tmpl, GameObject* parent) {
  GameObject& root = newObject(tmpl.name(), parent);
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
  // After the builder, so this pose wins over one it set, and before finishInstance, so onCreate
  // already sees it.
  root.transform().setPositionAndRotation(position, rotation);
  return finishInstance(root);
}

GameObject& Scene::finishInstance(GameObject& root) {
  root.m_staging = false;
  hierarchyChanged();
  if (m_started && root.activeInHierarchy()) {
    std::vector<GameObject*> objs;
    collectActive(root, objs);
    activate(objs);
  }
  return root;
}

void Scene::destroy(GameObject& obj, float delaySeconds) {
  if (obj.m_prototype) {
    logError("cannot destroy the prototype of template \"{}\"", obj.name());
    return;
  }
  if (delaySeconds > 0.0f) {
    // At time 10 a delay of 2 falls due at 12. If the object goes sooner, the handle gives null
    // and the entry does nothing.
    m_delayedDestroys.push_back({handleOf(obj), m_clock.time + delaySeconds});
    return;
  }
  m_destroyQueue.push_back(handleOf(obj));
}

namespace {
GameObject* findIn(GameObject* o, std::string_view name, bool activeOnly) {
  // An inactive object hides everything below it. activeSelf is enough here, since the walk has
  // come down from a root.
  if (activeOnly && !o->activeSelf()) return nullptr;
  if (o->name() == name) return o;
  for (GameObject* c : o->children())
    if (GameObject* f = findIn(c, name, activeOnly)) return f;
  return nullptr;
}
void tagsIn(GameObject* o, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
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

void Scene::insertSystem(std::unique_ptr<SceneSystem> s) {
  const int order = s->order();
  // Stops at the first greater order, so equal orders stay as added: a new 0 put into 0, 10 lands
  // second.
  auto it = std::find_if(m_systems.begin(), m_systems.end(), [&](const auto& o) { return o->order() > order; });
  m_systems.insert(it, std::move(s));
}

}  // namespace shelf
