// A spread volley through the real booth: every pellet flies straight from its muzzle (none
// touches another of its volley on the way) until it meets a prize or the booth, and the
// volley lands round the point under the reticle.
#include <map>

#include "BoothFixture.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/CorkFlight.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/shooting/FireBullet.h"

namespace shelf::test {
namespace {

class VolleyFlightTest : public BoothTest {
 protected:
  struct Flight {
    std::vector<Vec3> straight;  // positions while it had touched nothing
    bool fell = false;
    Vec3 fellAt{0.0f};
  };

  std::vector<GameObject*> pellets() const {
    std::vector<GameObject*> out;
    for (GameObject* o : scene->roots())
      if (o->getComponent<booth::CorkFlight>()) out.push_back(o);
    return out;
  }
};

TEST_F(VolleyFlightTest, PelletsFlyStraightUntilTheyMeetAPrizeOrTheBooth) {
  prefs->setInt("IsCheckTerms", 1);
  prefs->setInt("ShotMode", 1);
  prefs->setInt("ShotGunLevel", 10);  // eight pellets a volley: the crowded case
  build(4);
  run(0.5f);
  gameManager().PushBulletButton();
  run(1.2f);
  ASSERT_TRUE(FireBullet::canShot);
  const Vec3 eye = object("shootingVcamera").transform().position();
  const Vec3 look = object("shootingVcamera").transform().forward();

  Input& in = Input::instance();
  in.pointerDown(Vec2(900, 500));
  run(kDt);
  in.pointerUp(Vec2(900, 500));
  std::map<GameObject*, Flight> flights;
  for (int f = 0; f < 40; ++f) {
    frame();
    for (GameObject* p : pellets()) {
      Flight& flight = flights[p];
      const auto* cork = p->getComponent<booth::CorkFlight>();
      if (!cork->falling()) flight.straight.push_back(p->transform().position());
      else if (!flight.fell) flight = Flight{flight.straight, true, p->transform().position()};
    }
  }
  ASSERT_EQ(flights.size(), 8u) << "one volley of eight pellets";

  int landedOnShelves = 0;
  for (const auto& [pellet, flight] : flights) {
    ASSERT_GE(flight.straight.size(), 3u);
    const Vec3 from = flight.straight.front();
    const Vec3 dir = glm::normalize(flight.straight.back() - from);
    for (const Vec3& p : flight.straight) {
      const Vec3 off = (p - from) - dir * glm::dot(p - from, dir);
      EXPECT_LT(glm::length(off), 0.002f) << "a pellet bent off its line at " << formatVec3(p, 3);
    }
    EXPECT_TRUE(flight.fell) << "every pellet reaches the shelves or the back wall within 0.65 s";
    // It first touched something at the shelves (a prize, a board) or beyond, never near the gun.
    EXPECT_GT(flight.fellAt.z, booth::layout::kBoardFrontZ - 0.2f)
        << "a pellet stopped flying straight at " << formatVec3(flight.fellAt, 3);
    // Where its line crosses the shelves' front: round the point under the reticle.
    const float shelfZ = gameManager().spawnPoints[0]->transform().position().z;
    const float t = (shelfZ - from.z) / dir.z;
    const Vec3 at = from + dir * t;
    const Vec3 reticle = eye + look * ((shelfZ - eye.z) / look.z);
    EXPECT_LT(glm::length(at - reticle), 0.07f) << "a pellet headed for " << formatVec3(at, 3);
    landedOnShelves += flight.fell ? 1 : 0;
  }
  EXPECT_EQ(landedOnShelves, 8);
}

}  // namespace
}  // namespace shelf::test
