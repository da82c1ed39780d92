/*
 * Fires the equipped weapon. Enabling the component loads the weapon's figures from its table, and
 * update then waits for a release or a fire key while canShot is up. LauncherShot lowers canShot,
 * spawns the projectiles and hands over to ChangeCamera, which closes aiming and a second later
 * puts the HUD back. The flags are class-wide and shared with CameraController, which raises
 * canShot and isMoveCamera one second after its own enable.
 */
#include "game/shooting/FireBullet.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/UiHitTest.h"
#include "engine/platform/ProgressLog.h"
#include "game/data/Entity_MachineGunStatus.h"
#include "game/data/Entity_NormalGunStatus.h"
#include "game/data/Entity_ShotGunStatus.h"
#include "game/data/Entity_ShotMachineGunStatus.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"
#include "game/data/Weapon.h"
#include "game/services/AdmobBannerAd.h"
#include "game/shooting/CameraController.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {
namespace {
// Key texts when no MasterData is wired: the same texts the asset carries.
const MasterData& keysOf(const MasterData* md) {
  // Built on the first call and kept until the program ends, so callers may hold references into
  // the returned object.
  static const MasterData defaults;
  return md ? *md : defaults;
}

// Bursts of up to 8 are spaced 0.35 s apart; longer ones squeeze into 3 s in all.
float burstInterval(int count) { return count > 0 ? std::min(3.0f / float(count), 0.35f) : 0.35f; }

// Figures shared by the three weapons that draw spread or burst counts from their row.
template <class Table>
bool loadCounted(FireBullet& fb, const Table* table, const std::string& levelKey) {
  // Returning before any assignment leaves the figures of the previous load in place; the caller
  // must not read the table after false.
  if (!table) {
    logError("FireBullet: no table {} for shot mode {}", Table::kName, fb.shotMode);
    return false;
  }
  const int stored = PrefsStore::current().getInt(levelKey, 1);
  // The raw stored level never picks a row: it is checked against this table first, and the result
  // is what row receives.
  fb.weaponLevel = PlayerRecord::checkedWeaponLevel(levelKey, stored, *table, 0);
  const auto& r = row(*table, fb.weaponLevel);
  fb.bulletSpeed = r.BulletSpeed;
  fb.bulletWeight = r.BulletWeight;
  fb.numberOfShot = r.NumberOfShot;
  fb.numberOfDecrease = r.NumberOfDecrease;
  return true;
}
}  // namespace

void FireBullet::resetClassState() { canShot = false; }

void FireBullet::onCreate() { scene().system<InputSystem>(); }

void FireBullet::onStart() {
  audioSource = gameObject().getComponent<AudioSource>();
  canShot = false;
}

// Reloading at every enable lets a weapon or level changed while the view was closed take effect
// at the next readying.
void FireBullet::onEnable() { LoadWeapon(); }

// Reads the stored choice afresh at each call, 0 when none is stored, and passes it through the
// index check before anyone switches on it.
int FireBullet::StoredShotMode() const {
  const std::string& key = keysOf(masterData).SHOT_MODE_KEY;
  return PlayerRecord::checkedWeaponIndex(key, PrefsStore::current().getInt(key, 0));
}

