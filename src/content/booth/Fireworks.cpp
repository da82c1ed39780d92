// The festival's fireworks, far behind the booth: rockets that rise on their push with a spark
// trail and burst into a shell of stars (peony, chrysanthemum, a lower peony, willow, a
// many-coloured peony, each in two palettes), and three firecrackers that crackle low.
// Each template carries one of the firework behaviours, whose named part is a real part here
// (a rocket's rising shell, a firecracker's string), and the firework sound.
#include <functional>
#include <string>

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/FireworkShow.h"
#include "content/booth/Kit3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/audio/FireWorkBehaviour.h"
#include "game/audio/PlayFireWorkSound.h"
#include "game/audio/SpawnFireWorks.h"

namespace shelf::booth {
namespace {

constexpr float kGravity = 9.81f;

// Sparks streaming from a rising rocket.
ParticleSettings trailSparks(const Color& hot) {
  ParticleSettings s;
  s.maxParticles = 90;
  s.rate = 110.0f;
  s.lifetimeMin = 0.3f, s.lifetimeMax = 0.6f;
  s.speedMin = 0.5f, s.speedMax = 2.5f;
  s.inheritVelocity = 0.12f;
  s.acceleration = Vec3(0, -4.0f, 0);
  s.drag = 1.5f;
  s.sizeStart = 3.2f, s.sizeEnd = 0.8f;
  s.flicker = 0.5f;
  s.ramp({{0.0f, Color(1.0f, 0.95f, 0.8f, 1.0f)}, {0.3f, hot}, {1.0f, Color(Vec3(hot) * 0.6f, 0.0f)}});
  return s;
}

// The glow round a rising shell's head: soft light left where the head has just been, so the
// shell reads as a small burning ball drawing a short, tapering comet tail, not a flat dot.
ParticleSettings headGlow(const Color& hot) {
  ParticleSettings s;
  s.maxParticles = 48;
  s.rate = 90.0f;
  s.lifetimeMin = 0.18f, s.lifetimeMax = 0.3f;
  s.speedMin = 0.0f, s.speedMax = 0.2f;
  s.sizeStart = 3.4f, s.sizeEnd = 0.5f;
  s.ramp(
      {{0.0f, Color(1.0f, 0.86f, 0.6f, 0.8f)}, {0.35f, Color(Vec3(hot), 0.6f)}, {1.0f, Color(Vec3(hot) * 0.5f, 0.0f)}});
  return s;
}

// A shell of stars thrown out evenly in every direction, slowed by the air and drooping.
struct Shell {
  int stars = 220;
  float speed = 18.0f;        // m/s at the start
  float speedSpread = 0.08f;  // share of speed the stars differ by (more: a filled chrysanthemum)
  float drag = 1.25f;
  float droop = 3.0f;  // m/s² downwards
  float lifeMin = 2.0f, lifeMax = 2.6f;
  float size = 5.5f;
  std::vector<Color> tints = {Color(1.0f)};
  Color start{1.0f}, middle{1.0f}, end{1.0f, 0.5f, 0.2f, 0.0f};
};

ParticleSettings shellStars(const Shell& sh) {
  ParticleSettings s;
  s.maxParticles = sh.stars;
  s.lifetimeMin = sh.lifeMin, s.lifetimeMax = sh.lifeMax;
  s.speedMin = sh.speed * (1.0f - sh.speedSpread), s.speedMax = sh.speed;
  s.drag = sh.drag;
  s.acceleration = Vec3(0, -sh.droop, 0);
  s.sizeStart = sh.size, s.sizeEnd = sh.size * 0.45f;
  s.sizeJitterMin = 0.7f;
  s.flicker = 0.15f;
  s.playOnEnable = false;
  s.ramp({{0.0f, sh.start}, {0.2f, sh.middle}, {1.0f, sh.end}});
  s.tinted(sh.tints);
  return s;
}

// White glitter that twinkles inside a shell as it fades.
ParticleSettings glitter(float speed) {
  ParticleSettings s;
  s.maxParticles = 80;
  s.lifetimeMin = 1.2f, s.lifetimeMax = 2.4f;
  s.speedMin = speed * 0.2f, s.speedMax = speed * 0.8f;
  s.drag = 1.6f;
  s.acceleration = Vec3(0, -2.0f, 0);
  s.sizeStart = 3.0f, s.sizeEnd = 2.0f;
  s.flicker = 0.95f;
  s.playOnEnable = false;
  s.ramp({{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 0.97f, 0.9f, 1)}, {1.0f, Color(1, 0.9f, 0.7f, 0)}});
  return s;
}

// The bang and crackle of a firecracker: short bright pops all round it.
ParticleSettings crackle() {
  ParticleSettings s;
  s.maxParticles = 60;
  s.rate = 75.0f;
  s.lifetimeMin = 0.05f, s.lifetimeMax = 0.2f;
  s.speedMin = 1.0f, s.speedMax = 5.0f;
  s.startRadius = 2.0f;
  s.sizeStart = 2.6f, s.sizeEnd = 0.8f;
  s.sizeJitterMin = 0.4f;
  s.flicker = 0.9f;
  s.ramp({{0.0f, Color(1, 1, 0.95f, 1)}, {1.0f, Color(1.0f, 0.6f, 0.25f, 0.0f)}});
  s.tinted({Color(1.0f), Color(1.0f, 0.85f, 0.5f, 1.0f), Color(1.0f, 0.55f, 0.45f, 1.0f)});
  return s;
}

struct RocketDesign {
  const char* name;
  std::function<FireWorkBehaviour&(GameObject&)> behaviour;
  const char* partName;
  float riseSeconds;  // the behaviour's wait: the shell bursts then
  float riseMetres;
  float drift;  // m/s² sideways
  Color trailColor;
  Shell shell;
  bool glitters;
};

// Physics of a rise: a push that lifts the body `metres` in `seconds` against gravity.
Vec3 pushFor(float mass, float metres, float seconds, float drift) {
  const float up = 2.0f * metres / (seconds * seconds) + kGravity;
  return Vec3(drift, up, 0.0f) * mass;
}

template <class B>
std::function<FireWorkBehaviour&(GameObject&)> carries() {
  return [](GameObject& o) -> FireWorkBehaviour& { return o.addComponent<B>(); };
}

struct Shared {
  MeshPtr shellMesh = meshes::sphere(0.5f, 12, 8);
  MeshPtr stringMesh = meshes::cylinder(0.35f, 2.2f, 8);
  std::vector<AudioClipPtr> sounds;
};

// Body, push, behaviour and sound: what every firework template carries on its root.
FireWorkBehaviour& fireworkBody(GameObject& root, const Shared& shared, const Vec3& push,
                                const std::function<FireWorkBehaviour&(GameObject&)>& behaviour) {
  const float mass = 1.0f;
  auto& body = root.addComponent<RigidBody>(mass);
  body.setContinuousCollision(false);  // it touches nothing out there
  auto& force = root.addComponent<ConstantForce>(push);
  FireWorkBehaviour& b = behaviour(root);
  b.rig = &body;
  b.cf = &force;
  b.IsKinematic = &root.transform();
  root.addComponent<PlayFireWorkSound>().fireWorkSounds = shared.sounds;
  return b;
}

const ObjectTemplate& rocket(Scene& scene, const RocketDesign& design, std::shared_ptr<Shared> shared, SkyGlow* glow) {
  return scene.addTemplate(std::string(design.name), [design, shared, glow](GameObject& root) {
    Scene& sc = root.scene();
    fireworkBody(root, *shared, pushFor(1.0f, design.riseMetres, design.riseSeconds, design.drift), design.behaviour);
    // The rising shell: a small burning ball at the head of the trail, lit and glowing (an
    // unlit ball reads as a flat disc), in its own halo; hidden when it bursts.
    GameObject& shell =
        solid(sc, design.partName, shared->shellMesh, booth::glow(0xFFD9A0, 0xFFB050, 1.2f), Vec3(0), &root);
    shell.getComponent<MeshRenderer>()->setCastShadows(false);
    shell.addComponent<ParticleEmitter>(headGlow(design.trailColor));
    auto& show = root.addComponent<FireworkShow>();
    show.shell = &shell;
    show.trail = &root.addComponent<ParticleEmitter>(trailSparks(design.trailColor));
    GameObject& stars = sc.createObject("stars", &root);
    auto& main = stars.addComponent<ParticleEmitter>(shellStars(design.shell));
    show.bursts.push_back({&main, design.shell.stars});
    show.glow = glow;
    show.glowTint = design.shell.middle * design.shell.tints.front();
    if (design.glitters) {
      auto& g = stars.addComponent<ParticleEmitter>(glitter(design.shell.speed));
      show.bursts.push_back({&g, 70});
    }
  });
}

struct CrackerDesign {
  const char* name;
  std::function<FireWorkBehaviour&(GameObject&)> behaviour;
  const char* partName;
  float lift;  // m/s² upwards: a firecracker hops, it does not fly
  float drift;
};

const ObjectTemplate& firecracker(Scene& scene, const CrackerDesign& design, std::shared_ptr<Shared> shared) {
  return scene.addTemplate(std::string(design.name), [design, shared](GameObject& root) {
    Scene& sc = root.scene();
    fireworkBody(root, *shared, Vec3(design.drift, design.lift + kGravity, 0.0f), design.behaviour);
    // The string of crackers, glowing red; hidden when the string is spent.
    GameObject& cracker =
        solid(sc, design.partName, shared->stringMesh, glow(0x8A1010, 0xFF3018, 0.9f), Vec3(0), Vec3(0, 0, 20), &root);
    cracker.getComponent<MeshRenderer>()->setCastShadows(false);
    auto& show = root.addComponent<FireworkShow>();
    show.shell = &cracker;
    show.trail = &root.addComponent<ParticleEmitter>(crackle());
    // The last bang when the string is spent.
    Shell last;
    last.stars = 40, last.speed = 9.0f, last.speedSpread = 0.6f, last.lifeMin = 0.2f, last.lifeMax = 0.45f;
    last.size = 3.0f, last.drag = 3.0f, last.droop = 0.0f;
    last.start = Color(1.0f), last.middle = Color(1.0f, 0.85f, 0.5f, 1.0f);
    GameObject& bang = sc.createObject("bang", &root);
    show.bursts.push_back({&bang.addComponent<ParticleEmitter>(shellStars(last)), last.stars});
  });
}

Shell peony() {
  Shell s;
  s.stars = 240, s.speed = 42.0f;
  s.start = hexColor(0xFFF4D8), s.middle = hexColor(0xFF3B3B), s.end = hexColor(0xFFB347, 0.0f);
  s.tints = {Color(1.0f), hexColor(0xFFD0D0)};
  return s;
}
Shell chrysanthemum() {
  Shell s;
  s.stars = 320, s.speed = 48.0f, s.speedSpread = 0.5f, s.lifeMin = 2.1f, s.lifeMax = 2.8f, s.size = 6.5f;
  s.start = hexColor(0xFFFFFF), s.middle = hexColor(0xFFD36A), s.end = hexColor(0xFF7A2A, 0.0f);
  return s;
}
Shell greenPeony() {
  Shell s;
  s.stars = 180, s.speed = 34.0f, s.lifeMin = 1.8f, s.lifeMax = 2.4f;
  s.start = hexColor(0xF0FFF0), s.middle = hexColor(0x3DFF8A), s.end = hexColor(0x1FC8A0, 0.0f);
  return s;
}
Shell willow() {
  Shell s;
  s.stars = 240, s.speed = 36.0f, s.speedSpread = 0.2f, s.drag = 1.2f, s.droop = 9.0f;
  s.lifeMin = 2.2f, s.lifeMax = 2.8f, s.size = 6.5f;
  s.start = hexColor(0xFFF1C0), s.middle = hexColor(0xFFB52E), s.end = hexColor(0xB0501A, 0.0f);
  return s;
}
Shell confettiPeony() {
  Shell s;
  s.stars = 260, s.speed = 44.0f;
  s.start = hexColor(0xFFFFFF), s.middle = hexColor(0xFFFFFF), s.end = hexColor(0xFFFFFF, 0.0f);
  s.tints = {hexColor(0xFF5FA8), hexColor(0xB86BFF), hexColor(0x4FE3FF), hexColor(0xC8FF4F)};
  return s;
}

}  // namespace

