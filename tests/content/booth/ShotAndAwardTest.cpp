// The whole loop through the real booth, as a player plays it: the gun button, the drag that
// aims, the release that fires a real cork from the muzzle, the prize falling to the floor,
// and the award that follows.
#include <cmath>

#include "BoothFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/shooting/FireBullet.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {
namespace {

class ShotAndAwardTest : public BoothTest {
 protected:
  /// The yaw and pitch (degrees, pitch + down) that put the reticle, the middle of the view,
  /// on `target`: the gun's line of fire crosses it at the shelves.
  Vec2 aimAt(const Vec3& target) {
    const Vec3 d = glm::normalize(target - object("shootingVcamera").transform().position());
    return Vec2(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)));
  }
};

TEST_F(ShotAndAwardTest, AFingerReadiesAimsAndFiresAndTheFallenPrizeIsAwarded) {
  prefs->setInt("IsCheckTerms", 1);
  build(11);
  run(0.5f);
  GameManager& gm = gameManager();
  const int bulletsBefore = StaminaManager::amountOfCurrentStamina;
  ASSERT_GT(bulletsBefore, 0);

  // The prize in the middle of the second board.
  GameObject& slot = *gm.spawnPoints[7];
  GameObject* prize = nullptr;
  for (GameObject* p : prizes())
    if (glm::length(p->transform().position() - slot.transform().position()) < 0.05f) prize = p;
  ASSERT_NE(prize, nullptr);
  const int number = prize->getComponent<GoodsData>()->GOODSNUMBER;
  const float height = RenderSystem::objectBounds(gm.goodsTemplates[size_t(number)]->prototype()).max.y;

  tap("bulletButton");
  EXPECT_TRUE(object("shootingVcamera").activeInHierarchy());
  EXPECT_FALSE(object("UIGroup").activeInHierarchy());
  run(1.1f);  // aiming opens one second after readying
  ASSERT_TRUE(FireBullet::canShot);

  // Drag from the middle of the screen: 0.1° per pixel, right turns right, up turns up.
  const Vec2 angles = aimAt(prize->transform().position() + Vec3(0, 0.6f * height, 0));
  const Vec2 from(800, 500);
  const Vec2 to = from + Vec2(angles.y, -angles.x) / 0.1f;
  Input& in = Input::instance();
  in.pointerDown(from);
  run(kDt);
  for (int i = 1; i <= 20; ++i) {
    in.pointerMove(glm::mix(from, to, float(i) / 20.0f));
    run(kDt);
  }
  in.pointerUp(to);
  run(kDt);
  EXPECT_FALSE(FireBullet::canShot) << "the release fired";
  EXPECT_TRUE(log.has("何も押されませんでした。弾を発射します。"));

  ASSERT_TRUE(runUntil(3.0f, [&] { return log.has("パネルを表示します"); })) << "the prize never reached the floor";
  // The first win of a prize: its panel with its name and picture, the points stored.
  EXPECT_TRUE(object("getItemPanel").activeInHierarchy());
  EXPECT_EQ(object("getItemName").getComponent<Label>()->text,
            strings.get("GoodsNameStringTable",
                        gm.goodsTemplates[size_t(number)]->prototype().getComponent<GoodsData>()->GOODSNAMEKEY));
  run(0.5f);
  EXPECT_GT(prefs->getInt("PlayerPoint", 0), 0);
  EXPECT_EQ(prefs->getInt("NumberOfGoodsWon" + std::to_string(number), 0), 1);
  EXPECT_EQ(saveFile.savedInt("PlayerPoint", 0), prefs->getInt("PlayerPoint", 0)) << "the points are saved";
  EXPECT_EQ(saveFile.savedInt("NumberOfGoodsWon" + std::to_string(number), 0), 1);
  EXPECT_EQ(StaminaManager::amountOfCurrentStamina, bulletsBefore) << "one spent, one given back";

  // The HUD comes back one second after the shot.
  run(1.0f);
  EXPECT_TRUE(object("UIGroup").activeInHierarchy());
  EXPECT_FALSE(object("shootingVcamera").activeInHierarchy());
}

}  // namespace
}  // namespace shelf::test