void FireBullet::LoadWeapon() {
  const MasterData& keys = keysOf(masterData);
  shotMode = StoredShotMode();
  switch (Weapon(shotMode)) {
    case Weapon::NormalGun: {
      if (!entity_NormalGunStatus) {
        logError("FireBullet: no table {} for shot mode 0", Entity_NormalGunStatus::kName);
        return;
      }
      const int stored = PrefsStore::current().getInt(keys.NORMAL_GUN_LEVEL, 1);
      weaponLevel = PlayerRecord::checkedWeaponLevel(keys.NORMAL_GUN_LEVEL, stored, *entity_NormalGunStatus, 1);
      const auto& r = row(*entity_NormalGunStatus, weaponLevel);
      bulletSpeed = r.BulletSpeed;
      bulletWeight = r.BulletWeight;
      logInfo("ふつうの銃 レベル{}", weaponLevel);
      logInfo("ふつうの銃 弾速{} 弾重量{}です", bulletSpeed, bulletWeight);
      // This table's row supplies no cost here, so it is fixed at one bullet. numberOfShot may
      // still hold another weapon's count, which the normal gun's firing branch does not read.
      numberOfDecrease = 1;
      break;
    }
    case Weapon::ShotGun: loadCounted(*this, entity_ShotGunStatus, keys.SHOT_GUN_LEVEL); break;
    case Weapon::MachineGun: loadCounted(*this, entity_MachineGunStatus, keys.MACHINE_GUN_LEVEL); break;
    case Weapon::ShotMachineGun:
    default:
      // numberOfShot counts the projectiles in a volley and numberOfTimes the volleys in a burst:
      // 3 and 5 make 15 projectiles per release. The success test also guards the dereference of
      // the table pointer.
      if (loadCounted(*this, entity_ShotMachineGunStatus, keys.SHOTMACHINE_GUN_LEVEL))
        numberOfTimes = row(*entity_ShotMachineGunStatus, weaponLevel).NumberOfTimes;
      break;
  }
}

void FireBullet::update(float) {
  if (!canShot) return;
  const Input& input = Input::instance();
  // Enter, Space, a controller's A or its trigger pull the trigger as a release does; no
  // pointer is on any button then.
  const bool keyFired = input.navPressed(NavKey::Accept) || input.navPressed(NavKey::Fire);
  if (!keyFired && !input.pointerReleased()) return;
  if (!keyFired) {
    // Looks at all the elements under the pointer, so a "Button" lying beneath another element
    // still swallows the release. canShot stays up then, and the next release can fire.
    for (GameObject* hit : uiRaycastAll(scene(), input.pointerPosition())) {
      if (hit->compareTag("Button")) {
        debugLog("Buttonが押されました");
        return;
      }
    }
  }
  debugLog("何も押されませんでした。弾を発射します。");
  startRoutine(LauncherShot());
  progressLog::record("shot", {{"weapon", shotMode}, {"weapon_level", weaponLevel}, {"cost", numberOfDecrease}});
  // Charged once per release, outside the firing loops: a burst of 5 volleys costs the same
  // numberOfDecrease as its row states, not five times that.
  if (staminaManager) staminaManager->DecreaseStamina(numberOfDecrease);
  else logError("FireBullet: no staminaManager to charge {} bullets to", numberOfDecrease);
}

void FireBullet::SpawnBullet(const ObjectTemplate* tmpl, GameObject* muzzle, GameObject& direction) {
  if (!tmpl || !muzzle) {
    logError("FireBullet: no projectile template or muzzle for shot mode {}", shotMode);
    return;
  }
  // The muzzle gives only the starting point; the clone's rotation comes from this object, and its
  // flight from `direction`.
  GameObject& clone = scene().instantiate(*tmpl, muzzle->transform().position(), transform().rotation());
  if (RigidBody* body = clone.getComponent<RigidBody>()) {
    // An impulse changes speed by impulse over mass, so the weight must be in place first: 10 N·s
    // on 2 kg gives 5 m/s.
    body->setMass(bulletWeight);
    body->addImpulse(bulletSpeed * -direction.transform().forward());
  }
  // Scheduled for clones without a RigidBody too, so none outlives destroyBulletTime.
  scene().destroy(clone, destroyBulletTime);
}

void FireBullet::FireSpreadVolley() {
  selectedPoints.clear();
  std::vector<int> chosen;
  const int points = static_cast<int>(shotGunFiringPoints.size());
  int draws = numberOfShot;
  if (draws > points) {
    // Distinct muzzles only: more than there are would redraw for ever.
    logError("FireBullet: {} shots per volley but only {} firing points; firing {}", numberOfShot, points, points);
    draws = points;
  }
  // With no firing points draws is 0 here, so the empty range is never asked for a random index.
  for (int n = 0; n < draws; ++n) {
    // Redraws until the index is new: with 5 points, draws of 2, 2, 4 choose 2, reject the repeat
    // and choose 4. Slots are compared by index, not by the object they hold.
    int k = scene().random().range(0, points);
    while (std::find(chosen.begin(), chosen.end(), k) != chosen.end()) k = scene().random().range(0, points);
    chosen.push_back(k);
    selectedPoints.push_back(shotGunFiringPoints[static_cast<size_t>(k)]);
  }
  debugLog("弾を生成します");
  for (GameObject* muzzle : selectedPoints) {
    // Each muzzle serves as both origin and direction, which is what spreads the volley. An empty
    // slot still uses up its draw, so the volley is one projectile short.
    if (muzzle) SpawnBullet(shotGunBullet, muzzle, *muzzle);
  }
}

