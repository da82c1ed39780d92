// The trigger and the four firing patterns, on a small shooting view with real physics,
// the real bullet counter and the real sound manager.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ShootingFixture.h"

namespace shelf {
namespace {

using test::ShootingScene;

constexpr float kFrame = ShootingScene::kDt;

// Horizontal heading of a velocity in degrees: 0 along +Z, positive to the right (+X).
float heading(const Vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

struct Pattern {
  const char* name;
  int shotMode;
  int shots;        // NumberOfShot of the equipped row
  int times;        // NumberOfTimes (shot-machine gun)
  int cost;         // NumberOfDecrease of the row (the normal gun's row has none)
  int projectiles;  // expected per release
  int shotSounds;
  float interval;     // expected seconds between shot sounds
  float returnAfter;  // expected seconds from the release until the HUD is back
};

TEST(Firing, EachPatternFiresChargesOnceAndReturnsOneSecondAfterItsLastWait) {
  const Pattern patterns[] = {
      {"normal gun", 0, 0, 0, 0, 1, 1, 0.0f, 1.0f},
      {"shotgun", 1, 3, 0, 2, 3, 1, 0.0f, 1.0f},
      {"machine gun 5", 2, 5, 0, 3, 5, 5, 0.35f, 5 * 0.35f + 1.0f},
      {"machine gun 10", 2, 10, 0, 3, 10, 10, 0.3f, 10 * 0.3f + 1.0f},
      {"machine gun 20", 2, 20, 0, 3, 20, 20, 0.15f, 20 * 0.15f + 1.0f},
      {"machine gun 0", 2, 0, 0, 3, 0, 0, 0.0f, 1.0f},
      {"shot-machine gun 4x5", 3, 4, 5, 4, 20, 5, 0.35f, 5 * 0.35f + 1.0f},
  };
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.name);
    ShootingScene s;
    s.equip(p.shotMode, 1);
    s.prefs->setFloat("SEVolume", 0.5f);
    if (p.shotMode == 1) {
      s.shotGun.sheets[0].list[1].NumberOfShot = p.shots;
      s.shotGun.sheets[0].list[1].NumberOfDecrease = p.cost;
    } else if (p.shotMode == 2) {
      s.machineGun.sheets[0].list[1].NumberOfShot = p.shots;
      s.machineGun.sheets[0].list[1].NumberOfDecrease = p.cost;
    } else if (p.shotMode == 3) {
      auto& r = s.shotMachineGun.sheets[0].list[1];
      r.NumberOfShot = p.shots;
      r.NumberOfTimes = p.times;
      r.NumberOfDecrease = p.cost;
    }
    s.readyAndAim();
    ASSERT_TRUE(FireBullet::canShot);
    s.shoot();
    const double released = s.scene.time();
    EXPECT_FALSE(FireBullet::canShot);

    while (!s.hudShown() && s.scene.time() < released + 10.0) s.frames(1);
    ASSERT_TRUE(s.hudShown());
    EXPECT_NEAR(s.scene.time() - released, p.returnAfter, kFrame + 1e-4);

    EXPECT_EQ(s.projectilesBuilt, p.projectiles);
    EXPECT_EQ(s.charged(), p.shotMode == 0 ? 1 : p.cost);
    const auto shots = s.plays("shot");
    ASSERT_EQ(int(shots.size()), p.shotSounds);
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_FLOAT_EQ(shots[i].volume, 0.5f);
      if (i > 0) {
        EXPECT_NEAR(shots[i].time - shots[i - 1].time, p.interval, 1e-4) << "shot " << i;
      }
    }
    if (!shots.empty()) {
      EXPECT_NEAR(shots[0].time, released, 1e-9);
    }
    const bool burst = p.shotMode >= 2;
    EXPECT_EQ(s.log.count("連射終了"), burst ? 1 : 0);
    EXPECT_EQ(CameraController::isShooingMachineGun, burst);
    if (p.shotMode == 1) {
      EXPECT_TRUE(s.log.has("4個のポイントから3個選択します"));
    }

    // The view went away in the same step that brought the HUD back, and the trigger and
    // aiming stay closed until the next readying.
    EXPECT_FALSE(s.shootingVcamera->activeSelf());
    EXPECT_FALSE(s.rifles[size_t(p.shotMode)]->getBool("isShooting"));
    EXPECT_EQ(s.banner->showCount, 1);
    EXPECT_FALSE(s.banner->isHideBannerAd);
    EXPECT_FALSE(FireBullet::canShot);
    EXPECT_FALSE(CameraController::isMoveCamera);
  }
}

