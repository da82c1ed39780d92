#include "content/booth/FireworkShow.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleEmitter.h"

namespace shelf::booth {

void FireworkShow::update(float) {
  if (m_burst || !shell || shell->activeSelf()) return;
  m_burst = true;
  if (trail) trail->stop();
  for (auto& [emitter, count] : bursts)
    if (emitter) emitter->emit(count);
}

}  // namespace shelf::booth
