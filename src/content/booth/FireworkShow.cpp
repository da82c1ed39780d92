#include "content/booth/FireworkShow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Accessibility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"

namespace shelf::booth {
namespace {
// A flash fades to a third in this many seconds.
constexpr float kGlowSeconds = 0.45f;
constexpr float kMostGlow = 0.6f;
}  // namespace

void SkyGlow::onCreate() {
  if (!night) return;
  m_baseColor = night->color();
  m_baseIntensity = night->intensity();
}

void SkyGlow::flash(float strength, const Color& tint) {
  // Only where there is a picture to light, and not for a player who asked for calm.
  if (!night || !scene().system<ParticleSystem>().simulating() || Accessibility::reducedMotion()) return;
  m_tint = m_flash > 0.0f ? glm::mix(m_tint, tint, strength / (m_flash + strength)) : tint;
  m_flash = std::min(kMostGlow, m_flash + strength);
}

void SkyGlow::update(float dt) {
  if (!night || m_flash <= 0.0f) return;
  m_flash *= std::exp(-dt / kGlowSeconds);
  // Snapping to zero before the writes below restores the exact base light; later updates then
  // return early.
  if (m_flash < 0.005f) m_flash = 0.0f;
  night->setIntensity(m_baseIntensity * (1.0f + m_flash));
  night->setColor(glm::mix(m_baseColor, m_tint, std::min(1.0f, m_flash)));
}

void FireworkShow::update(float) {
  if (m_burst || !shell || shell->activeSelf()) return;
  m_burst = true;
  if (trail) trail->stop();
  for (auto& [emitter, count] : bursts)
    if (emitter) emitter->emit(count);
  if (glow) glow->flash(0.35f, glowTint);
}

}  // namespace shelf::booth
