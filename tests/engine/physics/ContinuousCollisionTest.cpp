#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace shelf::test {
namespace {

// A 3 cm shot fired at a 2 cm board 5.5 m away: at 60 m/s it moves 1 m per step, so
// without a sweep it would be on both sides of the board and never inside it.
TEST(ContinuousCollision, FastSmallShotNeverPassesThroughAThinBoard) {
  struct Case {
    float speed;
    bool dynamicTarget;
    bool continuous;
    bool expectHit;
  };
  const Case cases[] = {
      {60.0f, false, true, true}, {120.0f, false, true, true},  {60.0f, true, true, true},
      {120.0f, true, true, true}, {60.0f, false, false, false},  // shows the hazard is real
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " m/s, dynamic target " << c.dynamicTarget << ", continuous "
                                      << c.continuous);
    Scene scene;
    GameObject& board = addBox(scene, "board", Vec3(0, 0, 5.5f), Vec3(1, 1, 0.02f), c.dynamicTarget ? 0.2f : 0.0f);
    if (c.dynamicTarget) body(board).setUseGravity(false);
    ContactLog& log = board.addComponent<ContactLog>();
    scene.start();

    GameObject& shot = scene.createObject("shot");
    shot.addComponent<SphereCollider>(0.015f);
    RigidBody& rb = shot.addComponent<RigidBody>(1.0f);
    rb.setContinuousCollision(c.continuous);
    rb.setUseGravity(false);  // a falling shot would pass below the board by right
    rb.setMass(0.01f);
    rb.addImpulse(Vec3(0, 0, c.speed * 0.01f));

    bool passed = false;
    for (int i = 0; i < 30; ++i) {
      run(scene, 1);
      passed |= shot.transform().position().z > board.transform().position().z;
    }
    EXPECT_EQ(passed, !c.expectHit);
    EXPECT_EQ(log.count("hit", "shot"), c.expectHit ? 1 : 0);
    if (c.dynamicTarget && c.expectHit) {
      EXPECT_GT(body(board).velocity().z, 0.1f);
    }
  }
}

}  // namespace
}  // namespace shelf::test