void buildFireworks(Scene& scene) {
  auto shared = std::make_shared<Shared>();
  for (const char* n : {"FireWork1", "FireWork2", "FireWork3", "FireWork4"})
    shared->sounds.push_back(BoothAssets::clip(n));

  // Each rocket twice, in two palettes: most launches are rockets, so the sky is rarely empty
  // for long, and the firecrackers between them crackle low.
  auto recolour = [](Shell sh, uint32_t middle, uint32_t end) {
    sh.middle = hexColor(middle), sh.end = hexColor(end, 0.0f);
    return sh;
  };
  Shell mixed = confettiPeony();
  mixed.tints = {hexColor(0xFF4040), hexColor(0xFFD040), hexColor(0x40FF80), hexColor(0x40A0FF)};
  const RocketDesign rockets[] = {
      {"Rocket1Firework", carries<Rocket1>(), "MeshRenderer", 3.0f, 90.0f, 0.6f, hexColor(0xFF9A3C), peony(), true},
      {"Rocket2Firework", carries<Rocket2>(), "MeshRenderer2", 3.0f, 96.0f, -0.8f, hexColor(0xFFD27A), chrysanthemum(),
       false},
      {"Rocket3Firework", carries<Rocket3>(), "MeshRenderer3", 2.0f, 80.0f, 0.0f, hexColor(0xB8FF9A), greenPeony(),
       false},
      {"Rocket4Firework", carries<Rocket4>(), "MeshRenderer4", 3.0f, 94.0f, 0.4f, hexColor(0xFFC060), willow(), false},
      {"Rocket5Firework", carries<Rocket5>(), "MeshRenderer5", 3.0f, 88.0f, -0.5f, hexColor(0xFFB0E0), confettiPeony(),
       true},
      {"Rocket1BlueFirework", carries<Rocket1>(), "MeshRenderer", 3.0f, 92.0f, -0.4f, hexColor(0xA0C8FF),
       recolour(peony(), 0x4F8BFF, 0x9A6BFF), true},
      {"Rocket2SilverFirework", carries<Rocket2>(), "MeshRenderer2", 3.0f, 90.0f, 0.7f, hexColor(0xFFFFFF),
       recolour(chrysanthemum(), 0xE8F0FF, 0x8FB0FF), false},
      {"Rocket3VioletFirework", carries<Rocket3>(), "MeshRenderer3", 2.0f, 84.0f, -0.3f, hexColor(0xE0B0FF),
       recolour(greenPeony(), 0xC070FF, 0xFF70C0), false},
      {"Rocket4KamuroFirework", carries<Rocket4>(), "MeshRenderer4", 3.0f, 98.0f, -0.6f, hexColor(0xFFE0A0),
       recolour(willow(), 0xFFE08A, 0x8A5A2A), true},
      {"Rocket5MixedFirework", carries<Rocket5>(), "MeshRenderer5", 3.0f, 86.0f, 0.5f, hexColor(0xFFD0A0), mixed,
       false},
  };
  const CrackerDesign crackers[] = {
      {"Firecracker1Firework", carries<Firecracker1>(), "MeshRenderer1", 4.2f, 0.8f},
      {"Firecracker2Firework", carries<Firecracker2>(), "MeshRenderer2", 5.0f, -0.6f},
      {"Firecracker3Firework", carries<Firecracker3>(), "MeshRenderer3", 3.8f, 0.3f},
  };
  GameObject& spawner = scene.createObject("SpawnFireWorks");
  auto& spawn = spawner.addComponent<SpawnFireWorks>();
  auto& glow = spawner.addComponent<SkyGlow>();
  if (GameObject* night = scene.find("Night Light")) glow.night = night->getComponent<Light>();
  for (const RocketDesign& r : rockets) spawn.fireWorks.push_back(&rocket(scene, r, shared, &glow));
  for (const CrackerDesign& c : crackers) spawn.fireWorks.push_back(&firecracker(scene, c, shared));
}

}  // namespace shelf::booth