TEST(Firing, ASpreadVolleyNeverUsesAMuzzleTwice) {
  // Shotgun with as many shots as muzzles: repeated draws are drawn again.
  {
    ShootingScene s;
    s.equip(1, 2);  // NumberOfShot 4 = the four muzzles
    s.readyAndAim();
    for (int k : {2, 2, 0, 0, 3, 2, 1}) s.scene.random().queueInt(k);
    s.shoot();
    const std::vector<GameObject*> expected = {s.fire->shotGunFiringPoints[2], s.fire->shotGunFiringPoints[0],
                                               s.fire->shotGunFiringPoints[3], s.fire->shotGunFiringPoints[1]};
    EXPECT_EQ(s.fire->selectedPoints, expected);
    // Each projectile leaves along its own muzzle's axis, in the order drawn.
    const auto flying = s.projectiles("shotGunBullet");
    ASSERT_EQ(flying.size(), 4u);
    const int order[] = {2, 0, 3, 1};
    for (size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(heading(flying[j]->getComponent<RigidBody>()->velocity()), ShootingScene::kSpreadYaw[order[j]],
                  0.05f);
    }
    EXPECT_EQ(s.log.count("弾を生成します"), 1);
  }
  // Shot-machine gun 4 x 5 on the seeded source: every volley uses each muzzle once.
  {
    ShootingScene s;
    s.equip(3, 1);
    s.readyAndAim();
    s.shoot();
    s.wait(4 * 0.35);
    const auto flying = s.projectiles("shotGunBullet");
    ASSERT_EQ(flying.size(), 20u);
    std::map<int, int> perMuzzle;
    for (GameObject* b : flying) {
      const float h = heading(b->getComponent<RigidBody>()->velocity());
      for (int k = 0; k < 4; ++k)
        if (std::abs(h - ShootingScene::kSpreadYaw[k]) < 0.05f) ++perMuzzle[k];
    }
    EXPECT_EQ(perMuzzle, (std::map<int, int>{{0, 5}, {1, 5}, {2, 5}, {3, 5}}));
  }
}

TEST(Firing, AProjectileFliesAlongTheAimAndIsGoneAfterItsLifetime) {
  ShootingScene s;
  s.equip(0, 2);  // speed 12.5 N·s on 0.5 kg: 25 m/s
  s.readyAndAim();
  // Aim 20° right and 10° up.
  s.press(Vec2(500, 500));
  s.move(Vec2(700, 600));
  const Vec3 muzzle = s.fire->normalFiringPoint->transform().position();
  const Quat gunRotation = s.gun->transform().rotation();
  s.release(Vec2(700, 600));
  const auto flying = s.projectiles("bullet");
  ASSERT_EQ(flying.size(), 1u);
  GameObject& b = *flying[0];
  const Handle<GameObject> handle = handleOf(b);
  RigidBody& body = *b.getComponent<RigidBody>();
  EXPECT_FLOAT_EQ(body.mass(), 0.5f);
  EXPECT_NEAR(std::abs(glm::dot(b.transform().rotation(), gunRotation)), 1.0f, 1e-5f);

  const float yaw = glm::radians(20.0f), up = glm::radians(10.0f);
  const Vec3 dir(std::sin(yaw) * std::cos(up), std::sin(up), std::cos(yaw) * std::cos(up));
  s.frames(11);  // 12 physics steps since the release
  const float t = 12 * kFrame;
  const Vec3 p = b.transform().position();
  EXPECT_NEAR(p.x, muzzle.x + dir.x * 25.0f * t, 0.01f);
  EXPECT_NEAR(p.z, muzzle.z + dir.z * 25.0f * t, 0.01f);
  EXPECT_NEAR(body.velocity().x, dir.x * 25.0f, 1e-3f);
  EXPECT_NEAR(body.velocity().z, dir.z * 25.0f, 1e-3f);
  // Climbing at first, pulled down by gravity.
  EXPECT_GT(p.y, muzzle.y + 0.5f);

  s.frames(90 - 11 - 1);  // 1.5 s after the release frame, less one frame
  EXPECT_TRUE(handle);
  s.frames(1);
  EXPECT_FALSE(handle);
}

