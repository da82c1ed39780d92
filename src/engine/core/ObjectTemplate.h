#pragma once
// An object template: an authored object that is cloned into the scene at run time. The
// builder makes a fresh copy each time; one copy is kept as the prototype so that code can
// read the template's components (a prize's data) without instantiating it.
#include <functional>
#include <string>

namespace shelf {

class GameObject;

class ObjectTemplate {
 public:
  using Builder = std::function<void(GameObject& root)>;
  ObjectTemplate(std::string name, Builder builder) : m_name(std::move(name)), m_builder(std::move(builder)) {}

  const std::string& name() const { return m_name; }
  const Builder& builder() const { return m_builder; }
  /// The kept copy: never active, never updated; read its components freely.
  GameObject& prototype() const { return *m_prototype; }
  /// The first component T of the prototype's root, or null.
  template <typename T>
  T* get() const;

 private:
  friend class Scene;
  std::string m_name;
  Builder m_builder;
  GameObject* m_prototype = nullptr;
};

}  // namespace shelf

#include "engine/core/GameObject.h"

template <typename T>
T* shelf::ObjectTemplate::get() const {
  return m_prototype ? m_prototype->getComponent<T>() : nullptr;
}