// The volume is read for each shot, so a changed setting applies to the next one. Without an audio
// source the weapon fires silently.
void FireBullet::PlayShotSound() {
  if (!audioSource) return;
  const float volume = PlayerRecord::storedVolume(keysOf(masterData).SE_VOLUME_KEY);
  audioSource->playOneShot(SE_Shot, volume * 1.0f);
}

Routine FireBullet::LauncherShot() {
  canShot = false;  // within the release's frame: one release, one routine
  switch (Weapon(shotMode)) {
    case Weapon::ShotGun: {
      logInfo("{}個のポイントから{}個選択します", shotGunFiringPoints.size(), numberOfShot);
      FireSpreadVolley();
      debugLog("射撃が終わりました");
      PlayShotSound();
      startRoutine(ChangeCamera());
      co_return;
    }
    case Weapon::MachineGun: {
      const float firingInterval = burstInterval(numberOfShot);
      // Makes a new press during the burst continue from the current aim instead of rereading the
      // angles. It stays up until the camera is next enabled.
      CameraController::isShooingMachineGun = true;
      for (int i = 0;; ++i) {
        if (i >= numberOfShot) break;
        // Position and direction are read again for each shot, and aiming stays open until
        // ChangeCamera, so the burst follows the player's aim.
        SpawnBullet(bullet, normalFiringPoint, gameObject());
        PlayShotSound();
        // The wait follows the last shot as well: 12 shots are 0.25 s apart, and ChangeCamera
        // starts 3 s after the first.
        co_await seconds(firingInterval);
      }
      debugLog("連射終了");
      startRoutine(ChangeCamera());
      co_return;
    }
    case Weapon::ShotMachineGun: {
      // Spaced by the number of volleys, not of projectiles: 10 volleys come 0.3 s apart, while 4
      // keep the 0.35 s ceiling.
      const float firingInterval_SM = burstInterval(numberOfTimes);
      CameraController::isShooingMachineGun = true;
      for (int i = 0;; ++i) {
        if (i >= numberOfTimes) break;
        FireSpreadVolley();
        PlayShotSound();  // once per volley, not per projectile
        co_await seconds(firingInterval_SM);
      }
      debugLog("連射終了");
      startRoutine(ChangeCamera());
      co_return;
    }
    case Weapon::NormalGun:
    default:
      SpawnBullet(bullet, normalFiringPoint, gameObject());
      PlayShotSound();
      startRoutine(ChangeCamera());
      co_return;
  }
}

Routine FireBullet::ChangeCamera() {
  // Aiming closes at once, before the wait, so the view holds still for the second in which the
  // last projectiles fly.
  CameraController::isMoveCamera = false;
  co_await seconds(1.0);
  const int mode = StoredShotMode();
  // The list may be shorter than the number of modes or have empty slots; the gun is then left as
  // it is and the HUD still returns.
  if (mode < static_cast<int>(setRifleAnimations.size()) && setRifleAnimations[size_t(mode)])
    setRifleAnimations[size_t(mode)]->setBool("isShooting", false);
  // No wait from here to the end: deactivating the view that holds this component cancels
  // the routine only at its next suspension, so the HUD and the banner still come back.
  if (shootingVcamera) shootingVcamera->setActive(false);
  for (GameObject* o :
       {UIGroup, collectionButton, upgradeButton, helpButton, settingButton, respawnButton, shopButton, adBoostButton})
    if (o) o->setActive(true);
  if (AdmobBannerAd::instance) AdmobBannerAd::instance->ShowBannerAd();
  else logError("FireBullet: no banner to show again");
}

}  // namespace shelf
