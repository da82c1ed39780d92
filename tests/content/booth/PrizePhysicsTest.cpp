// Prizes on the real shelves under real physics: they stand still until hit, and real corks
// fired at chosen heights show that where a cork strikes and what it carries decide the outcome.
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
  /// Turns the aim until the gun's muzzle points at `target` (the muzzle moves with the aim).
  void aimAt(const Vec3& target) {
    GameObject& aim = object("shootingVcamera");
    FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
    aim.transform().setPosition(Vec3(0, 4, 7));
    for (int i = 0; i < 4; ++i) {
      const Vec3 d = glm::normalize(target - fire.normalFiringPoint->transform().position());
      aim.transform().setEulerAngles(Vec3(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0));
    }
  }
  /// The point `heightShare` of the way up `prize` (its model's height), on its vertical axis.
  Vec3 pointOn(GameObject& prize, float heightShare) {
    const int n = prize.getComponent<GoodsData>()->GOODSNUMBER;
    const float height = RenderSystem::objectBounds(gameManager().goodsTemplates[size_t(n)]->prototype()).max.y;
    return prize.transform().position() + Vec3(0, heightShare * height, 0);
  }
  /// Fires one cork of `impulse` N·s and `mass` kg from the gun's muzzle at `target`, as the
  /// trigger would with the aim on that point.
  void fireAt(const Vec3& target, float impulse, float mass) {
    FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
    aimAt(target);
    GameObject& cork = scene->instantiate(*fire.bullet, fire.normalFiringPoint->transform().position(),
                                          object("FireBullet").transform().rotation());
    RigidBody& body = *cork.getComponent<RigidBody>();
    body.setMass(mass);
    body.addImpulse(impulse * glm::normalize(target - fire.normalFiringPoint->transform().position()));
    scene->destroy(cork, 1.5f);
  }
  /// Fires a volley of `pellets` shotgun pellets at once from the first muzzles of the spread,
  /// with the aim on `heightShare` of the height of `prize`, as a spread weapon's trigger does;
  /// `tight`: from the centre muzzle, the inner ring and then the outer one instead.
  void fireVolleyAt(GameObject& prize, int pellets, float impulse, float mass, float heightShare, bool tight = false) {
    FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
    aimAt(pointOn(prize, heightShare));
    const int centre = int(fire.shotGunFiringPoints.size()) - 1;
    for (int k = 0; k < pellets; ++k) {
      const int pick = !tight ? k : k == 0 ? centre : k <= 4 ? 2 * k - 1 : 2 * (k - 5);
      GameObject& muzzle = *fire.shotGunFiringPoints[size_t(pick)];
      GameObject& pellet = scene->instantiate(*fire.shotGunBullet, muzzle.transform().position(),
                                              object("FireBullet").transform().rotation());
      RigidBody& body = *pellet.getComponent<RigidBody>();
      body.setMass(mass);
      body.addImpulse(impulse * -muzzle.transform().forward());
      scene->destroy(pellet, 1.5f);
    }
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

// Where the cork strikes and what it carries decide: a tall light prize tips over from a strike
// high on it and only rocks from a low one; a heavy prize takes a level-1 cork and stands, and
// falls to an upgraded gun, to a volley whose pellets strike it together or to a burst.
TEST_F(PrizePhysicsTest, StrikeHeightAndMomentumDecide) {
  struct Case {
    int prize;
    float heightShare;  // where on the prize the shot is aimed, from its foot
    float impulse, mass;
    int pellets;  // 0: one cork of the normal gun
    bool falls;
    int burst = 1;  // corks fired one after another, 0.35 s apart, as the machine gun fires five
    bool tight = false;  // the volley's pellets from the centre muzzle and the inner ring first
  };
  constexpr float kN1 = 0.3f, kN1Mass = 0.02f;      // normal gun, level 1
  constexpr float kN5 = 0.54f, kN5Mass = 0.032f;    // normal gun, level 5
  constexpr float kN15 = 1.14f, kN15Mass = 0.062f;  // normal gun, level 15
  constexpr float kS1 = 0.25f, kS1Mass = 0.015f;    // shotgun, level 1
  constexpr float kM1 = 0.3f, kM1Mass = 0.018f;     // machine gun, level 1
  constexpr float kS5 = 0.41f, kS5Mass = 0.023f;    // shotgun, level 5
  constexpr float kS10 = 0.61f, kS10Mass = 0.033f;  // shotgun, level 10
  const Case cases[] = {
      // Tall and light: the Pinwheel, the Ramune and the Kokeshi.
      {1, 0.8f, kN1, kN1Mass, 0, true},
      {1, 0.2f, kN1, kN1Mass, 0, false},
      {4, 0.8f, kN1, kN1Mass, 0, true},
      {4, 0.2f, kN1, kN1Mass, 0, false},
      {7, 0.8f, kN1, kN1Mass, 0, true},
      {7, 0.2f, kN1, kN1Mass, 0, false},
      // Broad and heavy: the Toy Drum wants the upgraded gun; the Board Game falls where the
      // pellets of a volley add up, the Giant Bunny Plush only to the upgraded shotgun's.
      // The Toy Car's rubber tyres hold it against an upgraded cork, not against a volley whose
      // pellets all strike it.
      {8, 0.5f, kN5, kN5Mass, 0, false},
      {8, 0.3f, kN5, kN5Mass, 0, false},
      {8, 0.3f, kS5, kS5Mass, 6, true, 1, true},
      {10, 0.5f, kN1, kN1Mass, 0, false},
      {10, 0.5f, kN15, kN15Mass, 0, true},
      {20, 0.5f, kN1, kN1Mass, 0, false},
      {20, 0.35f, kN1, kN1Mass, 0, false},
      {20, 0.35f, kS1, kS1Mass, 3, true},
      {20, 0.5f, kS10, kS10Mass, 8, true},
      {21, 0.8f, kN1, kN1Mass, 0, false},
      {21, 0.5f, kS10, kS10Mass, 8, true},
      // The Daruma, the Lucky Cat and the Tin Robot take one cork, but not a burst that strikes while
      // they still rock.
      {9, 0.65f, kN1, kN1Mass, 0, false},
      {9, 0.65f, kM1, kM1Mass, 0, true, 5},
      {11, 0.5f, kN1, kN1Mass, 0, false},
      {11, 0.5f, kM1, kM1Mass, 0, true, 5},
      {12, 0.35f, kN1, kN1Mass, 0, false},
      {12, 0.35f, kM1, kM1Mass, 0, true, 5},
  };
  for (const Case& c : cases) {
    buildWith(c.prize);
    GameObject& prize = prizeAt(12);
    const Vec3 start = prize.transform().position();
    bool down = false;
    if (c.pellets > 0) {
      fireVolleyAt(prize, c.pellets, c.impulse, c.mass, c.heightShare, c.tight);
    } else {
      // Every cork of a burst is aimed where the first was: the aim does not follow the prize.
      const Vec3 aimed = pointOn(prize, c.heightShare);
      for (int k = 0; k < c.burst && !down; ++k) {
        fireAt(aimed, c.impulse, c.mass);
        if (k + 1 < c.burst) down = runUntil(0.35f, [&] { return won(&prize); });
      }
    }
    down = down || runUntil(3.0f, [&] { return won(&prize); });
    const std::string what = fmt::format("prize {} struck at {} of its height by {} x {} N·s", c.prize, c.heightShare,
                                         std::max(c.pellets, c.burst), c.impulse);
    EXPECT_EQ(down, c.falls) << what;
    if (!c.falls && !down) {
      // It stays on its slot: rocked or shoved a little, still upright.
      EXPECT_LT(glm::length(prize.transform().position() - start), 0.1f) << what;
      run(2.0f);
      EXPECT_GT(prize.transform().up().y, 0.9f) << what << " lies down";
    }
  }
}

}  // namespace
}  // namespace shelf::test
