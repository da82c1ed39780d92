#pragma once
// The one background-music holder: applies the stored music volume when it is created. The
// music source plays and loops by its own settings; other code stops and restarts it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/StaticState.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class AudioSource;

class BGMManager : public Component {
 public:
  /// The registered manager; null until the first one is created.
  static inline BGMManager* instance = nullptr;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  /// The music source (on this object).
  AudioSource* audioSourceBGM = nullptr;
  /// Music-volume key in the preference store.
  std::string BGM_VOLUME_KEY{PlayerRecord::kBGMVolume};

  void onCreate() override;
  void onDestroy() override;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
};

}  // namespace shelf
