#pragma once
// The booth while it is being built. The game's components are made first and each builder
// points their fields straight at the objects it makes and binds the buttons it makes to their
// handlers; wireComponents then attaches the components to their objects, in the scene's order.
#include <memory>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/services/AdmobRewardedAd.h"
#include "game/services/LocalPushNotificationManager.h"
#include "game/shooting/CameraController.h"
#include "game/shooting/FireBullet.h"
#include "game/stamina/RewardAdManager.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {
class Scene;
}  // namespace shelf

namespace shelf::booth {

class BoothAssets;
class MirroredText;

/// A component made before its object: fields can be set and handlers bound to it at once;
/// attachTo puts it on its object (after that it behaves as if added there).
template <typename T>
class Staged {
 public:
  T* operator->() const { return m_component; }
  T& operator*() const { return *m_component; }
  T& attachTo(GameObject& object) { return object.adoptComponent(std::move(m_made)); }

 private:
  std::unique_ptr<T> m_made = std::make_unique<T>();
  T* m_component = m_made.get();
};

struct BoothParts {
  BoothAssets* assets = nullptr;

  // The game's components.
  Staged<GameManager> gameManager;
  Staged<StaminaManager> staminaManager;
  Staged<FireBullet> fireBullet;
  Staged<CameraController> cameraController;  ///< goes on gameManager->shootingVcamera
  Staged<LocalPushNotificationManager> localPushNotificationManager;
  Staged<RewardAdManager> rewardAdManager;
  Staged<AdmobRewardedAd> admobRewardedAd;

  // Objects that get components in wireComponents, and the canvas the panels go on.
  GameObject* canvas = nullptr;
  GameObject* fireBulletObject = nullptr;
  GameObject* floor = nullptr;
  /// The shooting view's bullet count, shown from the HUD's once the HUD is built.
  MirroredText* aimingBulletCount = nullptr;
};

// The builders, in the order buildBooth calls them.
/// Lights, night sky, ground, the stall's frame, awning, lanterns, counter and back wall.
void buildStall(Scene& scene);
/// Shelf boards, the shelf slots, the floor that catches prizes, the stage curtain.
void buildShelves(Scene& scene, BoothParts& parts);
/// The camera, both rigs, the aiming object with the gun models and the firing points.
void buildShootingView(Scene& scene, BoothParts& parts);
/// The 24 prize templates in prize-number order, with their pictures.
void buildPrizeTemplates(Scene& scene, BoothParts& parts);
/// The two cork projectiles.
void buildProjectiles(Scene& scene, BoothParts& parts);
/// The firework templates and their spawner, far behind the stall.
void buildFireworks(Scene& scene);
/// The particles of hits and wins (after the HUD and the panels: it watches the new-prize panel).
void buildEffects(Scene& scene, BoothParts& parts);
/// The canvas, the HUD, the menu buttons and the award displays.
void buildHud(Scene& scene, BoothParts& parts);
/// The point messages, the level-up and new-prize messages, the recent-prize list and the
/// new-prize panel (called by buildHud).
void buildAwardDisplays(Scene& scene, BoothParts& parts);
/// The menu panels, the terms panel and the input blocker (on the canvas of the HUD).
void buildPanels(Scene& scene, BoothParts& parts);
/// The weapon upgrade panel: the weapon list, its lock cover and the weapon pages (called by buildPanels).
void buildUpgradePanel(Scene& scene, BoothParts& parts);
/// The shop (called by buildPanels).
void buildShopPanel(Scene& scene, BoothParts& parts);
/// The collection grid and the prize detail panel (called by buildPanels).
void buildCollectionPanels(Scene& scene, BoothParts& parts);
/// The advert offer, the reward notice and the advert failure notice (called by buildPanels).
void buildAdPanels(Scene& scene, BoothParts& parts);
/// The sound managers and the game's components on their objects, with the assets' tables,
/// configuration and sounds.
void wireComponents(Scene& scene, BoothParts& parts);

}  // namespace shelf::booth
