// Shelf slots, the floor and the respawn, with real bodies falling into real trigger volumes.
#include "AwardFixture.h"

#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Animator.h"
#include "game/core/FloorController.h"
#include "game/core/SpawnPointController.h"

namespace shelf::test {
namespace {

// Drops real prizes into a small booth and checks that slots fill, notice when they are empty,
// refill after a delay and come through a respawn. buildBooth puts the templates, floor, board and
// trigger slots into the scene and registers the templates and slots with gm, so it has to run
// before a test touches any of them. The tests then start spawning, advance time with run and read
// the result from slot flags, objects tagged Goods and the captured log. Run lengths are tied to
// two waits: the 0.8 s before a slot counts as empty, and the refill delay.
class ShelvesFixture : public AwardFixture {
 protected:
  std::vector<SpawnPointController*> slots;
  FloorController* floor = nullptr;

  // A floor at y = 0 and `slotCount` slots 2 m apart standing on a board at y = 1.
  void buildBooth(int slotCount) {
    build();
    for (int n = 0; n < 3; ++n)
      gm->goodsTemplates.push_back(&scene->addTemplate("prize" + std::to_string(n), [n](GameObject& p) {
        p.setTag("Goods");
        p.addComponent<RigidBody>(0.2f);
        p.addComponent<BoxCollider>(Vec3(0.3f));
        auto& data = p.addComponent<GoodsData>();
        // The number equals the template's index, so a test can tell from a prize which template
        // it came from.
        data.GOODSNUMBER = n;
        data.GOODSNAMEKEY = "Daruma";
      }));
    GameObject& ground = scene->createObject("floor");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>(Vec3(40, 1, 40));
    floor = &ground.addComponent<FloorController>();
    floor->gameManager = gm;
    GameObject& board = scene->createObject("board");
    board.transform().setPosition(Vec3(0, 0.95f, 0));
    board.addComponent<BoxCollider>(Vec3(2.0f * slotCount + 2, 0.1f, 1));
    for (int i = 0; i < slotCount; ++i) {
      GameObject& s = scene->createObject("slot" + std::to_string(i));
      // Centres the row on x = 0: three slots stand at -2, 0 and 2, and the board under them
      // reaches from -4 to 4.
      s.transform().setPosition(Vec3(2.0f * i - slotCount + 1, 1.2f, 0));
      // As a trigger it lets prizes pass through and rest on the board; its box spans y = 1.0 to
      // 1.4, starting at the board's top.
      s.addComponent<BoxCollider>(Vec3(0.6f, 0.4f, 0.6f)).setIsTrigger(true);
      auto& slot = s.addComponent<SpawnPointController>();
      slot.masterData = &masterData;
      slots.push_back(&slot);
      gm->spawnPoints.push_back(&s);
    }
  }

