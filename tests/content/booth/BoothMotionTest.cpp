// The booth's authored animations against the timings of the game: the gun models rise to
// where the shots leave, and the curtain is shut while the shelves are refilled.
#include "BoothFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/shooting/FireBullet.h"

namespace shelf::test {
namespace {

class BoothMotionTest : public BoothTest {};

// Whichever gun is equipped, it rises in front of the eye with its muzzle where that
// weapon's projectiles appear, so a shot visibly leaves the gun.
TEST_F(BoothMotionTest, TheEquippedGunRisesToItsMuzzles) {
  for (int w = 0; w < 4; ++w) {
    prefs->setInt("IsCheckTerms", 1);
    prefs->setInt("ShotMode", w);
    build(4);
    run(0.3f);
    tap("bulletButton");
    run(1.1f);
    const GameManager& gm = gameManager();
    const FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
    for (int other = 0; other < 4; ++other)
      EXPECT_EQ(gm.weapon3DModels[size_t(other)]->activeInHierarchy(), other == w) << "weapon " << w;
    const Vec3 tip = gm.weapon3DModels[size_t(w)]->transform().position();
    Vec3 muzzle = fire.normalFiringPoint->transform().position();
    if (w == 1 || w == 3) {
      muzzle = Vec3(0.0f);
      for (GameObject* p : fire.shotGunFiringPoints) muzzle += p->transform().position();
      muzzle /= float(fire.shotGunFiringPoints.size());
    }
    EXPECT_LT(glm::length(tip - muzzle), 0.03f) << "weapon " << w;
    scene.reset();
  }
}

// The shelves are cleared 0.9 s after the respawn starts and the curtain is gone at 2.2 s:
// by then it must be shut, and open again.
TEST_F(BoothMotionTest, TheCurtainIsShutWhileTheShelvesRefill) {
  prefs->setInt("IsCheckTerms", 1);
  build(4);
  run(0.3f);
  GameObject& left = object("clothLeft");
  GameObject& right = object("clothRight");
  EXPECT_FALSE(object("clothObject").activeInHierarchy());
  tap("respawnButton");  // the press frame, then the release frame starts the respawn
  ASSERT_TRUE(object("clothObject").activeInHierarchy());
  run(0.88f);
  EXPECT_GT(left.transform().localScale().x, 0.99f);
  EXPECT_GT(right.transform().localScale().x, 0.99f);
  run(1.28f);
  ASSERT_TRUE(object("clothObject").activeInHierarchy());
  EXPECT_LT(left.transform().localScale().x, 0.1f);
  run(0.1f);
  EXPECT_FALSE(object("clothObject").activeInHierarchy());
  EXPECT_EQ(prizes().size(), gameManager().spawnPoints.size());
}

}  // namespace
}  // namespace shelf::test
