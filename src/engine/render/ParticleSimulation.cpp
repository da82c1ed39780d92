/*
 * Holds the live particles of one emitter and advances them on the CPU, with no GL calls. emit()
 * draws each particle's random traits once at birth, step() ages, removes and moves them, and
 * colorOf() and sizeOf() work out the look from age when asked. All randomness comes from one
 * generator state, so the same seed with the same sequence of calls gives the same particles.
 * Changing the order or number of draws changes everything that follows.
 */
#include "engine/render/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace shelf {
namespace {
constexpr float kPi = 3.14159265358979f;

// SplitMix64: tiny, fast, and the same numbers on every platform and standard library.
uint64_t splitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleSettings& settings, uint64_t seed) : m_state(seed) {
  setSettings(settings);
}

void ParticleSimulation::setSettings(const ParticleSettings& settings) {
  m_settings = settings;
  m_settings.maxParticles = std::max(0, m_settings.maxParticles);
  // Reserving the full cap up front keeps emit() from reallocating in the middle of a burst.
  m_particles.reserve(size_t(m_settings.maxParticles));
}

void ParticleSimulation::reseed(uint64_t seed) { m_state = seed; }

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float ParticleSimulation::uniform() { return float(splitMix(m_state) >> 40) * (1.0f / float(1u << 24)); }

int ParticleSimulation::emit(int count, const Vec3& from, const Vec3& to, const Quat& orientation,
                             const Vec3& emitterVelocity) {
  const ParticleSettings& s = m_settings;
  const int room = s.maxParticles - int(m_particles.size());
  const int n = std::clamp(count, 0, room);
  // Equal steps in the cosine cover equal areas of a sphere, so drawing it evenly does not crowd
  // particles at the axis. 0° gives 1 (straight along +Y), 90° gives 0 (a half sphere), 180° gives
  // -1 (every direction).
  const float cosSpread = std::cos(glm::radians(std::clamp(s.spreadDegrees, 0.0f, 180.0f)));
  for (int i = 0; i < n; ++i) {
    Particle p;
    // Evenly along this step's path, so a fast trail is a line and not a row of clumps.
    const float along = count > 1 ? (float(i) + uniform()) / float(n) : 1.0f;
    // With four particles, number 1 falls between 0.25 and 0.5 of the way; a single one starts at
    // `to`.
    p.position = from + (to - from) * along;
    if (s.startRadius > 0.0f) {
      const Vec3 r(between(-1, 1), between(-1, 1), between(-1, 1));
      p.position += r * s.startRadius;
    }
    // A direction uniform over the spherical cap around +Y.
    const float cosT = between(cosSpread, 1.0f);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = between(0.0f, 2.0f * kPi);
    const Vec3 dir = orientation * Vec3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
    p.velocity = dir * between(s.speedMin, s.speedMax) + emitterVelocity * s.inheritVelocity;
    // The lower bound keeps age / life in colorOf() and sizeOf() from dividing by zero.
    p.life = std::max(1e-3f, between(s.lifetimeMin, s.lifetimeMax));
    p.sizeFactor = between(std::min(s.sizeJitterMin, 1.0f), 1.0f);
    p.angle = between(0.0f, 2.0f * kPi);
    p.spin = glm::radians(between(-s.spin, s.spin));
    if (s.tintCount > 1) {
      // With three tints a draw of 0.7 gives 2.1, hence index 2; the min holds the index inside
      // the tints in use.
      const int k = std::min(int(uniform() * float(s.tintCount)), s.tintCount - 1);
      p.tint = s.tints[size_t(k)];
    } else {
      p.tint = s.tints[0];
    }
    m_particles.push_back(p);
  }
  return n;
}

void ParticleSimulation::step(float dt) {
  if (dt <= 0.0f) return;
  const ParticleSettings& s = m_settings;
  // Dividing rather than subtracting keeps the factor above zero however long the step, so drag
  // slows a particle but cannot reverse it: drag 2 over 0.5 s halves the velocity.
  const float damping = 1.0f / (1.0f + s.drag * dt);
  const Vec3 dv = s.acceleration * dt;
  // The index stays put after a removal, because the particle moved into the hole has not been
  // stepped yet.
  for (size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.life) {
      // Order does not matter to the picture: fill the hole with the last one.
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    p.velocity = (p.velocity + dv) * damping;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    p.light = s.flicker > 0.0f ? 1.0f - s.flicker * uniform() : 1.0f;
    ++i;
  }
}

// Finds the first key later than t and blends from the key before it: between keys at 0.2 and 0.8,
// t = 0.5 mixes them half and half. This relies on keys sorted by t. The flicker in p.light scales
// only the colour, leaving alpha alone.
Color ParticleSimulation::colorOf(const Particle& p) const {
  const ParticleSettings& s = m_settings;
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  Color c = s.colorKeys[0].color;
  const int n = std::clamp(s.colorKeyCount, 1, int(s.colorKeys.size()));
  if (t >= s.colorKeys[size_t(n - 1)].t) {
    c = s.colorKeys[size_t(n - 1)].color;
  } else {
    for (int k = 1; k < n; ++k) {
      const ParticleColorKey& a = s.colorKeys[size_t(k - 1)];
      const ParticleColorKey& b = s.colorKeys[size_t(k)];
      if (t < b.t) {
        const float span = b.t - a.t;
        c = t <= a.t ? a.color : glm::mix(a.color, b.color, span > 0.0f ? (t - a.t) / span : 1.0f);
        break;
      }
    }
  }
  c *= p.tint;
  return Color(Vec3(c) * p.light, c.a);
}

// Growing from 0.1 to 0.3 with a factor of 0.5, a particle halfway through its life measures 0.2 ×
// 0.5 = 0.1 m.
float ParticleSimulation::sizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return glm::mix(m_settings.sizeStart, m_settings.sizeEnd, t) * p.sizeFactor;
}

}  // namespace shelf
