// The particles of hits and wins, authored: sized to read at 1280x720 from the aiming view
// (the shelves about 2.5 m away) and from the standby view.
#include <fmt/format.h>

#include "content/booth/BoothEffects.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/BoothParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"

namespace shelf::booth {
namespace {

using namespace layout;

// Keeps pooled emitters silent when the scene starts; they throw particles only when BoothEffects
// calls emit.
ParticleSettings burstOnly(ParticleSettings s) {
  s.playOnEnable = false;
  return s;
}

// Cream dust thrown back from the prize, slowing fast.
ParticleSettings dust() {
  ParticleSettings s;
  // Also the size of the burst, since puffAt emits maxParticles from each emitter: 16 dust, 14
  // sparks and 1 flash make 31 particles a strike.
  s.maxParticles = 16;
  s.lifetimeMin = 0.35f, s.lifetimeMax = 0.6f;
  s.speedMin = 0.3f, s.speedMax = 0.9f;
  s.spreadDegrees = 80.0f;
  s.drag = 5.0f;
  // A gentle upward pull lets the dust drift up while the drag takes away its first speed.
  s.acceleration = Vec3(0, 0.4f, 0);
  s.sizeStart = 0.05f, s.sizeEnd = 0.15f;
  s.sizeJitterMin = 0.6f;
  s.blend = ParticleBlend::Alpha;
  s.shape = ParticleShape::Disc;
  s.ramp({{0.0f, hexColor(0xFFF4DC, 0.85f)}, {1.0f, hexColor(0xD8C8A8, 0.0f)}});
  return burstOnly(s);
}

// A small grey-brown puff where a cork strikes the booth: seen where the miss went.
ParticleSettings knockDust() {
  ParticleSettings s;
  // Fewer, smaller and slower than the dust off a prize, so a miss reads as the lesser event.
  s.maxParticles = 10;
  s.lifetimeMin = 0.3f, s.lifetimeMax = 0.5f;
  s.speedMin = 0.2f, s.speedMax = 0.6f;
  s.spreadDegrees = 70.0f;
  s.drag = 5.0f;
  s.acceleration = Vec3(0, 0.3f, 0);
  s.sizeStart = 0.03f, s.sizeEnd = 0.09f;
  s.sizeJitterMin = 0.6f;
  s.blend = ParticleBlend::Alpha;
  s.shape = ParticleShape::Disc;
  s.ramp({{0.0f, hexColor(0xE8DCC4, 0.8f)}, {1.0f, hexColor(0xB8A888, 0.0f)}});
  return burstOnly(s);
}

// Hot sparks and one flash: the smack of the cork.
ParticleSettings sparks() {
  ParticleSettings s;
  s.maxParticles = 14;
  s.lifetimeMin = 0.18f, s.lifetimeMax = 0.35f;
  s.speedMin = 1.2f, s.speedMax = 2.8f;
  s.spreadDegrees = 70.0f;
  s.drag = 2.0f;
  // Pulled down hard, unlike the dust, so the sparks arc and drop within their short life.
  s.acceleration = Vec3(0, -6.0f, 0);
  s.sizeStart = 0.04f, s.sizeEnd = 0.012f;
  s.ramp({{0.0f, hexColor(0xFFFFF0)}, {0.4f, hexColor(0xFFD060)}, {1.0f, hexColor(0xFF7020, 0.0f)}});
  return burstOnly(s);
}
ParticleSettings flash() {
  ParticleSettings s;
  // A single particle without speed stays at the point of the strike and shrinks there from 0.26
  // to 0.08.
  s.maxParticles = 1;
  s.lifetimeMin = s.lifetimeMax = 0.14f;
  s.speedMin = s.speedMax = 0.0f;
  s.sizeStart = 0.26f, s.sizeEnd = 0.08f;
  s.ramp({{0.0f, hexColor(0xFFF6D0)}, {1.0f, hexColor(0xFFB040, 0.0f)}});
  return burstOnly(s);
}

// Paper squares in festival colours, fluttering down.
ParticleSettings paper(int count, float speed) {
  ParticleSettings s;
  s.maxParticles = count;
  s.lifetimeMin = 1.2f, s.lifetimeMax = 1.9f;
  // A speed of 3.2 gives 1.92 to 3.2, so the squares spread out instead of flying as one shell.
  s.speedMin = speed * 0.6f, s.speedMax = speed;
  s.spreadDegrees = 40.0f;
  s.drag = 2.2f;
  s.acceleration = Vec3(0, -3.5f, 0);
  s.sizeStart = s.sizeEnd = 0.045f;
  s.sizeJitterMin = 0.7f;
  s.spin = 540.0f;
  s.blend = ParticleBlend::Alpha;
  s.shape = ParticleShape::Square;
  // White for the first 80 percent of life, then only the alpha falls, which leaves the colour to
  // the tints below.
  s.ramp({{0.0f, Color(1.0f)}, {0.8f, Color(1.0f)}, {1.0f, Color(1, 1, 1, 0)}});
  s.tinted({hexColor(0xFF4D6D), hexColor(0xFFD23F), hexColor(0x3FC1FF), hexColor(0x7CFF6B)});
  return burstOnly(s);
}

// A gold fountain at a corner of the counter (streams while played).
ParticleSettings fountain() {
  ParticleSettings s;
  // Room for a whole celebration: 110 a second over the 1.4 seconds of kCheerSeconds is 154.
  // Raising the rate or the duration means raising this too.
  s.maxParticles = 160;
  s.rate = 110.0f;
  s.playOnEnable = false;
  s.lifetimeMin = 0.7f, s.lifetimeMax = 1.1f;
  s.speedMin = 3.0f, s.speedMax = 4.5f;
  s.spreadDegrees = 14.0f;
  s.acceleration = Vec3(0, -7.0f, 0);
  s.drag = 0.6f;
  s.sizeStart = 0.07f, s.sizeEnd = 0.02f;
  s.flicker = 0.4f;
  s.ramp({{0.0f, hexColor(0xFFFBE0)}, {0.3f, hexColor(0xFFD25A)}, {1.0f, hexColor(0xFF8A2A, 0.0f)}});
  return s;
}

}  // namespace

void buildEffects(Scene& scene, BoothParts& parts) {
  // BoothEffects::find looks the object up by this exact name, so renaming it would silence the
  // corks' puffs and dust.
  GameObject& root = scene.createObject("BoothEffects");
  auto& fx = root.addComponent<BoothEffects>();
  // Each puff object carries three emitters that fire together, so they share one position and
  // direction. Four objects let four strikes overlap before the first is moved.
  for (int i = 0; i < 4; ++i) {
    GameObject& p = scene.createObject(fmt::format("impactPuff{}", i), &root);
    p.addComponent<ParticleEmitter>(dust());
    p.addComponent<ParticleEmitter>(sparks());
    p.addComponent<ParticleEmitter>(flash());
    fx.puffs.push_back(&p);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject& d = scene.createObject(fmt::format("knockDust{}", i), &root);
    d.addComponent<ParticleEmitter>(knockDust());
    fx.dusts.push_back(&d);
  }
  for (int i = 0; i < 3; ++i) {
    GameObject& c = scene.createObject(fmt::format("winConfetti{}", i), &root);
    // confettiAt emits half the maximum, so each landing throws 60 of these 120.
    c.addComponent<ParticleEmitter>(paper(120, 3.2f));
    fx.confetti.push_back(&c);
  }
  // A first win: fountains at both ends of the counter, paper falling under the awning.
  for (float x : {-kStallHalfWidth + 0.15f, kStallHalfWidth - 0.15f}) {
    GameObject& f = scene.createObject("cheerFountain", &root);
    // The fountains stand at x = -1.7 and 1.7, 5 cm above the counter top; the opposite Z angles
    // below make them mirror each other.
    f.transform().setPosition(Vec3(x, kCounterTopY + 0.05f, kCounterFrontZ + 0.3f));
    f.transform().setEulerAngles(Vec3(-8, 0, x < 0 ? -12.0f : 12.0f));
    fx.cheer.push_back(&f.addComponent<ParticleEmitter>(fountain()));
  }
  GameObject& shower = scene.createObject("cheerShower", &root);
  shower.transform().setPosition(Vec3(0, kRoofY - 0.45f, kFrontZ - 0.4f));
  // Starts from the confetti's look and turns it into a stream: 150 a second for 1.4 seconds is
  // 210 papers, just under the 220 allowed. The slower start, weaker pull and longer life keep it
  // floating down instead of bursting.
  ParticleSettings fall = paper(220, 0.8f);
  fall.playOnEnable = false;
  fall.rate = 150.0f;
  fall.spreadDegrees = 180.0f;
  fall.startRadius = 1.3f;
  fall.sizeStart = fall.sizeEnd = 0.07f;
  fall.acceleration = Vec3(0, -2.5f, 0);
  fall.lifetimeMin = 1.6f, fall.lifetimeMax = 2.2f;
  fx.cheer.push_back(&shower.addComponent<ParticleEmitter>(fall));
  // The pointer is copied now, so a panel created after this call would never be watched.
  fx.newPrizePanel = parts.gameManager->getItemPanel;
  // The floor comes from buildShelves; without it wins still celebrate through the panel, but no
  // confetti marks the landings.
  if (parts.floor) parts.floor->addComponent<WinConfetti>().effects = &fx;
}

}  // namespace shelf::booth
