#pragma once
// Small physics scenes for the tests: boxes on a floor and shelves, and a component that
// writes down every contact event its object receives.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace shelf::test {

constexpr float kStep = 1.0f / 60.0f;

class ContactLog : public Component {
 public:
  struct Entry {
    std::string kind;   // "enter", "exit" or "hit"
    std::string other;  // name of the other collider's root object
    Collision collision;
  };
  void onTriggerEnter(Collider& other) override { add("enter", other); }
  void onTriggerExit(Collider& other) override { add("exit", other); }
  void onCollisionEnter(const Collision& c) override { entries.push_back({"hit", c.root().name(), c}); }
  int count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const Entry& e : entries) n += e.kind == kind && e.other == other;
    return n;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.kind + " " + e.other);
    return out;
  }
  std::vector<Entry> entries;

 private:
  void add(const char* kind, Collider& other) {
    entries.push_back({kind, other.gameObject().root().name(), Collision{}});
  }
};

/// A box of `size` centred at `pos`; mass 0 makes it static.
inline GameObject& addBox(Scene& scene, const std::string& name, const Vec3& pos, const Vec3& size, float mass = 0.0f,
                          GameObject* parent = nullptr) {
  GameObject& o = scene.createObject(name, parent);
  o.transform().setPosition(pos);
  o.addComponent<BoxCollider>(size);
  if (mass > 0.0f) o.addComponent<RigidBody>(mass);
  return o;
}

inline GameObject& addTrigger(Scene& scene, const std::string& name, const Vec3& pos, const Vec3& size) {
  GameObject& o = addBox(scene, name, pos, size);
  o.getComponent<BoxCollider>()->setIsTrigger(true);
  return o;
}

/// A floor whose top face is at y = 0.
inline GameObject& addFloor(Scene& scene) { return addBox(scene, "floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)); }

inline void run(Scene& scene, int frames) {
  for (int i = 0; i < frames; ++i) scene.frame(kStep);
}

inline RigidBody& body(GameObject& o) { return *o.getComponent<RigidBody>(); }

}  // namespace shelf::test
