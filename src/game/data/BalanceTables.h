#pragma once
// The nine balance tables, loaded together from a tables directory (<dir>/<Entity_...>.csv),
// with the row-layout rules that every lookup relies on. The booth owns one instance for the
// whole run and points the components' entity_... fields at its members.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataError.h"
#include "game/data/Entity_DoubleChanceLevel.h"
#include "game/data/Entity_GoodsExpAndPointData.h"
#include "game/data/Entity_GoodsSpawnTimeReductionLevel.h"
#include "game/data/Entity_MachineGunStatus.h"
#include "game/data/Entity_NormalGunStatus.h"
#include "game/data/Entity_PlayerStatus.h"
#include "game/data/Entity_ShotGunStatus.h"
#include "game/data/Entity_ShotMachineGunStatus.h"
#include "game/data/Entity_TripleChanceLevel.h"

namespace shelf {

class BalanceTables {
 public:
  /// The booth's shotgun muzzles; a spread volley draws this many distinct ones at most, so
  /// NumberOfShot of the shotgun and the shot-machine gun may not exceed it.
  static constexpr int kShotGunFiringPoints = 9;
  /// The shop's respawn level takes 0.1 s per level off a 10 s refill delay.
  static constexpr float kDefaultSpawnDelay = 10.0f;
  static constexpr float kSpawnDelayReductionPerLevel = 0.1f;
  /// What a shooting gallery's projectile can be: a mass (BulletWeight) in kg and a launch
  /// speed (the impulse BulletSpeed ÷ BulletWeight) in m/s. A cork is a few grams at 10 to
  /// 30 m/s; outside these the physics either cannot see the shot or tunnels through the booth.
  static constexpr float kMinBulletWeight = 0.001f;
  static constexpr float kMaxBulletWeight = 0.5f;
  static constexpr float kMinLaunchSpeed = 1.0f;
  static constexpr float kMaxLaunchSpeed = 100.0f;

  Entity_PlayerStatus playerStatus;
  Entity_NormalGunStatus normalGunStatus;
  Entity_ShotGunStatus shotGunStatus;
  Entity_MachineGunStatus machineGunStatus;
  Entity_ShotMachineGunStatus shotMachineGunStatus;
  Entity_GoodsExpAndPointData goodsExpAndPointData;
  Entity_GoodsSpawnTimeReductionLevel goodsSpawnTimeReductionLevel;
  Entity_DoubleChanceLevel doubleChanceLevel;
  Entity_TripleChanceLevel tripleChanceLevel;

  /// Points every entity_... field that `component` declares at the table of that name here.
  template <typename C>
  void useIn(C& component) const {
    if constexpr (requires { component.entity_PlayerStatus; }) component.entity_PlayerStatus = &playerStatus;
    if constexpr (requires { component.entity_NormalGunStatus; }) component.entity_NormalGunStatus = &normalGunStatus;
    if constexpr (requires { component.entity_ShotGunStatus; }) component.entity_ShotGunStatus = &shotGunStatus;
    if constexpr (requires { component.entity_MachineGunStatus; })
      component.entity_MachineGunStatus = &machineGunStatus;
    if constexpr (requires { component.entity_ShotMachineGunStatus; })
      component.entity_ShotMachineGunStatus = &shotMachineGunStatus;
    if constexpr (requires { component.entity_GoodsExpAndPointData; })
      component.entity_GoodsExpAndPointData = &goodsExpAndPointData;
    if constexpr (requires { component.entity_GoodsSpawnTimeReductionLevel; })
      component.entity_GoodsSpawnTimeReductionLevel = &goodsSpawnTimeReductionLevel;
    if constexpr (requires { component.entity_DoubleChanceLevel; })
      component.entity_DoubleChanceLevel = &doubleChanceLevel;
    if constexpr (requires { component.entity_TripleChanceLevel; })
      component.entity_TripleChanceLevel = &tripleChanceLevel;
  }

  /// Reads all nine files of `dir`; every unreadable file, bad header and bad cell is appended
  /// to `problems` and the rest still loads.
  static BalanceTables load(const std::filesystem::path& dir, std::vector<DataError>& problems);
  /// Loads and checks the layout for `prizeKinds` prize kinds; throws the first problem as a
  /// DataError, so the game refuses to start on bad tables.
  static BalanceTables loadChecked(const std::filesystem::path& dir, int prizeKinds);

  /// The row-layout rules of every cleanly loaded table (terminating rows, positive prices,
  /// ranges, one goods row per prize kind, row labels); `prizeSource` says where `prizeKinds`
  /// comes from.
  void checkLayout(int prizeKinds, std::string_view prizeSource, std::vector<DataError>& problems) const;

  /// Total data rows over the nine tables.
  int totalRows() const;

  /// Where a table came from: its file and the line of each row (for problem reports).
  struct Source {
    std::string file;
    int headerLine = 1;
    std::vector<int> rowLines;
    /// False if the file had load problems; its layout is then not judged (the bad cells
    /// would only show up again as broken rules).
    bool clean = true;
  };
  /// The source of table `name` ("Entity_PlayerStatus"); an empty one if it was never loaded.
  const Source& source(std::string_view name) const;

 private:
  std::map<std::string, Source, std::less<>> m_sources;
};

}  // namespace shelf
