#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace shelf {

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }

void Component::setEnabled(bool on) {
  if (on == m_enabled) return;
  m_object->scene().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const { return m_enabled && !m_destroyed && m_object->activeInHierarchy(); }

}  // namespace shelf
