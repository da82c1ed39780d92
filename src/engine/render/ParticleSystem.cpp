/*
 * Walks a list of borrowed emitter pointers once per late update. Depending on the mode and the GL
 * context, a pass either steps the emitters or calls dropPending on them; the particle state stays
 * inside the emitters.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ParticleEmitter.h"

namespace shelf {
namespace {
uint64_t mix(uint64_t a, uint64_t b) {
  uint64_t z = a * 0x9E3779B97F4A7C15ull + b;
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
  return z ^ (z >> 33);
}
}  // namespace

bool ParticleSystem::simulating() const {
  switch (m_mode) {
    case Mode::Always: return true;
    case Mode::Never: return false;
    case Mode::WithPicture: break;
  }
  return gpu::contextAlive();
}

void ParticleSystem::add(ParticleEmitter& e) {
  if (std::find(m_emitters.begin(), m_emitters.end(), &e) == m_emitters.end()) m_emitters.push_back(&e);
}

void ParticleSystem::remove(ParticleEmitter& e) {
  m_emitters.erase(std::remove(m_emitters.begin(), m_emitters.end(), &e), m_emitters.end());
}

size_t ParticleSystem::liveParticles() const {
  size_t n = 0;
  for (const ParticleEmitter* e : m_emitters) n += e->particleCount();
  return n;
}

void ParticleSystem::lateUpdate(Scene& scene, float dt) {
  if (!simulating()) {
    for (ParticleEmitter* e : m_emitters) e->dropPending();
    return;
  }
  // An emitter that already has a simulation gets 0 and leaves m_arrivals alone. The count goes up
  // before mixing, so the first arrival mixes in 1.
  for (ParticleEmitter* e : m_emitters) {
    // The seed is taken once, when the emitter first runs; arrivals count in frame order.
    const uint64_t seed = e->simulation() ? 0 : mix(scene.random().seedValue(), ++m_arrivals);
    e->simulate(dt, seed);
  }
}

// Must run while the component is still whole: from a base destructor the cast would give null and
// leave a dangling pointer listed.
void ParticleSystem::componentDestroyed(Component& c) {
  if (auto* e = dynamic_cast<ParticleEmitter*>(&c)) remove(*e);
}

}  // namespace shelf
