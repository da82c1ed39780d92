#pragma once
// The trigger of the shooting view. Each readying loads the equipped weapon's figures; a
// release of the pointer anywhere but on a "Button" element fires the weapon's pattern
// (Enter, Space or a controller's A or trigger do the same) (one shot, a spread volley, a burst of shots or a burst of volleys), spends the weapon's
// cost once, and one second after the last shot brings the HUD and the banner back.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/StaticState.h"
#include "engine/routine/Routine.h"

namespace shelf {

class Animator;
class AudioSource;
class Entity_MachineGunStatus;
class Entity_NormalGunStatus;
class Entity_ShotGunStatus;
class Entity_ShotMachineGunStatus;
class GameObject;
class MasterData;
class ObjectTemplate;
class StaminaManager;

class FireBullet : public Component {
 public:
  const MasterData* masterData = nullptr;
  /// Muzzle of the normal gun and the machine gun.
  GameObject* normalFiringPoint = nullptr;
  /// Candidate muzzles of the shotgun and the shot-machine gun; their forward axes spread.
  std::vector<GameObject*> shotGunFiringPoints;
  /// Muzzles chosen for the current volley, in the order drawn.
  std::vector<GameObject*> selectedPoints;
  /// Projectile of the normal gun and the machine gun.
  const ObjectTemplate* bullet = nullptr;
  /// Projectile of the shotgun and the shot-machine gun.
  const ObjectTemplate* shotGunBullet = nullptr;

  // The equipped weapon as loaded at the last enable.
  int32_t weaponLevel = 0;
  float bulletSpeed = 0.0f;   ///< impulse per projectile, N·s
  float bulletWeight = 0.0f;  ///< mass per projectile, kg
  int32_t numberOfShot = 0;
  int32_t numberOfTimes = 0;
  int32_t numberOfDecrease = 0;  ///< bullets spent per trigger release
  /// Lifetime of every projectile, seconds.
  float destroyBulletTime = 1.5f;
  int32_t shotMode = 0;

  /// The shooting camera rig, deactivated at the end of the cycle.
  GameObject* shootingVcamera = nullptr;
  /// One gun-model animator per shot mode; bool parameter "isShooting".
  std::vector<Animator*> setRifleAnimations;

  /// Trigger open: a release fires.
  static inline bool canShot = false;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  // The HUD group and the seven menu buttons, shown again after the shot.
  GameObject* UIGroup = nullptr;
  GameObject* collectionButton = nullptr;
  GameObject* upgradeButton = nullptr;
  GameObject* helpButton = nullptr;
  GameObject* settingButton = nullptr;
  GameObject* respawnButton = nullptr;
  GameObject* shopButton = nullptr;
  GameObject* adBoostButton = nullptr;

  StaminaManager* staminaManager = nullptr;
  /// This object's audio source, taken at first-frame setup.
  AudioSource* audioSource = nullptr;
  AudioClipPtr SE_Shot;

  const Entity_NormalGunStatus* entity_NormalGunStatus = nullptr;
  const Entity_ShotGunStatus* entity_ShotGunStatus = nullptr;
  const Entity_MachineGunStatus* entity_MachineGunStatus = nullptr;
  const Entity_ShotMachineGunStatus* entity_ShotMachineGunStatus = nullptr;

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void update(float dt) override;

  /// Fires the loaded weapon's pattern, then starts ChangeCamera.
  Routine LauncherShot();
  /// Stops aiming, and one second later lowers the gun and brings the HUD and banner back.
  Routine ChangeCamera();

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
  void LoadWeapon();
  // Clones `tmpl` at `muzzle`, flying along −forward of `direction`, gone after its lifetime.
  void SpawnBullet(const ObjectTemplate* tmpl, GameObject* muzzle, GameObject& direction);
  // Draws numberOfShot distinct muzzles and fires one shotgun projectile from each.
  void FireSpreadVolley();
  void PlayShotSound();
  int StoredShotMode() const;
};

}  // namespace shelf
