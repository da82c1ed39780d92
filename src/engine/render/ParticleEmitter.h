#pragma once
// Particles from a scene object: a continuous stream while playing (a rocket's sparks) and
// bursts on demand or on enable (a shell opening, a puff of dust). Particles live in world
// space, so a trail stays where it was left. They are simulated and drawn only where there is
// a picture to draw: a run without a GL context (headless) spends nothing on them.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ParticleSettings.h"
#include "engine/render/ParticleSimulation.h"

namespace shelf {

class ParticleSystem;

class ParticleEmitter : public Component {
 public:
  explicit ParticleEmitter(const ParticleSettings& settings = ParticleSettings());

  const ParticleSettings& settings() const { return m_settings; }
  /// New settings; live particles keep going under them.
  void setSettings(const ParticleSettings& settings);

  /// Starts the continuous stream.
  void play() { m_playing = true; }
  /// Stops the stream; particles already out live on.
  void stop() { m_playing = false; }
  bool isPlaying() const { return m_playing; }
  /// Emits `count` particles at once at the next simulation step.
  void emit(int count) { m_pendingBurst += count > 0 ? count : 0; }
  /// Kills every live particle.
  void clear();
  /// Particles alive now (0 where nothing is simulated).
  size_t particleCount() const { return m_sim ? m_sim->count() : 0; }
  /// The simulation, once it has run (null before, and always in headless runs).
  const ParticleSimulation* simulation() const { return m_sim.get(); }

  /// Layer 0..31, matched against each camera's culling mask.
  int layer() const { return m_layer; }
  void setLayer(int layer) { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  /// One step of `dt` seconds: emission from where the object went, then motion. Called by
  /// ParticleSystem, which passes the seed for the first step.
  void simulate(float dt, uint64_t seed);
  /// Forgets pending emission without simulating (no picture this frame).
  void dropPending() {
    m_pendingBurst = 0;
    m_rateCarry = 0.0f;
  }

  void onEnable() override;
  void onDisable() override;

 private:
  ParticleSettings m_settings;
  std::unique_ptr<ParticleSimulation> m_sim;
  ParticleSystem* m_system = nullptr;
  bool m_playing = false;
  bool m_placed = false;  // m_lastPosition is valid
  int m_pendingBurst = 0;
  float m_rateCarry = 0.0f;
  int m_layer = 0;
  Vec3 m_lastPosition{0.0f};
};

}  // namespace shelf
