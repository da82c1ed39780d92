/*
 * Checks that colliders have the size and place they were given, that colliders on a parent and
 * its child act as one body, and that raycasts report the right hit. The size tests measure each
 * shape by casting a ray at it, so they rely on the same query that the raycast test examines.
 * CompoundPrize supplies the two-part body for both the compound test and the raycast test. Scenes
 * are started before they are queried, and stepped only where something has to move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"

namespace shelf::test {
namespace {

std::vector<Vec3> cubeCorners(float half) {
  std::vector<Vec3> out;
  // The three low bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (half, -half,
  // half).
  for (int i = 0; i < 8; ++i) out.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  return out;
}

TEST(Shapes, EachColliderHasItsAuthoredSize) {
  // A ray straight down finds the top of the shape: sizes, axes, centre offsets, scale.
  struct Case {
    const char* name;
    std::function<void(GameObject&)> make;
    float top;
  };
  // Box sizes are full extents, so a height of 0.4 puts the top at 0.2. A capsule's length
  // includes its caps: 0.6 upright ends at 0.3. The last capsule or cylinder argument is the axis,
  // 0 for x, 1 for y, 2 for z; lying down, the top is the radius.
  const Case cases[] = {
      {"box", [](GameObject& o) { o.addComponent<BoxCollider>(Vec3(1, 0.4f, 1)); }, 0.2f},
      {"box centre", [](GameObject& o) { o.addComponent<BoxCollider>(Vec3(0.4f), Vec3(0, 0.5f, 0)); }, 0.7f},
      {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>(0.3f); }, 0.3f},
      {"sphere scaled",
       [](GameObject& o) {
         o.transform().setLocalScale(Vec3(2));
         o.addComponent<SphereCollider>(0.3f);
       },
       0.6f},
      {"capsule up", [](GameObject& o) { o.addComponent<CapsuleCollider>(0.1f, 0.6f, 1); }, 0.3f},
      {"capsule along x", [](GameObject& o) { o.addComponent<CapsuleCollider>(0.1f, 0.6f, 0); }, 0.1f},
      {"cylinder up", [](GameObject& o) { o.addComponent<CylinderCollider>(0.2f, 0.5f, 1); }, 0.25f},
      {"cylinder along z", [](GameObject& o) { o.addComponent<CylinderCollider>(0.2f, 0.5f, 2); }, 0.2f},
      {"hull", [](GameObject& o) { o.addComponent<ConvexHullCollider>(cubeCorners(0.25f)); }, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject& o = scene.createObject(c.name);
    c.make(o);
    // No step is run: starting the scene is enough for the ray to find the collider.
    scene.start();
    const auto hit = scene.system<PhysicsWorld>().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, c.top, 1e-3f);
    EXPECT_NEAR(hit->distance, 5.0f - c.top, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit->collider, o.getComponent<Collider>());
    EXPECT_EQ(hit->rigidBody, nullptr);
  }
}

// A prize made of a box on its root and a sphere on a child object.
struct CompoundPrize {
  explicit CompoundPrize(Scene& scene)
      : root(scene.createObject("prize")), handle(scene.createObject("handle", &root)) {
    // The box and the sphere both span y = 1.0 to 1.2, so their undersides are level and both
    // parts reach the floor.
    root.transform().setPosition(Vec3(0, 1, 0));
    box = &root.addComponent<BoxCollider>(Vec3(0.2f), Vec3(0, 0.1f, 0));
    handle.transform().setLocalPosition(Vec3(0.3f, 0.1f, 0));
    sphere = &handle.addComponent<SphereCollider>(0.1f);
    rb = &root.addComponent<RigidBody>(1.0f);
  }
  // Declared before handle because members initialise in this order and handle is created with
  // root as its parent.
  GameObject& root;
  GameObject& handle;
  BoxCollider* box;
  SphereCollider* sphere;
  RigidBody* rb;
};

TEST(Shapes, CollidersOnAnObjectAndItsChildrenFormOneBody) {
  Scene scene;
  GameObject& floor = addFloor(scene);
  ContactLog& floorLog = floor.addComponent<ContactLog>();
  CompoundPrize prize(scene);
  ContactLog& rootLog = prize.root.addComponent<ContactLog>();
  ContactLog& handleLog = prize.handle.addComponent<ContactLog>();
  scene.start();
  EXPECT_EQ(prize.box->attachedRigidBody(), prize.rb);
  EXPECT_EQ(prize.sphere->attachedRigidBody(), prize.rb);
  // Mass spread by volume: 0.008 m³ of box at x = 0, 0.0042 m³ of sphere at x = 0.3.
  const float sphereVolume = 4.0f / 3.0f * 3.14159265f * 0.001f;
  // The sphere's share is 0.0042 / 0.0122, which puts the centre near x = 0.103. The body's total
  // mass does not affect it.
  EXPECT_NEAR(prize.rb->worldCenterOfMass().x, 0.3f * sphereVolume / (0.008f + sphereVolume), 1e-3f);
  EXPECT_NEAR(prize.rb->worldCenterOfMass().y, 1.1f, 1e-4f);

  run(scene, 90);
  EXPECT_NEAR(prize.root.transform().position().y, 0.0f, 0.01f);
  EXPECT_NEAR(prize.handle.transform().position().y, 0.1f, 0.01f);  // carried along
  std::set<const Collider*> touched;
  for (const auto& e : floorLog.entries) {
    EXPECT_EQ(e.other, "prize");  // the root, whichever part touched
    touched.insert(e.collision.collider);
  }
  EXPECT_EQ(touched, (std::set<const Collider*>{prize.box, prize.sphere}));
  EXPECT_EQ(rootLog.count("hit", "floor"), 2);    // the body's object hears of both parts
  EXPECT_EQ(handleLog.count("hit", "floor"), 1);  // the child only of its own
}

TEST(Shapes, ColliderWithoutBodyIsStaticUntilABodyIsAdded) {
  Scene scene;
  GameObject& crate = addBox(scene, "crate", Vec3(0, 2, 0), Vec3(0.3f));
  run(scene, 30);
  EXPECT_EQ(crate.getComponent<Collider>()->attachedRigidBody(), nullptr);
  EXPECT_FLOAT_EQ(crate.transform().position().y, 2.0f);

  // Added after 30 steps as a static collider, so the existing collider has to be moved over to
  // the new body.
  RigidBody& rb = crate.addComponent<RigidBody>(1.0f);
  run(scene, 30);
  EXPECT_EQ(crate.getComponent<Collider>()->attachedRigidBody(), &rb);
  EXPECT_LT(crate.transform().position().y, 1.0f);
}

TEST(Raycast, ReportsTheNearestColliderPointAndNormal) {
  Scene scene;
  GameObject& wall = addBox(scene, "wall", Vec3(0, 0, 3), Vec3(2, 2, 0.2f));
  addTrigger(scene, "zone", Vec3(0, 0, 1), Vec3(1));
  CompoundPrize prize(scene);
  // The child follows its parent, which puts the sphere's centre at (-2.7, 0.1, 0).
  prize.root.transform().setPosition(Vec3(-3, 0, 0));
  scene.start();
  PhysicsWorld& world = scene.system<PhysicsWorld>();

  // Passes through the zone trigger, which triggers-off queries skip by default. The distance is
  // in metres, from z = -2 to 2.9, even though the direction has length 2.
  auto hit = world.raycast(Vec3(0.3f, 0.3f, -2), Vec3(0, 0, 2));  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, wall.getComponent<Collider>());
  EXPECT_NEAR(hit->point.z, 2.9f, 1e-4f);
  EXPECT_NEAR(hit->point.x, 0.3f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(hit->distance, 4.9f, 1e-4f);

  // The last argument lets triggers be hit, so the nearer zone now wins over the wall.
  hit = world.raycast(Vec3(0.3f, 0.3f, -2), Vec3(0, 0, 1), 100.0f, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "zone");
  // Four metres reach only z = 2, and the zone on the way does not count.
  EXPECT_FALSE(world.raycast(Vec3(0.3f, 0.3f, -2), Vec3(0, 0, 1), 4.0f));  // falls short
  EXPECT_FALSE(world.raycast(Vec3(0, 5, 0), Vec3(0, 1, 0)));

  // The child sphere of the compound, at x = -2.7, is what the ray meets.
  hit = world.raycast(Vec3(-2.7f, 5, 0), Vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, prize.sphere);
  EXPECT_EQ(hit->rigidBody, prize.rb);
  EXPECT_NEAR(hit->point.y, 0.2f, 1e-3f);
}

}  // namespace
}  // namespace shelf::test
