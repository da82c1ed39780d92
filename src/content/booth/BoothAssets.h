#pragma once
// What the booth loads from the assets and keeps for the whole run: the balance tables, the
// shared configuration (MasterData) and the sound clips its components play. It lives on an
// object of the scene, so it goes when the scene goes.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/core/BalanceTables.h"
#include "game/core/MasterData.h"

namespace shelf::booth {

class BoothAssets : public Component {
 public:
  BalanceTables tables;
  MasterData masterData;

  /// Loads the tables (checked against `prizeKinds`) and the shared clips. Throws DataError
  /// on bad tables and AudioLoadError on a missing sound, naming the file.
  void load(int prizeKinds);
  /// assets/audio/<name>.ogg, decoded once per run.
  static AudioClipPtr clip(const std::string& name);
};

}  // namespace shelf::booth
