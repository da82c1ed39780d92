// Every shot answers, through the real booth: a cork off the booth knocks (once a volley, at
// the effect volume) and raises a little dust where it strikes, a cork on a prize sounds the
// prize's hit and no knock, each cork leaves a resting cork where it lay for a moment after
// its life ends, and the bullets left stay in sight while aiming.
#include <algorithm>

#include "BoothFixture.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/CorkImpact.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/shooting/FireBullet.h"

namespace shelf::test {
namespace {

class ShotAnswersTest : public BoothTest {
 protected:
  AudioProbe& probe() { return scene->system<AudioSystem>().probe(); }

  /// Builds the booth with its particles running (as with a picture), readies the gun and
  /// opens aiming; with `bare` every prize is taken off first, so a shot straight ahead
  /// meets the back wall between the two lowest boards.
  void readyAndAim(bool bare) {
    prefs->setInt("IsCheckTerms", 1);
    prefs->setFloat("SEVolume", 0.5f);
    build(1, [](Scene& s) { s.system<ParticleSystem>().setMode(ParticleSystem::Mode::Always); });
    run(0.5f);
    if (bare)
      for (GameObject* p : prizes()) p->setActive(false);
    gameManager().PushBulletButton();
    run(1.2f);
    ASSERT_TRUE(FireBullet::canShot);
    probe().clear();
  }
  /// A press and a release without moving: the shot goes where the view opened.
  void fire() {
    Input::instance().pointerDown(Vec2(960, 540));
    run(kDt);
    Input::instance().pointerUp(Vec2(960, 540));
    run(kDt);
  }
  std::vector<GameObject*> rootsWith(const std::string& name) const {
    std::vector<GameObject*> out;
    for (GameObject* o : scene->roots())
      if (o->name() == name) out.push_back(o);
    return out;
  }
  size_t particlesOf(const std::string& prefix) const {
    size_t n = 0;
    for (int i = 0; i < 4; ++i)
      for (ParticleEmitter* e : object(prefix + std::to_string(i)).getComponents<ParticleEmitter>())
        n += e->particleCount();
    return n;
  }
};

TEST_F(ShotAnswersTest, AMissKnocksRaisesDustAndLeavesItsCorkInSightForAMoment) {
  readyAndAim(true);
  fire();
  ASSERT_TRUE(runUntil(1.0f, [&] { return probe().count("SE_Impact") > 0; })) << "no knock off the back wall";
  const auto knocks = probe().playsOf("SE_Impact");
  ASSERT_EQ(knocks.size(), 1u);
  EXPECT_FLOAT_EQ(knocks[0].volume, 0.5f * booth::CorkImpact::kKnockVolume);
  EXPECT_EQ(probe().count("SE_Hit"), 0);
  run(3 * kDt);
  EXPECT_GT(particlesOf("knockDust"), 0u) << "dust where the cork struck";
  EXPECT_EQ(particlesOf("impactPuff"), 0u) << "the sparks are a prize's";
  GameObject* dust = nullptr;
  for (int i = 0; i < 4 && !dust; ++i)
    for (ParticleEmitter* e : object("knockDust" + std::to_string(i)).getComponents<ParticleEmitter>())
      if (e->particleCount() > 0) dust = &e->gameObject();
  ASSERT_NE(dust, nullptr);
  EXPECT_NEAR(dust->transform().position().z, booth::layout::kBackZ, 0.05f) << "the dust is at the back wall";

  // The cork lives 1.5 s; its resting cork shows where it lay, then goes.
  std::vector<GameObject*> rests = rootsWith("restingCork");
  ASSERT_EQ(rests.size(), 1u);
  GameObject& rest = *rests[0];
  EXPECT_FALSE(rest.findChild("cork")->activeSelf()) << "hidden while the cork itself is there";
  GameObject* cork = rootsWith("bullet").empty() ? nullptr : rootsWith("bullet")[0];
  ASSERT_NE(cork, nullptr);
  Vec3 lastSeen = cork->transform().position();
  ASSERT_TRUE(runUntil(1.5f, [&] {
    if (GameObject* c = rootsWith("bullet").empty() ? nullptr : rootsWith("bullet")[0])
      lastSeen = c->transform().position();
    return rootsWith("bullet").empty();
  })) << "the cork outlived its 1.5 s";
  run(kDt);
  ASSERT_EQ(rootsWith("restingCork").size(), 1u);
  EXPECT_TRUE(rest.findChild("cork")->activeSelf());
  EXPECT_LT(glm::length(rest.transform().position() - lastSeen), 0.02f) << "it rests where the cork was";
  EXPECT_GT(lastSeen.z, booth::layout::kBoardFrontZ) << "and that is beyond the boards, not near the gun";
  run(booth::RestingCork::kSeconds - 0.5f);
  EXPECT_EQ(rootsWith("restingCork").size(), 1u) << "still in sight";
  run(1.0f);
  EXPECT_TRUE(rootsWith("restingCork").empty()) << "gone after a moment";
}

TEST_F(ShotAnswersTest, ACorkOnAPrizeSoundsTheHitAndNoKnock) {
  readyAndAim(false);  // straight ahead stands a prize of the lowest board
  fire();
  ASSERT_TRUE(runUntil(1.0f, [&] { return probe().count("SE_Hit") > 0; })) << "the cork missed the prize ahead";
  run(0.8f);  // it falls onto the board or the floor after the prize: still no knock
  EXPECT_EQ(probe().count("SE_Hit"), 1);
  EXPECT_EQ(probe().count("SE_Impact"), 0);
}

TEST_F(ShotAnswersTest, ASpreadVolleyOffTheWallKnocksOnceAndLeavesEveryPellet) {
  prefs->setInt("ShotMode", 1);
  prefs->setInt("ShotGunLevel", 10);  // eight pellets a volley
  readyAndAim(true);
  fire();
  run(1.6f);
  EXPECT_EQ(probe().count("SE_Impact"), 1) << "one knock for the volley, however many pellets strike";
  EXPECT_TRUE(rootsWith("shotGunBullet").empty());
  EXPECT_EQ(rootsWith("restingPellet").size(), 8u);
}

TEST_F(ShotAnswersTest, TheBulletsLeftStayInSightWhileAiming) {
  readyAndAim(true);
  const Label& count = *object("aimingBulletCount").getComponent<Label>();
  const Label& hud = *object("bulletCountText").getComponent<Label>();
  ASSERT_TRUE(count.gameObject().activeInHierarchy());
  EXPECT_FALSE(hud.gameObject().activeInHierarchy()) << "the HUD's own count is hidden while aiming";
  const std::string before = count.text;
  EXPECT_EQ(before, hud.text);
  EXPECT_NE(before.find(" / "), std::string::npos) << before;
  fire();
  run(0.2f);
  ASSERT_TRUE(object("shootingVcamera").activeInHierarchy());
  EXPECT_NE(count.text, before) << "the spent bullet shows at once";
  EXPECT_EQ(count.text, hud.text);
  // Small, in the bottom-left corner of the canvas, off the middle where the shelves are.
  scene->system<UiSystem>().layout();
  const RectTransform& rt = *object("aimingBulletInfo").getComponent<RectTransform>();
  const Vec2 lo = rt.canvasCenter() - rt.size() * 0.5f, hi = rt.canvasCenter() + rt.size() * 0.5f;
  EXPECT_GE(lo.x, 0.0f);
  EXPECT_GE(lo.y, 0.0f);
  EXPECT_LE(hi.x, 320.0f);
  EXPECT_LE(hi.y, 100.0f);
}

}  // namespace
}  // namespace shelf::test
