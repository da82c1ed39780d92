#pragma once
// The one background-music holder: applies the stored music volume when it is created. The
// music source plays and loops by its own settings; other code stops and restarts it.
#include <string>

#include "engine/core/Component.h"

namespace shelf {

class AudioSource;

class BGMManager : public Component {
 public:
  /// The registered manager; null until the first one is created.
  static inline BGMManager* instance = nullptr;

  /// The music source (on this object).
  AudioSource* audioSourceBGM = nullptr;
  /// Music-volume key in the preference store.
  std::string BGM_VOLUME_KEY = "BGMVolume";

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace shelf
