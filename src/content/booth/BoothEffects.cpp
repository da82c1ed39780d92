/*
 * Plays short particle bursts where corks strike and prizes land, and a timed celebration when the
 * new-prize panel opens. Callers pass a world point and, for dust, a normal; each burst takes the
 * next object of its pool, moves it there and emits from the emitters on it. BoothEffects::update
 * polls the panel and ends the celebration, while WinConfetti turns floor contacts into one burst
 * per prize.
 */
#include "content/booth/BoothEffects.h"

#include <algorithm>

#include "engine/core/Accessibility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"

namespace shelf::booth {
namespace {
// Seconds the fountains of a first win keep streaming.
constexpr float kCheerSeconds = 1.4f;

// Turns an emitter's +Y (the way its particles leave) onto `dir`.
Quat facing(const Vec3& dir) {
  const Vec3 up(0, 1, 0);
  const Vec3 d = glm::length(dir) > 1e-4f ? glm::normalize(dir) : up;
  const float c = glm::dot(up, d);
  // Straight down, the cross product with up vanishes and gives no axis, so a fixed half turn
  // about X stands in.
  if (c < -0.9999f) return angleAxis(180.0f, Vec3(1, 0, 0));
  const Vec3 axis = glm::cross(up, d);
  if (glm::length(axis) < 1e-5f) return quatIdentity();
  // For dir (0, 0, -1), c is 0 and the axis (-1, 0, 0), a 90 degree turn. The clamp keeps rounding
  // from pushing c past 1, where acos gives NaN.
  return angleAxis(glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f))), glm::normalize(axis));
}
}  // namespace

// Reduced motion leaves out the bursts and the flash; the award's panel and messages stay.
bool BoothEffects::shown() const {
  return scene().system<ParticleSystem>().simulating() && !Accessibility::reducedMotion();
}

BoothEffects* BoothEffects::find(Scene& scene) {
  // No picture (headless): no search either.
  if (!scene.system<ParticleSystem>().simulating()) return nullptr;
  GameObject* o = scene.find("BoothEffects");
  return o ? o->getComponent<BoothEffects>() : nullptr;
}

void BoothEffects::puffAt(const Vec3& point, const Vec3& normal) {
  if (puffs.empty() || !shown()) return;
  // The counter only grows and the remainder picks the object: with four puffs the fifth strike
  // reuses the first. The empty check above also keeps this from dividing by zero.
  GameObject& p = *puffs[m_nextPuff++ % puffs.size()];
  p.transform().setPositionAndRotation(point, facing(normal));
  for (ParticleEmitter* e : p.getComponents<ParticleEmitter>()) e->emit(e->settings().maxParticles);
}

void BoothEffects::dustAt(const Vec3& point, const Vec3& normal) {
  if (dusts.empty() || !shown()) return;
  GameObject& p = *dusts[m_nextDust++ % dusts.size()];
  p.transform().setPositionAndRotation(point, facing(normal));
  for (ParticleEmitter* e : p.getComponents<ParticleEmitter>()) e->emit(e->settings().maxParticles);
}

void BoothEffects::confettiAt(const Vec3& point) {
  if (confetti.empty() || !shown()) return;
  GameObject& c = *confetti[m_nextConfetti++ % confetti.size()];
  c.transform().setPosition(point + Vec3(0, 0.05f, 0));
  // Half the capacity, so a second landing can burst while the first one's paper is still in the
  // air.
  for (ParticleEmitter* e : c.getComponents<ParticleEmitter>()) e->emit(e->settings().maxParticles / 2);
}

void BoothEffects::celebrate() {
  if (!shown()) return;
  for (ParticleEmitter* e : cheer) e->play();
  m_cheerLeft = kCheerSeconds;
}

void BoothEffects::update(float dt) {
  const bool up = newPrizePanel && newPrizePanel->activeInHierarchy();
  if (up && !m_panelWasUp) celebrate();
  // Stored even when celebrate declined, so an opening that went by with effects off is not
  // celebrated later while the panel is still up.
  m_panelWasUp = up;
  // The countdown sits inside the condition, so stop is called once, on the frame that crosses
  // zero.
  if (m_cheerLeft > 0.0f && (m_cheerLeft -= dt) <= 0.0f)
    for (ParticleEmitter* e : cheer) e->stop();
}

void WinConfetti::onCollisionEnter(const Collision& collision) {
  GameObject& prize = collision.root();
  if (!prize.compareTag("Goods")) return;
  if (!effects || !effects->shown()) return;
  // Handles of destroyed prizes are dropped first, which keeps the list from growing over a long
  // run.
  m_seen.erase(std::remove_if(m_seen.begin(), m_seen.end(), [](const Handle<GameObject>& h) { return !h; }),
               m_seen.end());
  const Handle<GameObject> h = handleOf(prize);
  if (std::find(m_seen.begin(), m_seen.end(), h) != m_seen.end()) return;
  m_seen.push_back(h);
  effects->confettiAt(collision.point);
}

}  // namespace shelf::booth
