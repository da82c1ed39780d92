#pragma once
// The look of one firework, on its template: while its shell part is up, the trail streams;
// the moment the shell is hidden (the firework's behaviour reaches its step) the trail stops
// and the shell's stars burst out.
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace shelf {
class ParticleEmitter;
}

namespace shelf::booth {

class FireworkShow : public Component {
 public:
  /// The part whose hiding sets the burst off.
  GameObject* shell = nullptr;
  /// The stream while the shell is up (may be null).
  ParticleEmitter* trail = nullptr;
  /// Emitters and how many particles each throws out at the burst.
  std::vector<std::pair<ParticleEmitter*, int>> bursts;

  bool burst() const { return m_burst; }
  void update(float dt) override;

 private:
  bool m_burst = false;
};

}  // namespace shelf::booth
