#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"

namespace shelf::test {
namespace {

using Lines = std::vector<std::string>;

// A shelf board whose top is at y = 1.02, and a prize of 10 cm standing on it.
struct ShelfScene {
  // Must stay the first member: the initialisers below run in declaration order and create their
  // objects in it, and the references they keep point into it.
  Scene scene;
  GameObject& floor = addFloor(scene);
  GameObject& shelf = addBox(scene, "shelf", Vec3(0, 1.0f, 0), Vec3(1, 0.04f, 0.4f));
  // The centre is at 1.02 + 0.05 = 1.07, so the prize starts touching the board instead of
  // dropping onto it.
  GameObject& prize = addBox(scene, "prize", Vec3(0, 1.07f, 0), Vec3(0.1f), 0.2f);
  ContactLog& floorLog = floor.addComponent<ContactLog>();
  ContactLog& prizeLog = prize.addComponent<ContactLog>();
};

TEST(ContactEvents, PrizePushedOffShelfReportsOneFloorCollisionToBothSides) {
  ShelfScene s;
  run(s.scene, 60);
  // Standing still on the shelf is one contact, not one per step.
  EXPECT_EQ(s.prizeLog.lines(), Lines{"hit shelf"});
  EXPECT_TRUE(s.floorLog.entries.empty());

  body(s.prize).addImpulse(Vec3(0, 0, 0.6f));  // 3 m/s towards the front edge
  run(s.scene, 120);
  EXPECT_LT(s.prize.transform().position().y, 0.2f);
  EXPECT_EQ(s.floorLog.count("hit", "prize"), 1);
  ASSERT_EQ(s.prizeLog.count("hit", "floor"), 1);

  // The ASSERT above guarantees that the log is not empty; the collider check below confirms that
  // its last entry is the floor hit.
  const Collision& hit = s.prizeLog.entries.back().collision;
  EXPECT_EQ(hit.collider, s.floor.getComponent<Collider>());
  EXPECT_EQ(hit.thisCollider, s.prize.getComponent<Collider>());
  // The floor is static: addBox gave it no RigidBody, so there is none to report.
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_GT(hit.normal.y, 0.9f);             // from the floor towards the prize
  EXPECT_LT(hit.relativeVelocity.y, -1.0f);  // the prize was falling onto it
  EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
  // The normal points towards whoever receives the event, so the floor's record of the same hit
  // has it reversed.
  const Collision& seenByFloor = s.floorLog.entries.back().collision;
  EXPECT_EQ(&seenByFloor.root(), &s.prize);
  EXPECT_LT(seenByFloor.normal.y, -0.9f);
}

// The slot fills the space between the floor and the shelf board, touching the board.
struct SlotScene : ShelfScene {
  // Reaches from z = -0.2 to 0.2, so a box with a half size of 0.05 leaves once its centre is
  // about 0.25 from the middle.
  GameObject& slot = addTrigger(scene, "slot", Vec3(0, 0.49f, 0), Vec3(1, 0.98f, 0.4f));
  ContactLog& slotLog = slot.addComponent<ContactLog>();
  GameObject& a = addBox(scene, "a", Vec3(-0.2f, 0.05f, 0), Vec3(0.1f), 0.2f);
  GameObject& b = addBox(scene, "b", Vec3(0.2f, 0.05f, 0), Vec3(0.1f), 0.2f);
};

// The expected lines name neither the floor nor the shelf, although both touch the slot: static
// colliders do not enter a static trigger.
TEST(ContactEvents, TriggerCountsBodiesInsideReportsExitsAndIgnoresTheShelfAbove) {
  SlotScene s;
  run(s.scene, 180);  // long enough for everything to fall asleep where it is
  EXPECT_TRUE(body(s.a).isSleeping());
  EXPECT_EQ(s.slotLog.lines(), (Lines{"enter a", "enter b"}));
  // The slot hears of a even though a has no listener of its own.
  EXPECT_EQ(s.a.getComponent<ContactLog>(), nullptr);

  // This also has to wake a, which the check above found asleep.
  body(s.a).addImpulse(Vec3(0, 0, 0.6f));
  run(s.scene, 60);
  EXPECT_EQ(s.slotLog.lines(), (Lines{"enter a", "enter b", "exit a"}));

  body(s.b).addImpulse(Vec3(0, 0, -0.6f));
  run(s.scene, 60);
  EXPECT_EQ(s.slotLog.lines(), (Lines{"enter a", "enter b", "exit a", "exit b"}));
  EXPECT_EQ(s.slotLog.count("enter", "prize"), 0);
}

// Enters are counted per collider, not per body, and falling asleep inside must not produce an
// exit.
TEST(ContactEvents, TriggerSeesEveryShapeWhollyInsideItEvenAsleep) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> make;  // a prize 20 cm tall standing on the origin
    int colliders;
  };
  const Case cases[] = {
      {"box", [](GameObject& o) { o.addComponent<BoxCollider>(Vec3(0.2f), Vec3(0, 0.1f, 0)); }, 1},
      {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>(0.1f, Vec3(0, 0.1f, 0)); }, 1},
      {"capsule", [](GameObject& o) { o.addComponent<CapsuleCollider>(0.05f, 0.2f, 1, Vec3(0, 0.1f, 0)); }, 1},
      {"cylinder", [](GameObject& o) { o.addComponent<CylinderCollider>(0.08f, 0.2f, 1, Vec3(0, 0.1f, 0)); }, 1},
      {"hull",
       [](GameObject& o) {
         o.addComponent<ConvexHullCollider>(
             std::vector<Vec3>{{-0.1f, 0, -0.1f}, {0.1f, 0, -0.1f}, {-0.1f, 0, 0.1f}, {0.1f, 0, 0.1f}, {0, 0.2f, 0}});
       },
       1},
      {"compound",
       [](GameObject& o) {
         // The box fills y = 0 to 0.1 and the child sphere 0.1 to 0.2. Both are logged as "prize"
         // because ContactLog records the root's name, so this case expects two enters.
         o.addComponent<BoxCollider>(Vec3(0.1f), Vec3(0, 0.05f, 0));
         GameObject& head = o.scene().createObject("head", &o);
         head.transform().setLocalPosition(Vec3(0, 0.15f, 0));
         head.addComponent<SphereCollider>(0.05f);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    addFloor(scene);
    ContactLog& slot = addTrigger(scene, "slot", Vec3(0, 0.5f, 0), Vec3(1)).addComponent<ContactLog>();
    GameObject& prize = scene.createObject("prize");
    c.make(prize);
    prize.addComponent<RigidBody>(0.3f);
    run(scene, 240);
    EXPECT_TRUE(body(prize).isSleeping());
    EXPECT_EQ(slot.count("enter", "prize"), c.colliders);
    EXPECT_EQ(slot.count("exit", "prize"), 0);

    // Moves a sleeping body out through its transform, with no impulse; each collider must still
    // report its exit.
    prize.transform().setPosition(Vec3(3, 0, 0));
    run(scene, 2);
    EXPECT_EQ(slot.count("exit", "prize"), c.colliders);
  }
}

TEST(ContactEvents, TriggerAddedOverASleepingBodySeesItAndItsLeaving) {
  Scene scene;
  addFloor(scene);
  GameObject& prize = addBox(scene, "prize", Vec3(0, 0.05f, 0), Vec3(0.1f), 0.2f);
  run(scene, 180);
  ASSERT_TRUE(body(prize).isSleeping());

  // Neither side moves from here on, as the trigger is static and the body asleep, so the enter
  // has to come from the overlap alone.
  ContactLog& slot = addTrigger(scene, "slot", Vec3(0, 0.5f, 0), Vec3(1)).addComponent<ContactLog>();
  run(scene, 120);  // the prize sleeps throughout
  EXPECT_TRUE(body(prize).isSleeping());
  EXPECT_EQ(slot.lines(), (Lines{"enter prize"}));

  body(prize).addImpulse(Vec3(0, 0, 0.8f));
  run(scene, 90);
  EXPECT_EQ(slot.lines(), (Lines{"enter prize", "exit prize"}));
}

TEST(ContactEvents, TriggerCountsASurfaceWithinAMillimetreAsTouching) {
  struct Case {
    float gap;  // between the body's face and the trigger's, metres; < 0 overlaps
    bool enters;
  };
  // The gaps bracket the tolerance: 0.5 mm apart still enters, 3 mm apart does not.
  const Case cases[] = {{-0.05f, true}, {-0.0005f, true}, {0.0005f, true}, {0.003f, false}, {0.2f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Scene scene;
    ContactLog& slot = addTrigger(scene, "slot", Vec3(0, 1, 0), Vec3(1)).addComponent<ContactLog>();
    // A kinematic sphere and a box beside the trigger's +x face, held where they are put.
    GameObject& ball = scene.createObject("ball");
    // Half the trigger, the gap, then the radius: a gap of 0.003 puts the centre at x = 0.603.
    ball.transform().setPosition(Vec3(0.5f + c.gap + 0.1f, 1.0f, 0));
    ball.addComponent<SphereCollider>(0.1f);
    ball.addComponent<RigidBody>(1.0f).setIsKinematic(true);
    // Placed off the +z face, so the same gap is tried with a second shape along another axis.
    GameObject& box = addBox(scene, "box", Vec3(0, 1.0f, 0.5f + c.gap + 0.1f), Vec3(0.2f), 1.0f);
    body(box).setIsKinematic(true);
    run(scene, 3);
    EXPECT_EQ(slot.count("enter", "ball"), c.enters ? 1 : 0);
    EXPECT_EQ(slot.count("enter", "box"), c.enters ? 1 : 0);
  }
}

TEST(ContactEvents, BothSidesOfATriggerContactHearOfIt) {
  SlotScene s;
  ContactLog& aLog = s.a.addComponent<ContactLog>();
  run(s.scene, 10);
  EXPECT_EQ(aLog.count("enter", "slot"), 1);
  EXPECT_EQ(aLog.count("hit", "floor"), 1);
}

TEST(ContactEvents, LeavingTheWorldEndsTriggerContactOnce) {
  struct Case {
    const char* name;
    std::function<void(SlotScene&)> leave;
    bool slotLeaves;  // else prize a leaves
  };
  const Case cases[] = {
      {"destroy body", [](SlotScene& s) { s.scene.destroy(s.a); }, false},
      {"deactivate body", [](SlotScene& s) { s.a.setActive(false); }, false},
      {"disable collider", [](SlotScene& s) { s.a.getComponent<Collider>()->setEnabled(false); }, false},
      {"deactivate trigger", [](SlotScene& s) { s.slot.setActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlotScene s;
    // Read only in the slotLeaves branch, because the destroy case takes a and its log away.
    ContactLog& aLog = s.a.addComponent<ContactLog>();
    run(s.scene, 10);
    c.leave(s);
    // The extra steps would reveal an exit that is reported twice.
    run(s.scene, 30);
    if (c.slotLeaves) {
      EXPECT_EQ(aLog.count("exit", "slot"), 1);
      EXPECT_EQ(s.slotLog.count("exit", "a"), 0);  // inactive: hears nothing
    } else {
      EXPECT_EQ(s.slotLog.count("exit", "a"), 1);
      EXPECT_EQ(s.slotLog.count("exit", "b"), 0);
    }
  }
}

// A collision lasts while the gap stays under two centimetres, however the body gets there:
// nudged a little at a time it stays the one contact; carried past that, even from a gap it
// was last seen at, it ends and the next landing is a new one.
TEST(ContactEvents, ACollisionEndsOnceTheGapPassesTwoCentimetres) {
  // Under the ball: a box (the floor), a lying capsule, a ball; its top at y = 0.
  struct Case {
    const char* surface;
    std::function<GameObject&(Scene&)> make;
  };
  const Case cases[] = {
      {"box", [](Scene& scene) -> GameObject& { return addFloor(scene); }},
      {"capsule",
       [](Scene& scene) -> GameObject& {
         GameObject& o = scene.createObject("capsule");
         o.transform().setPosition(Vec3(0, -0.1f, 0));
         o.addComponent<CapsuleCollider>(0.1f, 1.0f, 0);
         return o;
       }},
      {"ball",
       [](Scene& scene) -> GameObject& {
         GameObject& o = scene.createObject("rock");
         o.transform().setPosition(Vec3(0, -0.3f, 0));
         o.addComponent<SphereCollider>(0.3f);
         return o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface);
    Scene scene;
    GameObject& below = c.make(scene);
    GameObject& ball = scene.createObject("ball");
    ball.transform().setPosition(Vec3(0, 0.05f, 0));
    ball.addComponent<SphereCollider>(0.05f);
    ball.addComponent<RigidBody>(0.1f).setUseGravity(false);
    ContactLog& log = below.addComponent<ContactLog>();
    run(scene, 30);
    ASSERT_EQ(log.lines(), Lines{"hit ball"});
    auto liftTo = [&](float gap) {
      ball.transform().setPosition(Vec3(0, 0.05f + gap, 0));
      body(ball).setVelocity(Vec3(0.0f));
      run(scene, 1);
    };
    for (float gap : {0.01f, 0.013f, 0.016f, 0.018f, 0.0f}) liftTo(gap);
    run(scene, 30);
    EXPECT_EQ(log.lines(), Lines{"hit ball"}) << "nudged up to 1.8 cm and back down";
    liftTo(0.01f);
    liftTo(0.04f);
    liftTo(0.0f);
    run(scene, 30);
    EXPECT_EQ(log.lines(), (Lines{"hit ball", "hit ball"})) << "lifted 4 cm from a gap of 1 cm";
  }
}

// Only a enters again; b stayed inside throughout and must not be announced a second time.
TEST(ContactEvents, ReactivatedBodyEntersAgain) {
  SlotScene s;
  run(s.scene, 10);
  s.a.setActive(false);
  run(s.scene, 5);
  s.a.setActive(true);
  run(s.scene, 5);
  EXPECT_EQ(s.slotLog.lines(), (Lines{"enter a", "enter b", "exit a", "enter a"}));
}

// Game code reacts to contacts by switching things off; the world must stay consistent.
class DeactivateOnEnter : public Component {
 public:
  // Switches off the whole prize even when the collider sits on a child, and does so while events
  // are still being delivered.
  void onTriggerEnter(Collider& other) override { other.gameObject().root().setActive(false); }
};

TEST(ContactEvents, HandlerThatDeactivatesTheEnteringBodyGetsItsExitAtOnce) {
  SlotScene s;
  // Added after slotLog. The expected order needs the log to write "enter a" before this handler's
  // deactivation brings "exit a".
  s.slot.addComponent<DeactivateOnEnter>();
  run(s.scene, 30);
  // a's enter deactivates a (exit), then b's enter arrives from the same step.
  EXPECT_EQ(s.slotLog.lines(), (Lines{"enter a", "exit a", "enter b", "exit b"}));
  EXPECT_FALSE(s.a.activeSelf());
  // A pair left over from a or b, with the floor or with the slot, would raise this count.
  EXPECT_EQ(s.scene.system<PhysicsWorld>().touchingPairCount(), 1u);  // the prize on the shelf
}

// Events of one step go out by the colliders' registration order, whatever order their pairs
// began in: here the boxes enter one a step, last registered first, then leave together, come
// back together and lose the zone together.
TEST(ContactEvents, EventsOfOneStepGoOutInRegistrationOrder) {
  struct SharedLog : Component {
    Lines* lines = nullptr;
    void onTriggerExit(Collider& other) override {
      lines->push_back(gameObject().name() + " left " + other.gameObject().name());
    }
  };
  Scene scene;
  GameObject& zone = addTrigger(scene, "zone", Vec3(0), Vec3(2));
  ContactLog& zoneLog = zone.addComponent<ContactLog>();
  Lines shared;
  std::vector<GameObject*> boxes;
  for (int i = 1; i <= 4; ++i) {
    GameObject& b = addBox(scene, "b" + std::to_string(i), Vec3(10.0f * i, 0, 0), Vec3(0.1f), 0.2f);
    body(b).setUseGravity(false);
    b.addComponent<SharedLog>().lines = &shared;
    boxes.push_back(&b);
  }
  auto place = [&](int i, float x) { boxes[i]->transform().setPosition(Vec3(x, 0, 0)); };
  run(scene, 2);
  for (int i = 3; i >= 0; --i) {
    place(i, -0.6f + 0.4f * i);
    run(scene, 1);
  }
  EXPECT_EQ(zoneLog.lines(), (Lines{"enter b4", "enter b3", "enter b2", "enter b1"}));
  zoneLog.entries.clear();
  for (int i = 0; i < 4; ++i) place(i, 10.0f * (i + 1));
  run(scene, 1);
  for (int i = 0; i < 4; ++i) place(i, -0.6f + 0.4f * i);
  run(scene, 1);
  EXPECT_EQ(zoneLog.lines(),
            (Lines{"exit b1", "exit b2", "exit b3", "exit b4", "enter b1", "enter b2", "enter b3", "enter b4"}));
  shared.clear();
  zone.getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(shared, (Lines{"b1 left zone", "b2 left zone", "b3 left zone", "b4 left zone"}));
}

}  // namespace
}  // namespace shelf::test