TEST(Firing, AReleaseOverAButtonIsLoggedAndNeitherFiresNorSpends) {
  ShootingScene s;
  s.readyAndAim();
  s.tap(Vec2(100, 1000));  // tabButton, tagged "Button"
  EXPECT_EQ(s.log.count("Buttonが押されました"), 1);
  EXPECT_EQ(s.projectilesBuilt, 0);
  EXPECT_EQ(s.charged(), 0);
  EXPECT_TRUE(FireBullet::canShot);

  s.tap(Vec2(960, 100));  // an untagged UI element does not hold the trigger back
  EXPECT_EQ(s.log.count("何も押されませんでした。弾を発射します。"), 1);
  EXPECT_EQ(s.projectilesBuilt, 1);
  EXPECT_EQ(s.charged(), 1);
}

TEST(Firing, ReleasesWhileTheTriggerIsClosedAreIgnored) {
  ShootingScene s;
  s.equip(2, 1);  // machine gun: 10 shots 0.3 s apart, 3 bullets per release
  s.readyGun();
  s.wait(0.5);
  s.shoot();  // readied, aiming not open yet
  EXPECT_EQ(s.projectilesBuilt, 0);
  s.wait(0.5);
  s.frames(1);

  s.shoot();
  s.wait(1.0);
  s.shoot();  // mid-burst
  s.wait(2.0);
  s.shoot();  // returning
  s.wait(1.0);
  ASSERT_TRUE(s.hudShown());

  EXPECT_EQ(s.log.count("何も押されませんでした。弾を発射します。"), 1);
  EXPECT_EQ(s.projectilesBuilt, 10);
  EXPECT_EQ(int(s.plays("shot").size()), 10);
  EXPECT_EQ(s.charged(), 3);
}

TEST(Firing, TheWeaponIsLoadedAtEachReadying) {
  ShootingScene s;
  s.equip(0, 2);
  s.readyAndAim();
  EXPECT_TRUE(s.log.has("ふつうの銃 レベル2"));
  EXPECT_TRUE(s.log.has("ふつうの銃 弾速12.5 弾重量0.5です"));
  EXPECT_EQ(s.fire->numberOfDecrease, 1);
  s.shoot();
  s.wait(1.0);
  ASSERT_TRUE(s.hudShown());

  // Equipped while the HUD shows: nothing changes until the gun is readied again.
  s.equip(1, 2);
  s.frames(5);
  EXPECT_EQ(s.fire->shotMode, 0);
  EXPECT_FLOAT_EQ(s.fire->bulletSpeed, 12.5f);
  s.readyGun();
  EXPECT_EQ(s.fire->shotMode, 1);
  EXPECT_EQ(s.fire->weaponLevel, 2);
  EXPECT_FLOAT_EQ(s.fire->bulletSpeed, 4.0f);
  EXPECT_FLOAT_EQ(s.fire->bulletWeight, 0.4f);
  EXPECT_EQ(s.fire->numberOfShot, 4);
  EXPECT_EQ(s.fire->numberOfDecrease, 2);
}

TEST(Firing, MoreSpreadShotsThanMuzzlesFireEachMuzzleOnceInsteadOfHanging) {
  ShootingScene s;
  s.equip(1, 1);
  s.shotGun.sheets[0].list[1].NumberOfShot = 6;  // only four muzzles
  s.readyAndAim();
  s.shoot();
  EXPECT_EQ(s.projectilesBuilt, 4);
  EXPECT_EQ(s.charged(), 2);
  EXPECT_EQ(s.log.countContaining("6 shots per volley but only 4 firing points"), 1);
}

TEST(AdmobBannerAd, KeepsOneInstanceAndTheWantedState) {
  ShootingScene s;
  AdmobBannerAd* first = AdmobBannerAd::instance;
  ASSERT_EQ(first, s.banner);
  s.scene.createObject("AdmobBannerAd2").addComponent<AdmobBannerAd>();
  s.frames(1);
  EXPECT_EQ(AdmobBannerAd::instance, first);
  EXPECT_EQ(s.scene.find("AdmobBannerAd2"), nullptr);

  first->HideBannerAd();
  EXPECT_TRUE(first->isHideBannerAd);
  first->ShowBannerAd();
  EXPECT_FALSE(first->isHideBannerAd);
  EXPECT_EQ(s.log.count("BannerAd is Hidden"), 1);
}

}  // namespace
}  // namespace shelf
