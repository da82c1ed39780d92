/*
 * Checks how rigid bodies move: impulses, gravity, drag, constant forces, kinematic control,
 * sleeping, teleporting and surface materials. Each test builds its own scene, advances it with
 * run() at 60 steps a second and compares positions and velocities with values worked out by hand.
 * Several tests change a body or its transform between steps, because the next step must pick that
 * change up. simulateBooth() plays one busy scene from scratch and returns its final state, and
 * the determinism test calls it twice to compare the results bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/ConstantForce.h"

namespace shelf::test {
namespace {

TEST(RigidBody, ImpulseChangesVelocityAtOnceByImpulseOverMass) {
  // As a projectile is fired: cloned, given its mass, then pushed, all before any step.
  const float masses[] = {0.05f, 2.0f};
  for (float mass : masses) {
    SCOPED_TRACE(mass);
    Scene scene;
    // The scene is already running when the shot is created, and no step follows, so the
    // velocities below must change inside addImpulse itself.
    scene.start();
    GameObject& shot = addBox(scene, "shot", Vec3(0, 5, 0), Vec3(0.02f), 1.0f);
    RigidBody& rb = body(shot);
    rb.setMass(mass);
    rb.addImpulse(Vec3(0, 0, 0.5f));
    // 0.5 / 0.05 gives 10 m/s for the light shot and 0.5 / 2 gives 0.25 m/s for the heavy one. The
    // initial mass of 1 must no longer count.
    EXPECT_FLOAT_EQ(rb.velocity().z, 0.5f / mass);
    rb.addImpulse(Vec3(0.1f, 0, 0));
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.1f / mass);
  }
}

TEST(RigidBody, FallsTheSameWhateverItsMassAndMassChanges) {
  // Gravity is held as a force in Bullet: a mass change that forgot it would fall wrong.
  Scene scene;
  GameObject& light = addBox(scene, "light", Vec3(-1, 10, 0), Vec3(0.1f), 1.0f);
  GameObject& heavy = addBox(scene, "heavy", Vec3(1, 10, 0), Vec3(0.1f), 1.0f);
  run(scene, 1);
  body(light).setMass(0.01f);
  body(heavy).setMass(50.0f);
  run(scene, 30);
  // Includes the step taken before the masses changed. The formula gives a drop of 1.31 m, while
  // stepping velocity before position gives about 1.35 m, which is why the height check allows 0.1
  // m.
  const float t = 31 * kStep;
  EXPECT_NEAR(light.transform().position().y, 10.0f - 0.5f * 9.81f * t * t, 0.1f);
  EXPECT_FLOAT_EQ(light.transform().position().y, heavy.transform().position().y);
  EXPECT_NEAR(body(heavy).velocity().y, -9.81f * t, 1e-3f);
}

TEST(RigidBody, KinematicSwitchStopsAFallingBodyWhereItIs) {
  Scene scene;
  addFloor(scene);
  GameObject& rocket = addBox(scene, "rocket", Vec3(0, 10, 0), Vec3(0.2f), 1.0f);
  // Keeps pushing sideways while the body is kinematic, so the exact position check below covers
  // this force as well as gravity.
  rocket.addComponent<ConstantForce>(Vec3(3, 0, 0));
  run(scene, 30);
  ASSERT_LT(body(rocket).velocity().y, -2.0f);

  body(rocket).setIsKinematic(true);
  const Vec3 stopped = rocket.transform().position();
  run(scene, 60);
  EXPECT_EQ(rocket.transform().position(), stopped);
  EXPECT_EQ(body(rocket).velocity(), Vec3(0.0f));

  body(rocket).setIsKinematic(false);
  run(scene, 30);
  // Falling restarts from rest: half a second gives about 1.2 m, just over the metre required. A
  // body still held by its kinematic state would stay at the stopped height.
  EXPECT_LT(rocket.transform().position().y, stopped.y - 1.0f);
}

TEST(RigidBody, KinematicBodyFollowsItsTransformAndPushesOthers) {
  Scene scene;
  addFloor(scene);
  // The front face starts at x = -0.75 and travels 60 * 0.02 = 1.2 m to 0.45. The box, with a half
  // size of 0.1, should end near x = 0.55.
  GameObject& pusher = addBox(scene, "pusher", Vec3(-1, 0.25f, 0), Vec3(0.5f), 1.0f);
  body(pusher).setIsKinematic(true);
  GameObject& box = addBox(scene, "box", Vec3(0, 0.1f, 0), Vec3(0.2f), 0.5f);
  run(scene, 5);
  for (int i = 0; i < 60; ++i) {
    // Built on the position read back, so any drift caused by the box would carry into later
    // steps; the exact comparison catches it at once.
    const Vec3 target = pusher.transform().position() + Vec3(0.02f, 0, 0);
    pusher.transform().setPosition(target);
    run(scene, 1);
    ASSERT_EQ(pusher.transform().position(), target);  // never pushed back
  }
  EXPECT_GT(box.transform().position().x, 0.4f);
}

TEST(RigidBody, ConstantForceMovesABodyAndStopsPushingWhenDisabled) {
  struct Case {
    const char* name;
    Vec3 force, relativeForce;
    float yawDegrees;
    Vec3 direction;
  };
  // A yaw of 90 degrees turns the body's own +z into world +x, so the second case fails if the
  // relative force is applied in world axes.
  const Case cases[] = {
      {"world force", Vec3(0, 0, 2), Vec3(0), 0.0f, Vec3(0, 0, 1)},
      {"relative force turns with the body", Vec3(0), Vec3(0, 0, 2), 90.0f, Vec3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject& rocket = addBox(scene, "rocket", Vec3(0), Vec3(0.2f), 0.5f);
    rocket.transform().setEulerAngles(Vec3(0, c.yawDegrees, 0));
    body(rocket).setUseGravity(false);
    body(rocket).setAngularDrag(0.0f);
    ConstantForce& cf = rocket.addComponent<ConstantForce>(c.force);
    cf.setRelativeForce(c.relativeForce);
    run(scene, 60);
    // 2 N on 0.5 kg for one second.
    EXPECT_NEAR(glm::dot(body(rocket).velocity(), c.direction), 4.0f, 1e-3f);
    // The dot product alone would miss velocity gained in some other direction; an equal length
    // rules that out.
    EXPECT_NEAR(glm::length(body(rocket).velocity()), 4.0f, 1e-3f);

    cf.setEnabled(false);
    const Vec3 v = body(rocket).velocity();
    const Vec3 p = rocket.transform().position();
    run(scene, 60);
    EXPECT_NEAR(glm::length(body(rocket).velocity() - v), 0.0f, 1e-4f);
    // Sixty steps are one second, so a body that coasts moves by exactly v.
    EXPECT_NEAR(glm::length(rocket.transform().position() - (p + v)), 0.0f, 1e-3f);
  }
}

TEST(RigidBody, DragSlowsAsItSays) {
  Scene scene;
  GameObject& puck = addBox(scene, "puck", Vec3(0), Vec3(0.1f), 1.0f);
  body(puck).setUseGravity(false);
  body(puck).setDrag(3.0f);
  body(puck).setVelocity(Vec3(10, 0, 0));
  run(scene, 2);
  // Each step divides the speed by 1 + 3/60 = 1.05, so after two steps 10 m/s becomes 10 / 1.1025,
  // about 9.07.
  EXPECT_NEAR(body(puck).velocity().x, 10.0f / ((1 + 3 * kStep) * (1 + 3 * kStep)), 1e-3f);
}

TEST(RigidBody, RestingBodySleepsAndWakesWhenItsSupportGoes) {
  Scene scene;
  addFloor(scene);
  GameObject& bottom = addBox(scene, "bottom", Vec3(0, 0.1f, 0), Vec3(0.2f), 1.0f);
  GameObject& top = addBox(scene, "top", Vec3(0, 0.3f, 0), Vec3(0.2f), 1.0f);
  run(scene, 240);
  ASSERT_TRUE(body(top).isSleeping());
  const float restingY = top.transform().position().y;

  // The sleeping top box has to be woken by the removal; otherwise it would hang in the air where
  // its support used to be.
  scene.destroy(bottom);
  run(scene, 30);
  EXPECT_FALSE(body(top).isSleeping());
  // The full drop is 0.2 m, from a centre height of 0.3 to 0.1 on the floor.
  EXPECT_LT(top.transform().position().y, restingY - 0.15f);
}

TEST(RigidBody, MovingTheTransformTeleportsTheBodyKeepingItsVelocity) {
  Scene scene;
  GameObject& ball = scene.createObject("ball");
  ball.addComponent<SphereCollider>(0.1f);
  RigidBody& rb = ball.addComponent<RigidBody>(1.0f);
  rb.setUseGravity(false);
  rb.setVelocity(Vec3(1, 0, 0));
  run(scene, 10);
  ball.transform().setPosition(Vec3(0, 5, 0));
  run(scene, 1);
  // One step at 1 m/s from the new x = 0. Had the old position survived, the first ten steps would
  // show up here.
  EXPECT_NEAR(ball.transform().position().x, kStep, 1e-5f);
  EXPECT_FLOAT_EQ(ball.transform().position().y, 5.0f);
  EXPECT_FLOAT_EQ(rb.velocity().x, 1.0f);
}

TEST(RigidBody, StaticColliderFollowsWhateverMovesItsObject) {
  struct Case {
    const char* name;
    std::function<void(GameObject& board, GameObject& carrier, GameObject& elsewhere)> move;
  };
  const Case cases[] = {
      {"its own transform", [](GameObject& b, GameObject&, GameObject&) { b.transform().setPosition(Vec3(5, 1, 0)); }},
      {"its parent's", [](GameObject&, GameObject& c, GameObject&) { c.transform().setPosition(Vec3(5, 0, 0)); }},
      {"a new parent", [](GameObject& b, GameObject&, GameObject& e) { b.setParent(&e, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject& carrier = scene.createObject("carrier");
    carrier.transform().setPosition(Vec3(0));
    GameObject& elsewhere = scene.createObject("elsewhere");
    elsewhere.transform().setPosition(Vec3(5, 0, 0));  // each parent set once: same change count
    // The board's local position is (0, 1, 0), as its carrier is at the origin. Moving to the new
    // parent with false keeps that local position, so all three cases end at (5, 1, 0).
    GameObject& board = addBox(scene, "board", Vec3(0, 1, 0), Vec3(1, 0.1f, 1), 0.0f, &carrier);
    run(scene, 2);
    c.move(board, carrier, elsewhere);
    run(scene, 1);
    PhysicsWorld& world = scene.system<PhysicsWorld>();
    const auto there = world.raycast(Vec3(5, 3, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(there.has_value());
    EXPECT_EQ(&there->collider->gameObject(), &board);
    EXPECT_NEAR(there->point.y, 1.05f, 1e-3f);
    // The board must have moved, not been copied: with no floor in the scene, a ray at the old
    // place finds nothing.
    EXPECT_FALSE(world.raycast(Vec3(0, 3, 0), Vec3(0, -1, 0)).has_value());
  }
}

// A busy little booth: a stack, a row of prizes, shots fired into them.
struct BoothRun {
  // Seven floats for each root, in the order of scene.roots(): x, y, z, then the quaternion as w,
  // x, y, z.
  std::vector<float> poses;        // position and rotation of every root object
  std::vector<std::string> floor;  // contact events the floor heard, in order
};

// Creation order matters: the floor is root 0, the shelf 1 and the prizes 2 to 9, and the caller
// finds the prizes by these indices.
BoothRun simulateBooth() {
  Scene scene;
  ContactLog& floorLog = addFloor(scene).addComponent<ContactLog>();
  addBox(scene, "shelf", Vec3(0, 1.0f, 0), Vec3(2, 0.04f, 0.4f));
  for (int i = 0; i < 8; ++i)
    addBox(scene, "prize" + std::to_string(i), Vec3(-0.8f + 0.22f * i, 1.08f, 0), Vec3(0.12f), 0.2f);
  for (int i = 0; i < 4; ++i) addBox(scene, "stack", Vec3(0.5f, 0.1f + 0.2f * i, 1), Vec3(0.2f), 1.0f);
  std::vector<RigidBody*> bodies;
  run(scene, 20);
  for (int i = 0; i < 6; ++i) {
    GameObject& shot = scene.createObject("shot");
    // Shots are 0.23 apart but prizes 0.22, so each shot strikes 1 cm further off centre than the
    // last, up to 5 cm on a prize 6 cm in half width. That makes the prizes spin as well as slide.
    shot.transform().setPosition(Vec3(-0.8f + 0.22f * i + 0.01f * i, 1.08f, -3));
    shot.addComponent<SphereCollider>(0.015f);
    RigidBody& rb = shot.addComponent<RigidBody>(0.02f);
    rb.addImpulse(Vec3(0.0f, 0.002f, 0.8f));  // 40 m/s at the prizes
    run(scene, 3);
  }
  run(scene, 240);
  BoothRun out;
  for (GameObject* o : scene.roots()) {
    const Vec3 p = o->transform().position();
    const Quat q = o->transform().rotation();
    out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  out.floor = floorLog.lines();
  return out;
}

TEST(RigidBody, SameInputsGiveBitIdenticalResults) {
  const BoothRun first = simulateBooth();
  const BoothRun second = simulateBooth();
  // Must stop the test on a mismatch, since memcmp below reads the first run's length from both
  // buffers.
  ASSERT_EQ(first.poses.size(), second.poses.size());
  // Compares bits, not values, so even 0.0 against -0.0 counts as a difference.
  EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)), 0);
  EXPECT_EQ(first.floor, second.floor);
  // The shots knocked prizes off (roots 2 to 9): the run is not trivially still.
  int fallen = 0;
  // Index i * 7 + 1 is the height of root i, so prize 2 is read at 15. A prize still on the shelf
  // has its centre near 1.08.
  for (int i = 2; i < 10; ++i) fallen += first.poses[i * 7 + 1] < 0.9f;
  EXPECT_GE(fallen, 3);
  EXPECT_GE(first.floor.size(), 3u);
}

TEST(RigidBody, MaterialsDecideBounceAndGripByTheirAverage) {
  struct Case {
    const char* name;
    PhysicsMaterial body, floor;
    float minBounce, maxBounce;  // highest point after the first landing, metres
  };
  // The ball's lowest point drops from 1 m and rebounds to about e squared: averages of 0, 0.5 and
  // 0.9 give 0, 0.25 and 0.81 m, each within its limits.
  const Case cases[] = {
      {"dead", {0.6f, 0.0f}, {0.6f, 0.0f}, 0.0f, 0.02f},
      {"bouncy on dead floor", {0.6f, 1.0f}, {0.6f, 0.0f}, 0.15f, 0.35f},  // e = 0.5
      {"bouncy", {0.6f, 0.9f}, {0.6f, 0.9f}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    addFloor(scene).getComponent<Collider>()->setMaterial(c.floor);
    GameObject& ball = scene.createObject("ball");
    ball.transform().setPosition(Vec3(0, 1.1f, 0));
    ball.addComponent<SphereCollider>(0.1f).setMaterial(c.body);
    ball.addComponent<RigidBody>(0.1f);
    bool landed = false;
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
      run(scene, 1);
      const float y = ball.transform().position().y - 0.1f;  // its lowest point
      landed |= y < 0.01f;
      // Heights count only after the landing; otherwise the 1 m start would be the highest point
      // in every case.
      if (landed) highest = std::max(highest, y);
    }
    EXPECT_GE(highest, c.minBounce);
    EXPECT_LE(highest, c.maxBounce);
  }

  const float frictions[] = {0.0f, 1.0f};
  for (float f : frictions) {
    SCOPED_TRACE(f);
    Scene scene;
    addFloor(scene).getComponent<Collider>()->setMaterial({f, 0.0f});
    GameObject& crate = addBox(scene, "crate", Vec3(0, 0.1f, 0), Vec3(0.2f), 1.0f);
    // Both surfaces get the same value, so their average is f itself.
    crate.getComponent<Collider>()->setMaterial({f, 0.0f});
    run(scene, 5);
    // With friction 1 the crate slows by about 9.8 m/s² and stops in roughly 0.2 s, well within
    // the 60 steps; with 0 nothing slows it.
    body(crate).setVelocity(Vec3(2, 0, 0));
    run(scene, 60);
    if (f == 0.0f) {
      EXPECT_NEAR(body(crate).velocity().x, 2.0f, 0.01f);
    } else {
      EXPECT_NEAR(body(crate).velocity().x, 0.0f, 0.01f);
    }
  }
}

}  // namespace
}  // namespace shelf::test
