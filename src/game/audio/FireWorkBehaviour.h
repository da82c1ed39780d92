#pragma once
// The small behaviours a firework template carries: after its member's wait, the firework
// hides one of its parts by name, stops where it is (its body turns kinematic) and loses its
// push (its constant force is switched off). The eight members differ only in the wait and
// the name, so they share one header.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace shelf {

class ConstantForce;
class RigidBody;
class Transform;

class FireWorkBehaviour : public Component {
 public:
  /// The firework's physics body.
  RigidBody* rig = nullptr;
  /// The push on `rig`.
  ConstantForce* cf = nullptr;
  /// A pose the template refers to; the behaviour does not act on it.
  Transform* IsKinematic = nullptr;

  /// Seconds from the clone's first frame to its step.
  float waitSeconds() const { return m_wait; }
  /// The name of the part it hides.
  std::string_view partName() const { return m_name; }

  void onStart() override;

 protected:
  FireWorkBehaviour(float waitSeconds, const char* partName) : m_wait(waitSeconds), m_name(partName) {}

 private:
  Routine Step();
  /// The part to hide: the first active one of that name in this firework, else anywhere
  /// in the scene.
  GameObject* findPart() const;

  float m_wait;
  const char* m_name;
};

class Firecracker1 final : public FireWorkBehaviour {
 public:
  Firecracker1() : FireWorkBehaviour(7.0f, "MeshRenderer1") {}
};
class Firecracker2 final : public FireWorkBehaviour {
 public:
  Firecracker2() : FireWorkBehaviour(5.0f, "MeshRenderer2") {}
};
class Firecracker3 final : public FireWorkBehaviour {
 public:
  Firecracker3() : FireWorkBehaviour(10.0f, "MeshRenderer3") {}
};
class Rocket1 final : public FireWorkBehaviour {
 public:
  Rocket1() : FireWorkBehaviour(3.0f, "MeshRenderer") {}
};
class Rocket2 final : public FireWorkBehaviour {
 public:
  Rocket2() : FireWorkBehaviour(3.0f, "MeshRenderer2") {}
};
class Rocket3 final : public FireWorkBehaviour {
 public:
  Rocket3() : FireWorkBehaviour(2.0f, "MeshRenderer3") {}
};
class Rocket4 final : public FireWorkBehaviour {
 public:
  Rocket4() : FireWorkBehaviour(3.0f, "MeshRenderer4") {}
};
class Rocket5 final : public FireWorkBehaviour {
 public:
  Rocket5() : FireWorkBehaviour(3.0f, "MeshRenderer5") {}
};

}  // namespace shelf
