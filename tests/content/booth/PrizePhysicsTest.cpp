// Prizes on the real shelves under real physics: they stand still until hit, a direct hit of
// the level-1 gun knocks the light ones to the floor, and the heavy ones take more.
#include <fmt/format.h>

#include "BoothFixture.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "game/core/SpawnPointController.h"
#include "game/shooting/FireBullet.h"

namespace shelf::test {
namespace {

class PrizePhysicsTest : public BoothTest {
 protected:
  static constexpr int kTopLevel = 49;  // every prize kind unlocked

  /// The booth with every slot holding prize `n` (or prizes first, first + 1, ... when n < 0).
  void buildWith(int n, int first = 0) {
    prefs->setInt("PlayerLevel", kTopLevel);
    prefs->setInt("IsCheckTerms", 1);
    build(3, [&](Scene& s) {
      for (int i = 0; i < 20; ++i) s.random().queueInt(n >= 0 ? n : (first + i) % 24);
    });
    run(0.05f);
  }
  GameObject& prizeAt(int slot) {
    GameObject* best = nullptr;
    const Vec3 at = gameManager().spawnPoints[size_t(slot)]->transform().position();
    for (GameObject* p : prizes())
      if (!best || glm::length(p->transform().position() - at) < glm::length(best->transform().position() - at))
        best = p;
    return *best;
  }
  /// Fires one cork of `impulse` N·s and `mass` kg from the gun's muzzle at 65% of the height
  /// of `prize`, as the trigger would with the aim on that point.
  void fireAt(GameObject& prize, float impulse, float mass) {
    GameObject& aim = object("shootingVcamera");
    FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
    const int n = prize.getComponent<GoodsData>()->GOODSNUMBER;
    const float height = RenderSystem::objectBounds(gameManager().goodsTemplates[size_t(n)]->prototype()).max.y;
    const Vec3 target = prize.transform().position() + Vec3(0, 0.65f * height, 0);
    aim.transform().setPosition(Vec3(0, 4, 7));
    for (int i = 0; i < 4; ++i) {  // the muzzle moves with the aim: converge on the target
      const Vec3 d = glm::normalize(target - fire.normalFiringPoint->transform().position());
      aim.transform().setEulerAngles(Vec3(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0));
    }
    GameObject& cork = scene->instantiate(*fire.bullet, fire.normalFiringPoint->transform().position(),
                                          object("FireBullet").transform().rotation());
    RigidBody& body = *cork.getComponent<RigidBody>();
    body.setMass(mass);
    body.addImpulse(impulse * glm::normalize(target - fire.normalFiringPoint->transform().position()));
    scene->destroy(cork, 1.5f);
  }
  bool won(GameObject* prize) const {
    for (GameObject* p : prizes())
      if (p == prize) return p->getComponent<GoodsData>()->isGet;
    return true;  // already awarded and gone
  }
};

// Every kind, on every board, left alone for five seconds: nothing falls, nothing wanders.
TEST_F(PrizePhysicsTest, PrizesStandStillOnTheirSlots) {
  for (int first : {0, 4}) {
    buildWith(-1, first);
    GameManager& gm = gameManager();
    std::vector<std::pair<GameObject*, Vec3>> placed;
    for (GameObject* p : prizes()) placed.push_back({p, p->transform().position()});
    ASSERT_EQ(placed.size(), gm.spawnPoints.size());
    run(5.0f);
    EXPECT_TRUE(GameManager::getGoods.empty());
    for (const auto& [prize, start] : placed) {
      const std::string what = prize->getComponent<GoodsData>()->GOODSNAMEKEY;
      EXPECT_FALSE(prize->getComponent<GoodsData>()->isGet) << what;
      EXPECT_LT(glm::length(prize->transform().position() - start), 0.02f) << what << " moved";
      EXPECT_GT(prize->transform().up().y, 0.99f) << what << " leans";
    }
    for (GameObject* slot : gm.spawnPoints) {
      const auto& c = *slot->getComponent<SpawnPointController>();
      EXPECT_TRUE(c.isCollision) << slot->name();
      EXPECT_GE(c.numberOfGoodsInArea, 1) << slot->name();
    }
  }
}

// What looks knockable is knockable: one level-1 cork topples the light prizes onto the
// floor; the heavy ones take it and stand, and fall to the strongest normal gun.
TEST_F(PrizePhysicsTest, HitsKnockPrizesOffByWeight) {
  struct Case {
    int prize;
    float impulse, mass;  // one weapon level's BulletSpeed and BulletWeight
    int maxHits;          // 0: one hit must leave it standing
  };
  const Case cases[] = {
      {0, 0.3f, 0.02f, 1},  {1, 0.3f, 0.02f, 1},  {2, 0.3f, 0.02f, 1},    {5, 0.3f, 0.02f, 1},    {16, 0.3f, 0.02f, 0},
      {21, 0.3f, 0.02f, 0}, {23, 0.3f, 0.02f, 0}, {23, 1.14f, 0.062f, 8}, {20, 1.14f, 0.062f, 2},
  };
  for (const Case& c : cases) {
    buildWith(c.prize);
    GameObject& prize = prizeAt(12);
    const Vec3 start = prize.transform().position();
    bool down = false;
    int hits = 0;
    for (; hits < std::max(c.maxHits, 1) && !down; ++hits) {
      fireAt(prize, c.impulse, c.mass);
      down = runUntil(2.0f, [&] { return won(&prize); });
    }
    const std::string what = fmt::format("prize {} with {} N·s", c.prize, c.impulse);
    if (c.maxHits > 0) {
      EXPECT_TRUE(down) << what << " still stands after " << hits << " hits";
    } else {
      EXPECT_FALSE(down) << what << " fell from one hit";
      EXPECT_LT(glm::length(prize.transform().position() - start), 0.1f) << what;
    }
  }
}

}  // namespace
}  // namespace shelf::test
