#pragma once
// Reading balance rows for stored values. A stored value outside the record's limits (a weapon
// index outside 0..3, a level without its row) is logged with its key and replaced by the
// nearest valid one, so no reader ever indexes outside a table.
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "game/data/EntityTable.h"
#include "game/data/Entity_PlayerStatus.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

/// The shared configuration with the game's own texts, for components the scene left without one.
inline const MasterData& defaultMasterData() {
  static const MasterData md;
  return md;
}

/// Row `index` of `table`; a missing table reads as one empty row (logged).
template <class T>
const typename T::Param& tableRow(const T* table, int index) {
  if (!table) {
    static const typename T::Param empty{};
    logError("{}: the scene set no table; reading zeros", T::kName);
    return empty;
  }
  return row(*table, index);
}

/// The row of the stored level `level` (read under `key`) of `table`, clamped into its rows.
template <class T>
const typename T::Param& levelRow(const T* table, const std::string& key, int level) {
  if (!table) return tableRow(table, level);
  return row(*table, PlayerRecord::checkedLevel(key, level, 0, rowCount(*table) - 1, T::kName));
}

/// The stored weapon index (ShotMode, default 0), kept within 0..3.
inline int storedShotMode(const MasterData& md) {
  return PlayerRecord::checkedWeaponIndex(md.SHOT_MODE_KEY, PrefsStore::current().getInt(md.SHOT_MODE_KEY, 0));
}

/// The stored player level (default 1), kept within the levels the table describes.
inline int storedPlayerLevel(const MasterData& md, const Entity_PlayerStatus* table) {
  const int level = PrefsStore::current().getInt(md.PLAYER_LEVEL_KEY, 1);
  return table ? PlayerRecord::checkedPlayerLevel(md.PLAYER_LEVEL_KEY, level, *table) : level;
}

}  // namespace shelf
