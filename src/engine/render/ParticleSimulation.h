#pragma once
// The particles of one emitter, simulated on the CPU: a fixed pool sized once from the
// settings (no allocation while it runs), its own seeded random source (the same seed and the
// same steps give the same particles), motion under acceleration and drag, death at the end
// of each particle's life.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleSettings.h"

namespace shelf {

struct Particle {
  Vec3 position{0.0f};  ///< world space, metres
  Vec3 velocity{0.0f};  ///< m/s
  float age = 0.0f;     ///< seconds since birth
  float life = 1.0f;    ///< seconds it lives
  float sizeFactor = 1.0f;
  float angle = 0.0f;  ///< radians, about the view axis
  float spin = 0.0f;   ///< radians per second
  float light = 1.0f;  ///< flicker factor this step
  Color tint{1.0f};
};

class ParticleSimulation {
 public:
  ParticleSimulation(const ParticleSettings& settings, uint64_t seed);

  const ParticleSettings& settings() const { return m_settings; }
  /// New settings; the pool grows (once) if they allow more particles.
  void setSettings(const ParticleSettings& settings);
  /// Restarts the random source.
  void reseed(uint64_t seed);

  /// Emits up to `count` particles spread evenly along the segment from `from` to `to` (the
  /// way the emitter went this step), leaving around `orientation`'s +Y, carrying
  /// `inheritVelocity` of `emitterVelocity`. Returns how many fitted in the pool.
  int emit(int count, const Vec3& from, const Vec3& to, const Quat& orientation,
           const Vec3& emitterVelocity = Vec3(0.0f));
  /// All at one point.
  int emit(int count, const Vec3& at, const Quat& orientation = quatIdentity()) {
    return emit(count, at, at, orientation);
  }
  /// Advances every particle by `dt` seconds; those past their life are gone.
  void step(float dt);
  /// Kills every particle.
  void clear() { m_particles.clear(); }

  size_t count() const { return m_particles.size(); }
  const std::vector<Particle>& particles() const { return m_particles; }
  /// A particle's colour now (ramp × tint, alpha included, light applied to rgb).
  Color colorOf(const Particle& p) const;
  /// A particle's quad edge now, metres.
  float sizeOf(const Particle& p) const;

 private:
  float uniform();  // [0, 1)
  float between(float lo, float hi) { return lo + (hi - lo) * uniform(); }

  ParticleSettings m_settings;
  std::vector<Particle> m_particles;  // capacity: maxParticles, reserved up front
  uint64_t m_state = 0;
};

}  // namespace shelf
