// The booth's fireworks as authored: every template is a firework its behaviour can act on,
// each launch is heard once at the firework factor, and a headless run spends nothing on
// particles.
#include <set>

#include "BoothFixture.h"
#include "content/booth/BoothEffects.h"
#include "content/booth/FireworkShow.h"
#include "engine/core/Accessibility.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/FireWorkBehaviour.h"
#include "game/audio/PlayFireWorkSound.h"
#include "game/audio/SpawnFireWorks.h"

namespace shelf::test {
namespace {

class FireworksTest : public BoothTest {
 protected:
  SpawnFireWorks& spawner() { return *object("SpawnFireWorks").getComponent<SpawnFireWorks>(); }
};

TEST_F(FireworksTest, EveryTemplateCarriesOneBehaviourItsNamedPartAShowAndItsSound) {
  build(2);
  const std::vector<const ObjectTemplate*>& templates = spawner().fireWorks;
  ASSERT_GE(templates.size(), 8u);
  std::set<std::string> members;
  size_t glowingHeads = 0;
  for (const ObjectTemplate* t : templates) {
    SCOPED_TRACE(t->name());
    const GameObject& root = t->prototype();
    const auto behaviours = root.getComponents<FireWorkBehaviour>();
    ASSERT_EQ(behaviours.size(), 1u);
    const FireWorkBehaviour& b = *behaviours[0];
    members.insert(typeid(b).name());
    EXPECT_EQ(b.rig, root.getComponent<RigidBody>());
    EXPECT_EQ(b.cf, root.getComponent<ConstantForce>());
    ASSERT_TRUE(b.rig && b.cf);
    EXPECT_GT(b.cf->force().y, b.rig->mass() * 9.81f) << "it rises on its push";
    // The part it hides is a real, visible part of the firework, and hiding it sets off the show.
    const GameObject* part = root.findDescendant(b.partName());
    ASSERT_TRUE(part) << "no part named " << b.partName();
    EXPECT_TRUE(part->getComponent<MeshRenderer>());
    const auto* show = root.getComponent<booth::FireworkShow>();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->shell, part);
    EXPECT_FALSE(show->bursts.empty());
    EXPECT_FALSE(part->getComponent<MeshRenderer>()->material().unlit) << "an unlit part reads as a flat disc";
    if (part->getComponent<ParticleEmitter>()) ++glowingHeads;
    const auto* sound = root.getComponent<PlayFireWorkSound>();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->fireWorkSounds.size(), 4u);
  }
  EXPECT_EQ(members.size(), 8u) << "each of the eight behaviours on one template";
  EXPECT_EQ(glowingHeads, templates.size() - 3)
      << "every rocket's shell rises in its own halo (not the three crackers)";
}

TEST_F(FireworksTest, EachLaunchIsHeardOnceAtTheEffectVolumeTimesTheFireworkFactor) {
  prefs->setFloat("SEVolume", 0.5f);
  build(4);
  AudioProbe& probe = scene->system<AudioSystem>().probe();
  std::set<std::pair<uint32_t, uint32_t>> launched;
  for (int i = 0; i < int(40.0f / kDt); ++i) {
    frame();
    if (GameObject* g = spawner().generatedObject.get()) launched.insert({g->slot(), g->generation()});
  }
  int heard = 0;
  for (const AudioPlay& p : probe.plays()) {
    if (p.clip.rfind("FireWork", 0) != 0) continue;
    ++heard;
    EXPECT_FLOAT_EQ(p.volume, 0.3f) << p.clip;
  }
  EXPECT_GT(launched.size(), 15u);
  EXPECT_EQ(heard, int(launched.size()));
}

TEST_F(FireworksTest, AHeadlessRunSimulatesNoParticleAtAll) {
  build(3);
  // The fireworks themselves go on: their shows burst as their parts are hidden.
  std::set<std::pair<uint32_t, uint32_t>> burst;
  for (int step = 0; step < 30; ++step) {
    run(0.5f);
    for (GameObject* root : scene->roots())
      if (auto* show = root->getComponent<booth::FireworkShow>(); show && show->burst())
        burst.insert({root->slot(), root->generation()});
  }
  EXPECT_GT(burst.size(), 3u);
  const ParticleSystem& particles = scene->system<ParticleSystem>();
  ASSERT_FALSE(particles.emitters().empty()) << "the fireworks and the booth's effects have emitters";
  EXPECT_EQ(particles.liveParticles(), 0u);
  for (const ParticleEmitter* e : particles.emitters()) EXPECT_EQ(e->simulation(), nullptr);
}

// A burst lights the booth a little (what the aiming view sees of the fireworks) and the night
// settles back to its own light; without a picture the night is left alone.
TEST_F(FireworksTest, ABurstBrightensTheNightBrieflyAndOnlyWithAPicture) {
  build(5);
  object("SpawnFireWorks").getComponent<SpawnFireWorks>()->setEnabled(false);
  booth::SkyGlow& glow = *object("SpawnFireWorks").getComponent<booth::SkyGlow>();
  ASSERT_TRUE(glow.night);
  const float base = glow.night->intensity();
  const Color baseColor = glow.night->color();
  glow.flash(0.35f, Color(1, 0.2f, 0.2f, 1));
  frame();
  EXPECT_EQ(glow.night->intensity(), base) << "headless: no picture, no glow";

  scene->system<ParticleSystem>().setMode(ParticleSystem::Mode::Always);
  glow.flash(0.35f, Color(1, 0.2f, 0.2f, 1));
  frame();
  EXPECT_GT(glow.night->intensity(), base * 1.3f);
  EXPECT_GT(glow.night->color().r - glow.night->color().b, baseColor.r - baseColor.b) << "tinted by the shell";
  for (int i = 0; i < 10; ++i) glow.flash(0.35f, Color(1));
  frame();
  EXPECT_LE(glow.night->intensity(), base * 1.6f + 1e-4f) << "a crowded sky does not blind";
  run(4.0f);
  EXPECT_FLOAT_EQ(glow.night->intensity(), base);
  EXPECT_EQ(glow.night->color(), baseColor);

  // A player who asked for calm screens gets no flash, and none of the booth's bursts.
  Accessibility::setReducedMotion(true);
  glow.flash(0.35f, Color(1));
  frame();
  EXPECT_EQ(glow.night->intensity(), base);
  booth::BoothEffects* fx = booth::BoothEffects::find(*scene);
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->shown());
  fx->confettiAt(Vec3(0, 1, 0));
  fx->celebrate();
  frame();
  EXPECT_EQ(scene->system<ParticleSystem>().liveParticles(), 0u);
  Accessibility::setReducedMotion(false);
  EXPECT_TRUE(fx->shown());
}

}  // namespace
}  // namespace shelf::test