  std::vector<GameObject*> prizes() const { return scene->findAllWithTag("Goods"); }
  // Null when no prize is within 0.5 m of the slot's centre. Slots are 2 m apart, so one prize
  // cannot be near two of them.
  GameObject* prizeNear(const SpawnPointController& slot) const {
    for (GameObject* p : prizes())
      if (glm::distance(p->transform().position(), slot.transform().position()) < 0.5f) return p;
    return nullptr;
  }
  // Pushes a prize off the board towards the camera so it falls to the floor.
  void knockOff(GameObject& prize) { prize.getComponent<RigidBody>()->setVelocity(Vec3(0, 2.0f, -3.0f)); }
};

TEST_F(ShelvesFixture, OnlyUnlockedPrizesAppearAndEverySlotGetsOne) {
  buildBooth(12);
  gm->AllSpawnGoods();
  run(1.0f);
  std::set<int> numbers;
  for (GameObject* p : prizes()) numbers.insert(p->getComponent<GoodsData>()->GOODSNUMBER);
  EXPECT_EQ(prizes().size(), 12u);
  for (int n : numbers) EXPECT_LT(n, 3);
  for (SpawnPointController* s : slots) {
    EXPECT_TRUE(s->isCollision);
    EXPECT_EQ(s->numberOfGoodsInArea, 1) << s->gameObject().name();
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_NE(prizeNear(*s), nullptr);
    EXPECT_NEAR(eulerFromQuat(prizeNear(*s)->transform().rotation()).y, 180.0f, 1.0f);
  }
}

TEST_F(ShelvesFixture, AKnockedPrizeIsQueuedOnceAndItsSlotRefilledAfterTheDelay) {
  prefs->setInt("GoodsSpawnTimeReductionLevel", 5);
  buildBooth(1);
  gm->AllSpawnGoods();
  run(1.0f);
  GameObject* prize = prizeNear(*slots[0]);
  ASSERT_NE(prize, nullptr);
  LogCapture log;
  // The prize is destroyed during the test, so its fate is read through a handle; the raw pointer
  // would dangle.
  const Handle<GameObject> h = handleOf(*prize);
  knockOff(*prize);
  run(0.3f);
  // Awarded (and destroyed) as soon as it lands; bounces later cannot queue it again.
  run(1.0f);
  EXPECT_FALSE(h.get());
  EXPECT_EQ(log.count("パネルを表示します"), 1);
  EXPECT_FALSE(slots[0]->isCollision) << "empty after 0.8 s without a prize";
  EXPECT_TRUE(slots[0]->isWaitSpawn);
  EXPECT_EQ(log.count("GoodsSpawnDelayTime is 9.5"), 1);
  // The wait began between 0.8 s and 1.3 s after the knock, so 9.5 s later is 10.3 to 10.8 s. This
  // run ends at 9.3 s, before the refill, and the next at 11.3 s, after it.
  run(8.0f);
  EXPECT_EQ(prizes().size(), 0u);
  run(2.0f);
  EXPECT_EQ(prizes().size(), 1u);
  EXPECT_FALSE(slots[0]->isWaitSpawn);
  EXPECT_TRUE(slots[0]->isCollision);
}

// A prize of several colliders (as the booth's are) lands with each of them, in the same step
// when it falls flat: the floor queues it once, and it is awarded and counted once.
TEST_F(ShelvesFixture, APrizeLandingOnSeveralCollidersAtOnceIsAwardedOnce) {
  buildBooth(1);
  GameObject& prize = scene->instantiate(scene->addTemplate("twoFeet", [](GameObject& p) {
    p.setTag("Goods");
    p.addComponent<RigidBody>(0.2f);
    // Two separate boxes at the same height, with a 0.3 m gap between them, so a flat fall brings
    // both to the floor together.
    p.addComponent<BoxCollider>(Vec3(0.3f, 0.2f, 0.3f), Vec3(-0.3f, 0, 0));
    p.addComponent<BoxCollider>(Vec3(0.3f, 0.2f, 0.3f), Vec3(0.3f, 0, 0));
    auto& data = p.addComponent<GoodsData>();
    data.GOODSNUMBER = 2;
    data.GOODSNAMEKEY = "Daruma";
  }));
  prize.transform().setPosition(Vec3(10, 0.4f, 0));  // clear of the board, flat over the floor
  const Handle<GameObject> h = handleOf(prize);
  LogCapture log;
  run(2.0f);
  EXPECT_FALSE(h.get()) << "it landed and was taken";
  EXPECT_EQ(log.count("パネルを表示します"), 1);
  EXPECT_EQ(log.count("続けて表示します"), 0) << "queued a second time";
  EXPECT_EQ(saveFile.savedInt(PlayerRecord::goodsWonKey(2), 0), 1);
}

TEST_F(ShelvesFixture, ARefillWaitsWhileTheSlotIsOccupiedThenPlacesExactlyOne) {
  buildBooth(1);
  slots[0]->isCollision = false;
  gm->startRoutine(slots[0]->DelayedSpawnGoods(gm->goodsTemplates[0]));
  gm->startRoutine(slots[0]->DelayedSpawnGoods(gm->goodsTemplates[1]));  // dropped: one pending per slot
  // The flag is set by hand, so the slot reads as occupied with no prize in the scene and the
  // count below can start from 0.
  slots[0]->isCollision = true;
  run(11.0f);
  EXPECT_EQ(prizes().size(), 0u);
  slots[0]->isCollision = false;
  // The delay has already run out, so the pending refill only has to notice that the slot is free.
  run(0.6f);
  ASSERT_EQ(prizes().size(), 1u);
  // Number 0 shows that the first request was kept and the second one dropped.
  EXPECT_EQ(prizes()[0]->getComponent<GoodsData>()->GOODSNUMBER, 0);
}

TEST_F(ShelvesFixture, TwoPrizesInASlotLeaveItEmptyOnlyWhenBothAreGone) {
  buildBooth(1);
  gm->AllSpawnGoods();
  // The second prize starts above the first. Even stacked on a 0.3 m cube its underside is at y =
  // 1.3, below the trigger's top at 1.4, so it still counts as in the slot.
  slots[0]
      ->placeGoods(*gm->goodsTemplates[1])
      .transform()
      .setPosition(slots[0]->transform().position() + Vec3(0.15f, 0.3f, 0));
  run(1.0f);
  EXPECT_EQ(slots[0]->numberOfGoodsInArea, 2);
  std::vector<GameObject*> both = prizes();
  // Lift one away without winning it, then the other.
  both[0]->getComponent<RigidBody>()->setIsKinematic(true);
  // Straight above the slot at x = 0: without the kinematic setting it would fall back in and be
  // counted again.
  both[0]->transform().setPosition(Vec3(0, 5, 0));
  run(1.0f);
  EXPECT_EQ(slots[0]->numberOfGoodsInArea, 1);
  EXPECT_TRUE(slots[0]->isCollision);
  both[1]->getComponent<RigidBody>()->setIsKinematic(true);
  both[1]->transform().setPosition(Vec3(3, 5, 0));
  run(0.5f);
  EXPECT_TRUE(slots[0]->isCollision) << "0.8 s must pass first";
  run(0.5f);
  EXPECT_FALSE(slots[0]->isCollision);
}

TEST_F(ShelvesFixture, TheRespawnClearsUnwonPrizesBehindTheCurtainAndKeepsWonOnes) {
  buildBooth(3);
  GameObject& curtain = scene->createObject("clothObject");
  gm->clothObject = &curtain;
  gm->clothAnimator = &curtain.addComponent<Animator>();
  gm->untouchableScreen->setActive(false);
  curtain.setActive(false);
  gm->AllSpawnGoods();
  run(1.0f);
  GameObject& won = scene->createObject("wonPrize");
  won.setTag("Goods");
  won.addComponent<GoodsData>().isGet = true;
  // Includes the won prize. These pointers are only compared later, not dereferenced, since the
  // unwon prizes are destroyed by the respawn.
  const std::vector<GameObject*> before = prizes();

  gm->PushRespawnButton();
  EXPECT_TRUE(gm->untouchableScreen->activeSelf());
  EXPECT_TRUE(curtain.activeSelf());
  EXPECT_TRUE(gm->clothAnimator->getBool("IsCloseCloth"));
  run(1.0f);
  EXPECT_NE(scene->find("wonPrize"), nullptr);
  for (GameObject* p : prizes())
    EXPECT_EQ(std::find(before.begin(), before.end(), p) == before.end() || p == &won, true);
  run(1.3f);
  EXPECT_FALSE(gm->clothAnimator->getBool("IsCloseCloth"));
  EXPECT_FALSE(gm->untouchableScreen->activeSelf());
  EXPECT_FALSE(curtain.activeSelf());
  // Three refilled slots plus the won prize, which stands in no slot.
  EXPECT_EQ(prizes().size(), 4u);
  // Longer than the 0.8 s a slot needs to report itself empty, so a count upset by the swap would
  // show up by now.
  run(2.0f);
  for (SpawnPointController* s : slots) EXPECT_TRUE(s->isCollision) << "the swap leaves no slot counted empty";
}

}  // namespace
}  // namespace shelf::test
