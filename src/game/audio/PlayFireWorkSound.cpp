/*
 * Plays one randomly drawn clip on the shared effect source when the component is created, or
 * stays silent if the source or the clips are absent.
 */
#include "game/audio/PlayFireWorkSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/SEManager.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
namespace {
constexpr float kFireWorkVolume = 0.6f;
}

void PlayFireWorkSound::onCreate() {
  audioSource = SEManager::instance ? SEManager::instance->audioSourceSE : nullptr;
  // A booth without an effect manager or without clips stays quiet rather than failing.
  if (!audioSource) {
    logWarn("PlayFireWorkSound on \"{}\": no SEManager, firework not heard", gameObject().name());
    return;
  }
  if (fireWorkSounds.empty()) return;
  // The upper bound is exclusive, so three clips give index 0, 1 or 2.
  const int index = scene().random().range(0, static_cast<int>(fireWorkSounds.size()));
  // A stored volume of 0.5 plays at 0.3.
  audioSource->playOneShot(fireWorkSounds[static_cast<size_t>(index)],
                           PlayerRecord::storedVolume(SE_VOLUME_KEY) * kFireWorkVolume);
}

}  // namespace shelf
