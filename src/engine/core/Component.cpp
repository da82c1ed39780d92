#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace shelf {

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }

void Component::setEnabled(bool on) {
  if (on == m_enabled) return;
  m_object->scene().setComponentEnabled(*this, on);
}

void Component::update(float) {
  // Not overridden: neither this component nor any other of its type needs calling again.
  m_noUpdate = true;
  m_object->scene().typeHasNoUpdate(typeid(*this));
}

bool Component::isActiveAndEnabled() const { return m_enabled && !m_destroyed && m_object->activeInHierarchy(); }

}  // namespace shelf
