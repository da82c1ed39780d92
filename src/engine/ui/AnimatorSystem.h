#pragma once
// Advances every enabled Animator in the late phase of the frame, in the order they were
// enabled.
#include <cstddef>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace shelf {

class Animator;

class AnimatorSystem : public SceneSystem {
 public:
  void add(Animator& a);
  void remove(Animator& a);
  void lateUpdate(Scene& scene, float dt) override;
  void componentDestroyed(Component& c) override;
  size_t count() const { return m_animators.size(); }

 private:
  std::vector<Animator*> m_animators;
};

}  // namespace shelf
