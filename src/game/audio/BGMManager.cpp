#include "game/audio/BGMManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
namespace {
// The music sits well under the effects; the settings slider applies the same factor.
constexpr float kMusicScale = 0.3f;
}  // namespace

void BGMManager::resetClassState() { instance = nullptr; }

void BGMManager::onCreate() {
  if (instance) return;  // a second holder is left alone: neither registered nor destroyed
  instance = this;
  audioSourceBGM = gameObject().getComponent<AudioSource>();
  if (!audioSourceBGM) {
    logWarn("BGMManager on \"{}\" has no audio source; adding one", gameObject().name());
    audioSourceBGM = &gameObject().addComponent<AudioSource>();
  }
  audioSourceBGM->setVolume(PlayerRecord::storedVolume(BGM_VOLUME_KEY) * kMusicScale);
}

void BGMManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace shelf
