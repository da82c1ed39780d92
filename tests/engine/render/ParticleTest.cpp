// Particles: the CPU simulation (counts, lifetimes, motion, determinism), emitters in a
// scene, and the particle pass drawn for real through the offscreen GL driver.
#include <gtest/gtest.h>

#include <cmath>

#include "GlFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"

namespace shelf {
namespace {

ParticleSettings sparks() {
  ParticleSettings s;
  s.maxParticles = 50;
  s.lifetimeMin = 0.5f, s.lifetimeMax = 1.0f;
  s.speedMin = 2.0f, s.speedMax = 4.0f;
  s.spreadDegrees = 30.0f;
  return s;
}

TEST(ParticleSimulation, ABurstEmitsItsCountAndAFullPoolDropsTheRest) {
  ParticleSimulation sim(sparks(), 7);
  EXPECT_EQ(sim.emit(30, Vec3(1, 2, 3)), 30);
  EXPECT_EQ(sim.count(), 30u);
  EXPECT_EQ(sim.emit(30, Vec3(1, 2, 3)), 20) << "the pool holds 50";
  EXPECT_EQ(sim.count(), 50u);
  for (const Particle& p : sim.particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
  EXPECT_EQ(sim.emit(-4, Vec3(0)), 0);
  // The pool was sized once: emitting and dying never reallocate it.
  const Particle* storage = sim.particles().data();
  for (int i = 0; i < 200; ++i) {
    sim.step(0.05f);
    sim.emit(5, Vec3(0));
  }
  EXPECT_EQ(sim.particles().data(), storage);
}

TEST(ParticleSimulation, ParticlesDieAtTheEndOfTheirLifeAndNotBefore) {
  ParticleSettings s = sparks();
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  ParticleSimulation fixed(s, 3);
  fixed.emit(20, Vec3(0));
  for (int i = 0; i < 63; ++i) fixed.step(1.0f / 64.0f);
  EXPECT_EQ(fixed.count(), 20u) << "63/64 s: all alive";
  fixed.step(1.0f / 64.0f);
  EXPECT_EQ(fixed.count(), 0u) << "1 s: all gone";

  // Drawn lives: at every step exactly those younger than their own life remain.
  ParticleSimulation drawn(sparks(), 3);
  drawn.emit(50, Vec3(0));
  std::vector<float> lives;
  for (const Particle& p : drawn.particles()) lives.push_back(p.life);
  for (float life : lives) EXPECT_TRUE(life >= 0.5f && life <= 1.0f) << life;
  for (int i = 1; i <= 70; ++i) {
    drawn.step(1.0f / 64.0f);
    const float age = float(i) / 64.0f;
    const size_t alive = size_t(std::count_if(lives.begin(), lives.end(), [&](float l) { return l > age + 1e-6f; }));
    ASSERT_EQ(drawn.count(), alive) << "at " << age << " s";
    for (const Particle& p : drawn.particles()) EXPECT_LT(p.age, p.life);
  }
}

TEST(ParticleSimulation, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
  auto run = [](uint64_t seed) {
    ParticleSimulation sim(sparks(), seed);
    std::vector<Vec3> out;
    for (int f = 0; f < 30; ++f) {
      sim.emit(3, Vec3(0), Vec3(0, 1, 0), quatIdentity());
      sim.step(1.0f / 60.0f);
    }
    for (const Particle& p : sim.particles()) out.push_back(p.position);
    return out;
  };
  const std::vector<Vec3> a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), 50u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ParticleSimulation, ParticlesLeaveInTheirConeAndFallAndSlowAsSet) {
  ParticleSettings s = sparks();
  s.spreadDegrees = 0.0f;
  s.speedMin = s.speedMax = 10.0f;
  s.lifetimeMin = s.lifetimeMax = 5.0f;
  // Straight along the emitter's +Y, turned to +X.
  ParticleSimulation straight(s, 1);
  straight.emit(5, Vec3(0), angleAxis(-90.0f, Vec3(0, 0, 1)));
  for (const Particle& p : straight.particles()) EXPECT_LT(glm::length(p.velocity - Vec3(10, 0, 0)), 1e-4f);

  // Gravity adds a * t; drag divides by (1 + drag * dt) each step.
  s.acceleration = Vec3(0, -9.81f, 0);
  ParticleSimulation falling(s, 1);
  falling.emit(1, Vec3(0));
  for (int i = 0; i < 64; ++i) falling.step(1.0f / 64.0f);
  EXPECT_NEAR(falling.particles()[0].velocity.y, 10.0f - 9.81f, 1e-3f);
  s.acceleration = Vec3(0);
  s.drag = 2.0f;
  ParticleSimulation dragged(s, 1);
  dragged.emit(1, Vec3(0));
  for (int i = 0; i < 64; ++i) dragged.step(1.0f / 64.0f);
  EXPECT_NEAR(dragged.particles()[0].velocity.y, 10.0f * std::pow(1.0f / (1.0f + 2.0f / 64.0f), 64.0f), 1e-3f);

  // Every direction of a 30° cone is within 30° of the axis, and the cone is filled.
  ParticleSettings cone = sparks();
  ParticleSimulation spread(cone, 9);
  spread.emit(50, Vec3(0));
  float widest = 0.0f;
  for (const Particle& p : spread.particles()) {
    const float angle = glm::degrees(std::acos(glm::normalize(p.velocity).y));
    EXPECT_LE(angle, 30.01f);
    widest = std::max(widest, angle);
    const float speed = glm::length(p.velocity);
    EXPECT_TRUE(speed >= 2.0f - 1e-4f && speed <= 4.0f + 1e-4f) << speed;
  }
  EXPECT_GT(widest, 20.0f);
}

TEST(ParticleSimulation, ColourAndSizeFollowTheirRampsOverLife) {
  ParticleSettings s = sparks();
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  s.sizeStart = 2.0f, s.sizeEnd = 0.0f;
  s.ramp({{0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}});
  ParticleSimulation sim(s, 1);
  sim.emit(1, Vec3(0));
  struct Case {
    int steps;  // of 1/64 s
    Color color;
    float size;
  };
  const Case cases[] = {{0, Color(1, 0, 0, 1), 2.0f},
                        {16, Color(0.5f, 0.5f, 0, 1), 1.5f},
                        {32, Color(0, 1, 0, 1), 1.0f},
                        {48, Color(0, 0.5f, 0.5f, 0.5f), 0.5f}};
  int done = 0;
  for (const Case& c : cases) {
    for (; done < c.steps; ++done) sim.step(1.0f / 64.0f);
    const Particle& p = sim.particles().at(0);
    EXPECT_LT(glm::length(sim.colorOf(p) - c.color), 1e-4f) << c.steps;
    EXPECT_NEAR(sim.sizeOf(p), c.size, 1e-4f) << c.steps;
  }
}

// An emitter in a scene: a stream at its rate, laid along the way it moved, seeded from the
// scene's seed; nothing at all where there is no picture.
TEST(ParticleEmitter, StreamsAtItsRateAlongItsPathAndOnlyWithAPicture) {
  ASSERT_FALSE(gpu::contextAlive());
  ParticleSettings s = sparks();
  s.maxParticles = 500;
  s.lifetimeMin = s.lifetimeMax = 10.0f;
  s.speedMin = s.speedMax = 0.0f;
  s.rate = 120.0f;
  auto positions = [&](uint64_t seed, ParticleSystem::Mode mode) {
    Scene scene(seed);
    scene.system<ParticleSystem>().setMode(mode);
    GameObject& o = scene.createObject("rocket");
    ParticleEmitter& e = o.addComponent<ParticleEmitter>(s);
    s.startRadius = 0.0f;
    for (int i = 0; i < 60; ++i) {
      o.transform().setPosition(Vec3(float(i) * 0.5f, 0, 0));
      scene.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(scene.system<ParticleSystem>().liveParticles(), e.particleCount());
    std::vector<float> xs;
    if (e.simulation())
      for (const Particle& p : e.simulation()->particles()) xs.push_back(p.position.x);
    return xs;
  };
  const std::vector<float> none = positions(5, ParticleSystem::Mode::WithPicture);
  EXPECT_TRUE(none.empty()) << "no GL context: nothing simulated";

  std::vector<float> xs = positions(5, ParticleSystem::Mode::Always);
  EXPECT_NEAR(double(xs.size()), 120.0, 1.0) << "one second at 120 a second";
  // Two a frame, spread over the half metre the emitter moved, not heaped at its ends.
  std::sort(xs.begin(), xs.end());
  float widestGap = 0.0f, narrowestGap = 1.0f;
  // (In its first frame the emitter has not moved yet: those start together.)
  for (size_t i = 3; i < xs.size(); ++i) {
    widestGap = std::max(widestGap, xs[i] - xs[i - 1]);
    narrowestGap = std::min(narrowestGap, xs[i] - xs[i - 1]);
  }
  EXPECT_LT(widestGap, 0.5f);
  EXPECT_GT(narrowestGap, 0.0f);
  EXPECT_GT(xs.back() - xs.front(), 28.0f);

  s.speedMin = s.speedMax = 1.0f;
  EXPECT_EQ(positions(8, ParticleSystem::Mode::Always), positions(8, ParticleSystem::Mode::Always));
  EXPECT_NE(positions(8, ParticleSystem::Mode::Always), positions(9, ParticleSystem::Mode::Always));
}

}  // namespace

namespace test {
namespace {

// Drawn (desktop GL and GL ES): glowing particles light the dark where they are, an opaque
// box in front hides them, and a cloud of many emitters costs one draw per blend and shape.
class ParticleDrawTest : public GlTest {
 protected:
  void drawsGlowHiddenAndBatched();
};
class ParticleDrawEsTest : public ParticleDrawTest {
 protected:
  ParticleDrawEsTest() { es = true; }
};
TEST_F(ParticleDrawTest, ParticlesGlowWhereTheyAreBehindWhatHidesThemInFewDraws) { drawsGlowHiddenAndBatched(); }
TEST_F(ParticleDrawEsTest, ParticlesGlowWhereTheyAreBehindWhatHidesThemInFewDraws) { drawsGlowHiddenAndBatched(); }

void ParticleDrawTest::drawsGlowHiddenAndBatched() {
  Scene& s = newScene();
  GameObject& cam = s.createObject("Main Camera");
  const CameraPose pose = CameraPose::lookAt(Vec3(0, 0, -10), Vec3(0));
  cam.transform().setPositionAndRotation(pose.position, pose.rotation);
  cam.addComponent<Camera>().setBackgroundColor(Color(0, 0, 0, 1));
  ParticleSettings glow;
  glow.maxParticles = 100;
  glow.lifetimeMin = glow.lifetimeMax = 5.0f;
  glow.speedMin = glow.speedMax = 0.0f;
  glow.startRadius = 0.3f;
  glow.sizeStart = glow.sizeEnd = 1.0f;
  glow.ramp({{0.0f, Color(1.0f, 0.4f, 0.1f, 0.1f)}});
  glow.burstOnEnable = 100;
  for (float x : {-3.0f, -2.5f, 3.0f}) {
    GameObject& o = s.createObject("burst");
    o.transform().setPosition(Vec3(x, 0, 0));
    o.addComponent<ParticleEmitter>(glow);
  }
  ParticleSettings paper = glow;
  paper.blend = ParticleBlend::Alpha;
  paper.shape = ParticleShape::Square;
  GameObject& conf = s.createObject("confetti");
  conf.transform().setPosition(Vec3(0, 3, 0));
  conf.addComponent<ParticleEmitter>(paper);
  // A wall in front of the right-hand burst.
  GameObject& wall = s.createObject("wall");
  wall.transform().setPosition(Vec3(3, 0, -2));
  Material black = Material::color(Color(0, 0, 0, 1));
  black.unlit = true;
  wall.addComponent<MeshRenderer>(meshes::box(Vec3(2.5f, 2.5f, 0.1f)), black);

  draw();
  const Picture p = draw();
  Camera& camera = *cam.getComponent<Camera>();
  auto at = [&](const Vec3& w) { return camera.worldToScreenPoint(w); };
  const Vec3 left = at(Vec3(-3, 0, 0)), right = at(Vec3(3, 0, 0)), empty = at(Vec3(0, -3, 0));
  EXPECT_GT(p.brightness(left.x, left.y, 2), 120.0f) << "the glow shows";
  EXPECT_GT(p.around(left.x, left.y, 2).r, p.around(left.x, left.y, 2).b + 40.0f) << "in its colour";
  EXPECT_LT(p.brightness(right.x, right.y, 2), 5.0f) << "the wall hides the burst behind it";
  EXPECT_LT(p.brightness(empty.x, empty.y, 2), 5.0f) << "the dark stays dark";
  const RenderSystem& rs = s.system<RenderSystem>();
  // The wall, then one draw for the three additive glows and one for the paper.
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 3);
}

}  // namespace
}  // namespace test
}  // namespace shelf
