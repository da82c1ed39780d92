#include "game/audio/FireWorkBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/RigidBody.h"

namespace shelf {
namespace {

GameObject* firstActiveBelow(GameObject& obj, std::string_view name) {
  if (!obj.activeSelf()) return nullptr;
  if (obj.name() == name) return &obj;
  for (GameObject* child : obj.children())
    if (GameObject* found = firstActiveBelow(*child, name)) return found;
  return nullptr;
}

}  // namespace

void FireWorkBehaviour::onStart() { startRoutine(Step()); }

GameObject* FireWorkBehaviour::findPart() const {
  // Its own part first: with several fireworks in the sky, a search of the whole scene finds
  // the oldest firework's part of that name and hides it, while this one's stays up. The
  // scene-wide search remains for a behaviour whose part lives elsewhere.
  if (GameObject* own = firstActiveBelow(gameObject(), m_name)) return own;
  return scene().find(m_name);
}

Routine FireWorkBehaviour::Step() {
  co_await seconds(m_wait);
  if (GameObject* part = findPart()) part->setActive(false);
  if (rig) rig->setIsKinematic(true);
  if (cf) cf->setEnabled(false);
}

}  // namespace shelf
