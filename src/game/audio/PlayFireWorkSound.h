#pragma once
// Gives a firework its sound: when the object is created, one of the candidate clips, drawn
// at random, plays once on the shared effect source.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class AudioSource;

class PlayFireWorkSound : public Component {
 public:
  /// The shared effect source, taken from SEManager::instance at creation.
  AudioSource* audioSource = nullptr;
  /// Candidate burst sounds.
  std::vector<AudioClipPtr> fireWorkSounds;
  /// Effect-volume key in the preference store.
  std::string SE_VOLUME_KEY{PlayerRecord::kSEVolume};

  void onCreate() override;
};

}  // namespace shelf
