/*
 * Plays effects by two routes: free one-shots on a shared source, and a pool whose sources move
 * from the free queue to the playing list and back. onCreate must register the manager and fill
 * the pool first; each capped play then starts a routine that returns its source.
 */
#include "game/audio/SEManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/routine/Routine.h"

namespace shelf {

void SEManager::resetClassState() { instance = nullptr; }

void SEManager::onCreate() {
  if (instance) {
    // The duplicate goes with its whole object before it owns any pool sources; its onDestroy
    // leaves the registered manager in place.
    scene().destroy(gameObject());
    return;
  }
  instance = this;
  // There is only ever one scene, so nothing has to be kept across a scene change.
  audioSourceSE = gameObject().getComponent<AudioSource>();
  if (!audioSourceSE) {
    logWarn("SEManager on \"{}\" has no audio source; adding one", gameObject().name());
    audioSourceSE = &gameObject().addComponent<AudioSource>();
  }
  for (int32_t i = 0; i < maxSimultaneousSE; ++i) {
    GameObject& child = scene().createObject("SESource", &gameObject());
    availableSESources.push_back(&child.addComponent<AudioSource>());
  }
}

void SEManager::onDestroy() {
  // A later lookup must not reach a freed manager.
  if (instance == this) instance = nullptr;
}

void SEManager::PlaySE(const AudioClipPtr& clip, float volume) {
  if (audioSourceSE) audioSourceSE->playOneShot(clip, volume);
}

void SEManager::PlaySEWithDuplicationLimit(const AudioClipPtr& clip, float volume) {
  if (!clip || availableSESources.empty()) return;
  debugLog("Play Limit SE");
  AudioSource* source = availableSESources.front();
  availableSESources.pop_front();
  source->setClip(clip);
  source->setVolume(volume);
  source->play();
  playingSESources.push_back(source);
  startRoutine(CheckSEFinished(source));
}

Routine SEManager::CheckSEFinished(AudioSource* source) {
  co_await seconds(source->clip() ? source->clip()->length() : 0.0f);
  // The pause keeps the source out of the pool a little longer: a 1 s clip occupies it for 1 to
  // 1.3 s.
  co_await seconds(scene().random().range(0.0f, 0.3f));
  playingSESources.remove(source);
  availableSESources.push_back(source);
}

}  // namespace shelf
