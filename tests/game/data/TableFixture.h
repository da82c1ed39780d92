#pragma once
// Small balance-table fixtures: a valid set of the nine tables, three prize kinds, two player
// levels, with helpers to break one line of one file.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/TempDir.h"

namespace shelf::test {

inline std::map<std::string, std::string> smallTables() {
  return {
      {"Entity_PlayerStatus", "Level,Exp,UnlockedGoods,MaxBulletCount\n1,0,2,10\n2,50,3,11\n3,0,3,11\n"},
      {"Entity_NormalGunStatus",
       "Level,NextLevelPoint,BulletSpeed,BulletWeight\n0,0,0.3,0.02\n1,60,0.3,0.02\n2,80,0.36,0.023\n3,0,0.36,0.023\n"},
      {"Entity_ShotGunStatus",
       "Level,NextLevelPoint,BulletSpeed,BulletWeight,NumberOfShot,NumberOfDecrease\n0,600,0.25,0.015,3,2\n"
       "1,250,0.25,0.015,3,2\n2,0,0.25,0.015,3,2\n"},
      {"Entity_MachineGunStatus",
       "Level,NextLevelPoint,BulletSpeed,BulletWeight,NumberOfShot,NumberOfDecrease\n0,3000,0.3,0.018,5,3\n"
       "1,600,0.3,0.018,5,3\n2,0,0.3,0.018,5,3\n"},
      {"Entity_ShotMachineGunStatus",
       "Level,NextLevelPoint,BulletSpeed,BulletWeight,NumberOfShot,NumberOfTimes,NumberOfDecrease\n"
       "0,30000,0.28,0.016,3,3,5\n1,4000,0.28,0.016,3,3,5\n2,0,0.28,0.016,3,3,5\n"},
      {"Entity_GoodsExpAndPointData", "GoodsNo,Exp\n0,5\n1,6\n2,7\n"},
      {"Entity_GoodsSpawnTimeReductionLevel", "Level,NextLevelPoint,ReductionTime\n0,150,0\n1,170,0.1\n2,0,0.2\n"},
      {"Entity_DoubleChanceLevel", "Level,NextLevelPoint,Probability\n0,200,5\n1,230,6\n2,0,7\n"},
      {"Entity_TripleChanceLevel", "Level,NextLevelPoint,Probability\n0,300,1\n1,350,1.5\n2,0,2\n"},
  };
}

/// Writes the tables as <dir>/<name>.csv.
inline void writeTables(const TempDir& dir, const std::map<std::string, std::string>& tables) {
  for (const auto& [name, text] : tables) dir.write(name + ".csv", text);
}

/// `text` with its 1-based line `line` replaced (or removed when `replacement` is null).
inline std::string withLine(const std::string& text, int line, const char* replacement) {
  std::istringstream in(text);
  std::string out;
  std::string l;
  for (int n = 1; std::getline(in, l); ++n) {
    if (n == line) {
      if (replacement) out += std::string(replacement) + "\n";
    } else {
      out += l + "\n";
    }
  }
  return out;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A copy of the shipped assets under dir/assets.
inline std::filesystem::path copyShippedAssets(const TempDir& dir) {
  const std::filesystem::path to = dir / "assets";
  std::filesystem::copy(std::filesystem::path(SHELF_SOURCE_DIR) / "assets", to,
                        std::filesystem::copy_options::recursive);
  return to;
}

}  // namespace shelf::test
