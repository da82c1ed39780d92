#pragma once
// A generation-checked reference to a scene object (or a component on one) that may die
// while others still hold it. get() returns null once the object is destroyed.
#include <cstdint>
#include <type_traits>

namespace shelf {

class GameObject;
class Scene;

/// Looks up a live object by slot and generation (defined in Scene.cpp).
GameObject* resolveHandle(const Scene* scene, uint32_t slot, uint32_t generation);

template <typename T>
class Handle {
 public:
  Handle() = default;
  /// A handle to `obj` itself (T = GameObject) or to the component `c` on its object.
  static Handle of(GameObject& obj, T* target);

  /// The target, or null if it was destroyed (or the handle is empty).
  T* get() const {
    GameObject* o = resolveHandle(m_scene, m_slot, m_generation);
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return o;
    else return m_target;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const {
    return m_scene == o.m_scene && m_slot == o.m_slot && m_generation == o.m_generation && m_target == o.m_target;
  }

 private:
  const Scene* m_scene = nullptr;
  uint32_t m_slot = 0;
  uint32_t m_generation = 0;
  T* m_target = nullptr;
};

}  // namespace shelf

#include "engine/core/GameObject.h"

namespace shelf {
template <typename T>
Handle<T> Handle<T>::of(GameObject& obj, T* target) {
  Handle h;
  h.m_scene = &obj.scene();
  h.m_slot = obj.slot();
  h.m_generation = obj.generation();
  h.m_target = target;
  return h;
}
/// A handle to an object.
inline Handle<GameObject> handleOf(GameObject& obj) { return Handle<GameObject>::of(obj, &obj); }
/// A handle to a component, valid while its object lives.
template <typename T>
Handle<T> handleOf(T& component) {
  return Handle<T>::of(component.gameObject(), &component);
}
}  // namespace shelf
