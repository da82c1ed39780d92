#pragma once
// The one sound-effect manager: a shared effect source for one-shots that overlap freely,
// and a pool of three sources for frequent effects (prize hits), so however many projectiles
// strike at once, no more than three of those sound together.
#include <cstdint>
#include <deque>
#include <list>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/StaticState.h"

namespace shelf {

class AudioSource;
class Routine;

class SEManager : public Component {
 public:
  /// The registered manager; null until the first one is created.
  static inline SEManager* instance = nullptr;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  /// The shared effect source (on this object). Others play one-shots on it and mute it.
  AudioSource* audioSourceSE = nullptr;
  /// Size of the pool.
  const int32_t maxSimultaneousSE = 3;
  /// Pool sources free to play, the longest free first.
  std::deque<AudioSource*> availableSESources;
  /// Pool sources playing (or in their pause after the clip).
  std::list<AudioSource*> playingSESources;

  /// Plays `clip` once on the shared source at volume factor `volume`; no cap.
  void PlaySE(const AudioClipPtr& clip, float volume);
  /// Plays `clip` on a free pool source at `volume`; dropped (never played later) when all
  /// three are busy or there is no clip.
  void PlaySEWithDuplicationLimit(const AudioClipPtr& clip, float volume);

  void onCreate() override;
  void onDestroy() override;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
  // Gives `source` back to the pool after its clip's length and a short random pause.
  Routine CheckSEFinished(AudioSource* source);
};

}  // namespace shelf
