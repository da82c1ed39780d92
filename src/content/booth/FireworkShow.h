#pragma once
// The look of one firework, on its template: while its shell part is up, the trail streams;
// the moment the shell is hidden (the firework's behaviour reaches its step) the trail stops
// and the shell's stars burst out.
#include <utility>
#include <vector>

#include "engine/core/Component.h"

#include "engine/render/Color.h"

namespace shelf {
class Light;
class ParticleEmitter;
}  // namespace shelf

namespace shelf::booth {

/// The night's own light, brightened a little by each shell that bursts: from the aiming
/// view, where the sky is out of sight, the fireworks are still seen on the booth.
class SkyGlow : public Component {
 public:
  /// The ambient light of the night.
  Light* night = nullptr;
  /// Adds a flash of `strength` (share of the night's intensity) in colour `tint`.
  void flash(float strength, const Color& tint);
  void onCreate() override;
  void update(float dt) override;

 private:
  Color m_baseColor{1.0f};
  float m_baseIntensity = 0.0f;
  float m_flash = 0.0f;
  Color m_tint{1.0f};
};

class FireworkShow : public Component {
 public:
  /// The part whose hiding sets the burst off.
  GameObject* shell = nullptr;
  /// The stream while the shell is up (may be null).
  ParticleEmitter* trail = nullptr;
  /// Emitters and how many particles each throws out at the burst.
  std::vector<std::pair<ParticleEmitter*, int>> bursts;
  /// Where the burst's light goes (may be null), and its colour.
  SkyGlow* glow = nullptr;
  Color glowTint{1.0f};

  bool burst() const { return m_burst; }
  void update(float dt) override;

 private:
  bool m_burst = false;
};

}  // namespace shelf::booth
