#pragma once
// What the booth loads from the assets and keeps for the whole run: the balance tables, the
// shared configuration (MasterData) and the sound clips its components play. It lives on an
// object of the scene, so it goes when the scene goes.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/data/BalanceTables.h"
#include "game/data/MasterData.h"

namespace shelf::booth {

class BoothAssets : public Component {
 public:
  BalanceTables tables;
  MasterData masterData;

  /// Loads the tables (checked against `prizeKinds`) and the shared clips. Throws DataError
  /// on bad tables and AudioLoadError on a missing sound, naming the file.
  void load(int prizeKinds);
  /// Points `component`'s masterData and entity_... fields, those it declares, at the loaded ones.
  template <typename C>
  void useIn(C& component) const {
    if constexpr (requires { component.masterData; }) component.masterData = &masterData;
    tables.useIn(component);
  }
  /// assets/audio/<name>.ogg, decoded once per run.
  static AudioClipPtr clip(const std::string& name);
};

}  // namespace shelf::booth
