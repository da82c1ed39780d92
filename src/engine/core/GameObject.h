#pragma once
// A scene object: a name, a tag, an active flag, a place in the hierarchy, a transform and
// components. Objects are owned by their Scene; code refers to short-lived ones by Handle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace shelf {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return m_scene; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void setTag(std::string tag) { m_tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return m_tag == tag; }

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }

  /// The object's own active flag.
  bool activeSelf() const { return m_activeSelf; }
  /// Active itself and every ancestor active; only such objects run their components.
  bool activeInHierarchy() const {
    // Worked out again only after something in the scene's hierarchy changed.
    if (m_activeStamp != *m_hierarchyStamp) refreshActiveInHierarchy();
    return m_activeInHierarchy;
  }
  /// Sets the own flag; components below whose activity changes get onEnable / onDisable.
  void setActive(bool active);

  GameObject* parent() const { return m_parent; }
  /// Moves the object under `parent` (null: to the root). Keeps the world pose by default.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  const std::vector<GameObject*>& children() const { return m_children; }
  /// The topmost ancestor (itself at the root).
  GameObject& root();
  /// A direct child by name, or a path "a/b/c" below this object; null if none.
  GameObject* findChild(std::string_view pathOrName) const;
  /// The first object of that name anywhere below (depth first), active or not.
  GameObject* findDescendant(std::string_view name) const;
  /// True if this object is `other` or lies below it.
  bool isChildOf(const GameObject& other) const;
  /// "Canvas/HUD/bulletButton": names from the root down.
  std::string path() const;
  bool destroyed() const { return m_destroyQueued; }

  /// Adds a component; after the scene has started, on an active object, its onCreate and
  /// onEnable run at once.
  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  /// Attaches a component made beforehand, as addComponent would have made it (the booth
  /// points a component's fields at the objects as it builds them, then attaches it).
  template <typename T>
  T& adoptComponent(std::unique_ptr<T> made) {
    static_assert(std::is_base_of_v<Component, T>);
    T& ref = *made;
    attach(std::move(made));
    return ref;
  }
  /// The first component of type T on this object, or null.
  template <typename T>
  T* getComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Every component of type T on this object.
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this object or below it (depth first); inactive ones only if asked.
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* child : m_children)
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and below it.
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  /// The first T on this object or an ancestor.
  template <typename T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  /// Slot and generation of this object in its scene (for handles).
  uint32_t slot() const { return m_slot; }
  uint32_t generation() const { return m_generation; }
  /// True for the kept copy of an object template: never live, never updated.
  bool isPrototype() const { return m_prototype; }

 private:
  friend class Scene;
  void attach(std::unique_ptr<Component> c);
  void refreshActiveInHierarchy() const;
  template <typename T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* child : m_children) child->collectInChildren<T>(out, includeInactive);
  }

  Scene& m_scene;
  std::string m_name;
  std::string m_tag;
  Transform m_transform;
  bool m_activeSelf = true;
  bool m_destroyQueued = false;
  bool m_prototype = false;
  bool m_staging = false;  // being built by instantiate: no lifecycle yet
  GameObject* m_parent = nullptr;
  std::vector<GameObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  uint32_t m_slot = 0;
  uint32_t m_generation = 0;
  // activeInHierarchy as of the scene's hierarchy stamp m_activeStamp.
  const uint64_t* m_hierarchyStamp;
  mutable uint64_t m_activeStamp = 0;
  mutable bool m_activeInHierarchy = false;
};

}  // namespace shelf
