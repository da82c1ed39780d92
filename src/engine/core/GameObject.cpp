/*
 * Carries out the object operations that reach beyond the object itself. Changes of activity,
 * parent or components go through the scene, which runs the lifecycle hooks, while name searches
 * follow the parent and child links directly. The hierarchy-wide active flag is a cache, valid
 * while its stored stamp equals the scene's.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace shelf {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(scene), m_name(std::move(name)), m_transform(*this), m_hierarchyStamp(&scene.m_hierarchyStamp) {}

GameObject::~GameObject() = default;

// Asks the parent through its own cache, so a stale chain is refreshed upwards only as far as
// needed.
void GameObject::refreshActiveInHierarchy() const {
  bool active = !m_staging && !m_prototype && !m_destroyQueued && m_activeSelf;
  if (active && m_parent) active = m_parent->activeInHierarchy();
  m_activeInHierarchy = active;
  m_activeStamp = *m_hierarchyStamp;
}

void GameObject::setActive(bool active) {
  if (active == m_activeSelf) return;
  m_scene.setActiveFlag(*this, active);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == m_parent) return;
  // Read before the move, because the pose is written back once the parent has changed.
  const Vec3 p = m_transform.position();
  const Quat q = m_transform.rotation();
  m_scene.reparent(*this, parent);
  if (keepWorldPose) m_transform.setPositionAndRotation(p, q);
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return *o;
}

// For "a/b" the first pass matches "a" and leaves "b", and the second leaves an empty path, which
// ends the loop. An empty path gives this object itself. The first child of a matching name is
// taken, without trying its namesakes later.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->m_children)
      if (c->m_name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
  for (GameObject* c : m_children) {
    if (c->m_name == name) return c;
    if (GameObject* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

bool GameObject::isChildOf(const GameObject& other) const {
  for (const GameObject* o = this; o; o = o->m_parent)
    if (o == &other) return true;
  return false;
}

std::string GameObject::path() const { return m_parent ? m_parent->path() + "/" + m_name : m_name; }

void GameObject::attach(std::unique_ptr<Component> c) {
  // The owner must be set before the scene is told, since onComponentAttached reads it.
  c->m_object = this;
  Component& ref = *c;
  m_components.push_back(std::move(c));
  m_scene.onComponentAttached(ref);
}

}  // namespace shelf
