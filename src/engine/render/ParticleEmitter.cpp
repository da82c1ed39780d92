/*
 * Feeds an emitter's bursts and continuous stream into its ParticleSimulation, which is created by
 * the first simulate(). emit() only adds to a pending count, so onEnable can queue a burst before
 * a simulation exists. Disabling leaves the ParticleSystem, forgets the queued burst and kills the
 * live particles.
 */
#include "engine/render/ParticleEmitter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace shelf {

ParticleEmitter::ParticleEmitter(const ParticleSettings& settings) : m_settings(settings) {}

void ParticleEmitter::setSettings(const ParticleSettings& settings) {
  m_settings = settings;
  if (m_sim) m_sim->setSettings(settings);
}

void ParticleEmitter::clear() {
  if (m_sim) m_sim->clear();
}

void ParticleEmitter::onEnable() {
  m_system = &scene().system<ParticleSystem>();
  m_system->add(*this);
  m_playing = m_settings.playOnEnable;
  // Without this the first step would stretch a trail, and a velocity, from where the object was
  // last simulated.
  m_placed = false;
  m_rateCarry = 0.0f;
  emit(m_settings.burstOnEnable);
}

void ParticleEmitter::onDisable() {
  if (m_system) m_system->remove(*this);
  m_system = nullptr;
  m_pendingBurst = 0;
  clear();
}

void ParticleEmitter::simulate(float dt, uint64_t seed) {
  if (!m_sim) m_sim = std::make_unique<ParticleSimulation>(m_settings, seed);
  const Transform& t = transform();
  const Vec3 here = t.position();
  const Vec3 from = m_placed ? m_lastPosition : here;
  const Vec3 velocity = m_placed && dt > 0.0f ? (here - from) / dt : Vec3(0.0f);
  const Quat rotation = t.rotation();
  if (m_pendingBurst > 0) m_sim->emit(m_pendingBurst, here, here, rotation, velocity);
  m_pendingBurst = 0;
  // Old particles move first: the new ones start this frame where they are born.
  m_sim->step(dt);
  if (m_playing && m_settings.rate > 0.0f) {
    // The fraction carries over: at 40 per second and 1/60 s steps, 0.67 emits none, then 1.33
    // emits one and keeps 0.33.
    m_rateCarry += m_settings.rate * dt;
    const int n = int(std::floor(m_rateCarry));
    m_rateCarry -= float(n);
    if (n > 0) m_sim->emit(n, from, here, rotation, velocity);
  }
  m_lastPosition = here;
  m_placed = true;
}

}  // namespace shelf
