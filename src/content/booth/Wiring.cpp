// The sound managers and the services, and the game's components on their objects in the
// scene's order, with the assets' tables, configuration and sounds. Every other field was set,
// and every button bound, by the builder that made what it points at.
#include <string>

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/PendingHandlers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/audio/BGMManager.h"
#include "game/audio/SEManager.h"
#include "game/core/FloorController.h"
#include "game/core/SpawnPointController.h"
#include "game/services/AdmobAdsInitializer.h"
#include "game/services/AdmobBannerAd.h"
#include "sdk/review/ReviewService.h"

namespace shelf::booth {
namespace {

AudioSource& addSource(GameObject& o) { return o.addComponent<AudioSource>(); }

// Fills only the clips that the game manager plays itself; the shot sound goes to the bullet
// component in wireComponents.
void gameManagerSounds(GameManager& gm) {
  gm.SE_OpenUpgradePanel = BoothAssets::clip("SE_OpenUpgradePanel");
  gm.SE_CloseUpgradePanel = BoothAssets::clip("SE_CloseUpgradePanel");
  gm.SE_GetGoods = BoothAssets::clip("SE_GetGoods");
  gm.SE_DoubleChance = BoothAssets::clip("SE_DoubleChance");
  gm.SE_TripleChance = BoothAssets::clip("SE_TripleChance");
  gm.SE_PlayerLvUp = BoothAssets::clip("SE_PlayerLvUp");
  gm.SE_GetPoint = BoothAssets::clip("SE_GetPoint");
  gm.SE_ReadyGun = BoothAssets::clip("SE_ReadyGun");
  gm.SE_CurtainOpen = BoothAssets::clip("SE_CurtainOpen");
  gm.SE_CurtainClose = BoothAssets::clip("SE_CurtainClose");
  gm.SE_Upgrade = BoothAssets::clip("SE_Upgrade");
  gm.SE_ChangeGun = BoothAssets::clip("SE_ChangeGun");
}

}  // namespace

// Runs after the builders, since it dereferences objects they made, such as the spawn points, the
// floor and the shooting camera. Each component is attached before another is given its address,
// so links to components made further down are filled in later.
void wireComponents(Scene& scene, BoothParts& parts) {
  BoothAssets& assets = *parts.assets;

  GameObject& se = scene.createObject("SEManager");
  // On each object that has both, the audio source is added first, so it is already there when the
  // component that shares the object arrives.
  addSource(se);
  se.addComponent<SEManager>();

  GameObject& bgm = scene.createObject("BGMManager");
  // Kept by reference because the game manager is given this same source below.
  AudioSource& music = addSource(bgm);
  music.setClip(BoothAssets::clip("BGM"));
  music.setLoop(true);
  music.setPlayOnCreate(true);
  bgm.addComponent<BGMManager>();

  scene.system<review::ReviewService>();  // no store on this platform: reviews end unshown
  GameObject& services = scene.createObject("Services");
  // Advert network A: consent and the SDK first, then the banner and the rewarded advert.
  services.addComponent<AdmobAdsInitializer>();
  services.addComponent<AdmobBannerAd>();
  // attachTo returns the component in its place on the object; the links below use that reference.
  auto& rewarded = parts.admobRewardedAd.attachTo(services);
  auto& push = parts.localPushNotificationManager.attachTo(services);
  assets.useIn(push);
  push._channelId = "shelfshot_reminders";
  push._channelName = "Shelfshot";
  auto& rewards = parts.rewardAdManager.attachTo(services);
  assets.useIn(rewards);
  // The advert and its manager point at each other, so both have to be attached before either link
  // is set.
  rewards.rewardedAds = &rewarded;
  rewarded.rewardAdManager = &rewards;

  GameObject& gmObject = scene.createObject("GameManager");
  addSource(gmObject);
  auto& gm = parts.gameManager.attachTo(gmObject);
  assets.useIn(gm);
  gameManagerSounds(gm);
  // Gives the game manager direct hold of the background music, beside BGMManager on the source's
  // own object.
  gm.bgmAudioSource = &music;

  GameObject& staminaObject = scene.createObject("StaminaManager");
  auto& stamina = parts.staminaManager.attachTo(staminaObject);
  assets.useIn(stamina);
  stamina.gameManager = &gm;
  stamina.localPushNotificationManager = &push;
  gm.staminaManager = &stamina;
  // The reward manager was attached before the stamina manager existed, so its link is completed
  // only here.
  rewards.staminaManager = &stamina;

  // The bullet object comes from a builder, so it gets its source here instead of being created.
  addSource(*parts.fireBulletObject);
  auto& fire = parts.fireBullet.attachTo(*parts.fireBulletObject);
  assets.useIn(fire);
  fire.staminaManager = &stamina;
  fire.SE_Shot = BoothAssets::clip("SE_Shot");
  // Needs gm.shootingVcamera to be set already; there is no null check.
  parts.cameraController.attachTo(*gm.shootingVcamera);

  // Each slot gets its own controller, and an empty list adds none. The slots themselves must not
  // be null.
  for (GameObject* slot : gm.spawnPoints) assets.useIn(slot->addComponent<SpawnPointController>());
  parts.floor->addComponent<FloorController>().gameManager = &gm;

  std::string list;
  // The separator goes in front of each name but the first, so two handlers give "A, B" with no
  // trailing comma.
  for (const PendingHandler& p : pendingHandlers()) list += (list.empty() ? "" : ", ") + std::string(p.handler);
  // With nothing pending, no line is logged.
  if (!list.empty()) logInfo("booth: handlers not in the game yet (buttons left unbound): {}", list);
}

}  // namespace shelf::booth
