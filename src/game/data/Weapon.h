#pragma once
// The four weapons, by the index the player record stores under ShotMode and the order of
// every per-weapon list (gun models, their animators, the upgrade panel's rows).
namespace shelf {

enum class Weapon : int {
  NormalGun = 0,
  ShotGun = 1,
  MachineGun = 2,
  ShotMachineGun = 3,
};

}  // namespace shelf
