#include "engine/ui/AnimatorSystem.h"

#include <algorithm>

#include "engine/ui/Animator.h"

namespace shelf {

void AnimatorSystem::add(Animator& a) {
  if (std::find(m_animators.begin(), m_animators.end(), &a) == m_animators.end()) m_animators.push_back(&a);
}

void AnimatorSystem::remove(Animator& a) {
  auto it = std::find(m_animators.begin(), m_animators.end(), &a);
  if (it != m_animators.end()) *it = nullptr;  // compacted after the walk
}

void AnimatorSystem::lateUpdate(Scene&, float dt) {
  // A clip may switch objects (and so animators) on or off: walk by index, compact after.
  for (size_t i = 0; i < m_animators.size(); ++i)
    if (Animator* a = m_animators[i]) a->advance(dt);
  m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), nullptr), m_animators.end());
}

void AnimatorSystem::componentDestroyed(Component& c) {
  if (auto* a = dynamic_cast<Animator*>(&c)) remove(*a);
}

}  // namespace shelf
