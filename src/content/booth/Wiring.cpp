// The game's components on their objects, every field pointing where the scene says, and
// every button bound to its handler.
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/HelpPictures.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/audio/BGMManager.h"
#include "game/audio/SEManager.h"
#include "game/core/FloorController.h"
#include "game/core/GameManager.h"
#include "game/core/SpawnPointController.h"
#include "game/services/AdmobBannerAd.h"
#include "game/services/LocalPushNotificationManager.h"
#include "game/shooting/CameraController.h"
#include "game/shooting/FireBullet.h"
#include "game/stamina/RewardAdManager.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::booth {
namespace {

// Handlers that other parts of the game have not written yet: the button stays unbound
// (and is listed once in the log) until the handler exists.
struct Binder {
  GameObject& canvas;
  std::vector<std::string> unbound;

  Button* button(const std::string& name) const {
    GameObject* o = canvas.findDescendant(name);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b) logError("booth: no button named {}", name);
    return b;
  }
  template <class T, class F>
  void click(const std::string& name, T* target, const char* handler, F call) {
    Button* b = button(name);
    if constexpr (std::is_invocable_v<F&, T&>) {
      if (b && target) b->onClick.addListener([target, call]() mutable { call(*target); });
      (void)handler;
    } else {
      (void)b, (void)target, (void)call;
      unbound.push_back(handler);
    }
  }
  template <class T, class F>
  void valueChanged(Slider* slider, T* target, const char* handler, F call) {
    if constexpr (std::is_invocable_v<F&, T&>) {
      if (slider && target) slider->onValueChanged.addListener([target, call](float) mutable { call(*target); });
      (void)handler;
    } else {
      (void)slider, (void)target, (void)call;
      unbound.push_back(handler);
    }
  }
};

#define BOOTH_CLICK(binder, name, target, CALL) \
  (binder).click(name, target, #CALL, [](auto& t) -> decltype(t.CALL, void()) { t.CALL; })
#define BOOTH_CHANGED(binder, slider, target, CALL) \
  (binder).valueChanged(slider, target, #CALL, [](auto& t) -> decltype(t.CALL, void()) { t.CALL; })

AudioSource& addSource(GameObject& o) { return o.addComponent<AudioSource>(); }

void wireGameManager(GameManager& gm, BoothRefs& r) {
  const BalanceTables& t = r.assets->tables;
  const HudRefs& h = r.hud;
  const PanelRefs& p = r.panels;
  gm.masterData = &r.assets->masterData;
  gm.shootingVcamera = r.stage.shootingVcamera;
  gm.standbyVcamera = r.stage.standbyVcamera;
  gm.bulletButton = h.bulletButton->getComponent<Button>();
  gm.showAdButton = h.showAdButton;
  gm.bulletAndShowAdButton = h.bulletAndShowAdButton;
  gm.countDownObject = h.countDownObject;
  gm.equipmentInfo = h.equipmentInfo;
  gm.weapon3DModels.assign(r.stage.weapon3DModels.begin(), r.stage.weapon3DModels.end());
  gm.entity_NormalGunStatus = &t.normalGunStatus;
  gm.entity_ShotGunStatus = &t.shotGunStatus;
  gm.entity_MachineGunStatus = &t.machineGunStatus;
  gm.entity_ShotMachineGunStatus = &t.shotMachineGunStatus;
  gm.entity_PlayerStatus = &t.playerStatus;
  gm.entity_GoodsExpAndPointData = &t.goodsExpAndPointData;
  gm.entity_GoodsSpawnTimeReductionLevel = &t.goodsSpawnTimeReductionLevel;
  gm.entity_DoubleChanceLevel = &t.doubleChanceLevel;
  gm.entity_TripleChanceLevel = &t.tripleChanceLevel;
  gm.getItemPanelAnimator = h.getItemPanelAnimator;
  gm.getItemPanel = h.getItemPanel;
  gm.getItemName = h.getItemName;
  gm.getPointMessageGroup = h.getPointMessageGroup;
  gm.getBonusPointMessageGroup = h.getBonusPointMessageGroup;
  gm.chanceTextGroups = h.chanceTextGroups;
  gm.chanceRateTexts = h.chanceRateTexts;
  gm.getItemImage = h.getItemImage;
  gm.lvUpMessage = h.lvUpMessage;
  gm.newGoodsMessage = h.newGoodsMessage;
  gm.getItemGroup = h.getItemGroup;
  gm.getItemRowTemplate = r.templates.getItemRowTemplate;
  gm.pointAndLevelUI = h.pointAndLevelUI;
  gm.expSlider = h.expSlider;
  gm.expText = h.expText;
  gm.levelText = h.levelText;
  gm.pointText = h.pointText;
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
  gm.upgradePanel = p.upgradePanel;
  gm.currentWeaponName = h.currentWeaponName;
  gm.currentWeaponLevel = h.currentWeaponLevel;
  gm.currentNumberOfShot = h.currentNumberOfShot;
  gm.currentNumberOfDecrease = h.currentNumberOfDecrease;
  gm.collectionPanel = p.collectionPanel;
  gm.GoodsInfoPanel = p.GoodsInfoPanel;
  gm.reviewRequestPanel = p.reviewRequestPanel;
  gm.helpMenuPanel = p.helpMenuPanel;
  gm.helpPanel = p.helpPanel;
  gm.settingPanel = p.settingPanel;
  gm.shopPanel = p.shopPanel;
  gm.untouchableScreen = p.untouchableScreen;
  gm.checkTermsPanel = p.checkTermsPanel;
  gm.clothObject = r.stage.clothObject;
  gm.clothAnimator = r.stage.clothAnimator;
  gm.spawnPoints = r.stage.spawnPoints;
  gm.goodsTemplates = r.templates.goodsTemplates;
  gm.UIGroup = h.UIGroup;
  gm.collectionButton = h.collectionButton;
  gm.upgradeButton = h.upgradeButton;
  gm.helpButton = h.helpButton;
  gm.settingButton = h.settingButton;
  gm.respawnButton = h.respawnButton;
  gm.shopButton = h.shopButton;
  gm.adBoostButton = h.adBoostButton;
  gm.setRifleAnimations.assign(r.stage.setRifleAnimations.begin(), r.stage.setRifleAnimations.end());
  gm.bgmSlider = p.bgmSlider;
  gm.seSlider = p.seSlider;
  gm.sensitivitySlider = p.sensitivitySlider;
  GameObject* helpPanel = p.helpPanel;
  gm.helpTitle = helpPanel->findDescendant("helpTitle")->getComponent<Label>();
  gm.helpText = helpPanel->findDescendant("helpText")->getComponent<Label>();
  gm.descriptiveImage = helpPanel->findDescendant("descriptiveImage")->getComponent<Image>();
  gm.helpNextButton = helpPanel->findDescendant("helpNextButton");
  gm.helpBackButton = helpPanel->findDescendant("helpBackButton");
  gm.basicPlayTutorialImages = helpPictures(0);
  gm.experienceTutorialImages = helpPictures(1);
  gm.pointTutorialImages = helpPictures(2);
  gm.bonusTutorialImages = helpPictures(3);
  gm.shotGunTutorialImages = helpPictures(4);
  gm.machineGunTutorialImages = helpPictures(5);
}

void wireFireBullet(FireBullet& fb, StaminaManager& stamina, BoothRefs& r) {
  const BalanceTables& t = r.assets->tables;
  const HudRefs& h = r.hud;
  fb.masterData = &r.assets->masterData;
  fb.normalFiringPoint = r.stage.normalFiringPoint;
  fb.shotGunFiringPoints = r.stage.shotGunFiringPoints;
  fb.bullet = r.templates.bullet;
  fb.shotGunBullet = r.templates.shotGunBullet;
  fb.shootingVcamera = r.stage.shootingVcamera;
  fb.setRifleAnimations.assign(r.stage.setRifleAnimations.begin(), r.stage.setRifleAnimations.end());
  fb.UIGroup = h.UIGroup;
  fb.collectionButton = h.collectionButton;
  fb.upgradeButton = h.upgradeButton;
  fb.helpButton = h.helpButton;
  fb.settingButton = h.settingButton;
  fb.respawnButton = h.respawnButton;
  fb.shopButton = h.shopButton;
  fb.adBoostButton = h.adBoostButton;
  fb.staminaManager = &stamina;
  fb.SE_Shot = BoothAssets::clip("SE_Shot");
  fb.entity_NormalGunStatus = &t.normalGunStatus;
  fb.entity_ShotGunStatus = &t.shotGunStatus;
  fb.entity_MachineGunStatus = &t.machineGunStatus;
  fb.entity_ShotMachineGunStatus = &t.shotMachineGunStatus;
}

void wireStamina(StaminaManager& s, GameManager& gm, LocalPushNotificationManager& push, BoothRefs& r) {
  s.masterData = &r.assets->masterData;
  s.entity_PlayerStatus = &r.assets->tables.playerStatus;
  s.bulletCountText = r.hud.bulletCountText;
  s.countDownTimerText = r.hud.countDownTimerText;
  s.countDownText = r.hud.countDownText;
  s.errorMessage = r.hud.errorMessage;
  s.bulletButton = r.hud.bulletButton->getComponent<Button>();
  s.gameManager = &gm;
  s.localPushNotificationManager = &push;
}

void bindButtons(Binder& b, GameManager* gm, CameraController* camera, LocalPushNotificationManager* push,
                 RewardAdManager* rewards, BoothRefs& r) {
  BOOTH_CLICK(b, "bulletButton", gm, PushBulletButton());
  BOOTH_CLICK(b, "showAdButton", rewards, PushRecoveryAdButton());
  BOOTH_CLICK(b, "adBoostButton", rewards, PushBoostAdButton());
  BOOTH_CLICK(b, "respawnButton", gm, PushRespawnButton());
  BOOTH_CLICK(b, "upgradeButton", gm, PushUpgradeButton());
  BOOTH_CLICK(b, "shopButton", gm, PushShopButton());
  BOOTH_CLICK(b, "collectionButton", gm, PushCollectionButton());
  BOOTH_CLICK(b, "helpButton", gm, PushHelpButton());
  BOOTH_CLICK(b, "settingButton", gm, PushSettingButton());
  BOOTH_CLICK(b, "PushCheckTermsButton", gm, PushCheckTermsButton());
  BOOTH_CLICK(b, "PushContactFormButton", gm, PushContactFormButton());
  BOOTH_CLICK(b, "PushAgreeButton", gm, PushAgreeButton());
  BOOTH_CLICK(b, "PushUpgradeCloseButton", gm, PushUpgradeCloseButton());
  BOOTH_CLICK(b, "PushShopPanelCloseButton", gm, PushShopPanelCloseButton());
  BOOTH_CLICK(b, "PushCloseCollectionButton", gm, PushCloseCollectionButton());
  BOOTH_CLICK(b, "PushGoodsInfoCloseButton", gm, PushGoodsInfoCloseButton());
  BOOTH_CLICK(b, "PushSettingPanelCloseButton", gm, PushSettingPanelCloseButton());
  BOOTH_CLICK(b, "PlayTestSE", gm, PlayTestSE());
  BOOTH_CLICK(b, "PushHelpMenuPanelCloseButton", gm, PushHelpMenuPanelCloseButton());
  for (int n = 0; n < 6; ++n)
    if (Button* topic = b.button(fmt::format("PushHelpMenuButton{}", n)))
      topic->onClick.addListener([gm, n] { gm->PushHelpMenuButton(n); });
  BOOTH_CLICK(b, "helpNextButton", gm, PushHelpPanelNextButton());
  BOOTH_CLICK(b, "helpBackButton", gm, PushHelpPanelBackButton());
  BOOTH_CLICK(b, "PushHelpPanelCloseButton", gm, PushHelpPanelCloseButton());
  BOOTH_CLICK(b, "PushReviewOKButton", gm, PushReviewOKButton());
  BOOTH_CLICK(b, "PushReviewNoButton", gm, PushReviewNoButton());
  BOOTH_CLICK(b, "PushCloseRequestAuthorizationPanel", push, PushCloseRequestAuthorizationPanel());
  BOOTH_CLICK(b, "PushOpenNotificationSettings", push, PushOpenNotificationSettings());
  BOOTH_CLICK(b, "PushNotificaitonSettigChangeButton", push, PushNotificaitonSettigChangeButton());
  // The reset button lives on the shooting view's own canvas.
  Binder shooting{*r.stage.shootingCanvas, {}};
  BOOTH_CLICK(shooting, "resetCameraButton", camera, PushResetCameraButton());
  b.unbound.insert(b.unbound.end(), shooting.unbound.begin(), shooting.unbound.end());

  // Sliders report their number to the settings handler.
  Slider* sliders[] = {r.panels.bgmSlider, r.panels.seSlider, r.panels.sensitivitySlider};
  for (int n = 0; n < 3; ++n) sliders[n]->onValueChanged.addListener([gm, n](float) { gm->OnSliderValueChanged(n); });
}

}  // namespace

void wireComponents(Scene& scene, BoothRefs& r) {
  const MasterData* md = &r.assets->masterData;

  GameObject& se = scene.createObject("SEManager");
  addSource(se);
  se.addComponent<SEManager>();

  GameObject& bgm = scene.createObject("BGMManager");
  AudioSource& music = addSource(bgm);
  music.setClip(BoothAssets::clip("BGM"));
  music.setLoop(true);
  music.setPlayOnCreate(true);
  bgm.addComponent<BGMManager>();

  GameObject& services = scene.createObject("Services");
  services.addComponent<AdmobBannerAd>();
  auto& push = services.addComponent<LocalPushNotificationManager>();
  push._channelId = "shelfshot_reminders";
  push._channelName = "Shelfshot";
  push.masterData = md;
  push.notificationSettingSlider = r.panels.notificationSettingSlider;
  push.requestAuthorizationPanel = r.panels.requestAuthorizationPanel;
  auto& rewards = services.addComponent<RewardAdManager>();

  GameObject& gmObject = scene.createObject("GameManager");
  addSource(gmObject);
  auto& gm = gmObject.addComponent<GameManager>();
  wireGameManager(gm, r);
  gm.bgmAudioSource = &music;

  GameObject& staminaObject = scene.createObject("StaminaManager");
  auto& stamina = staminaObject.addComponent<StaminaManager>();
  wireStamina(stamina, gm, push, r);
  gm.staminaManager = &stamina;

  addSource(*r.stage.fireBullet);
  wireFireBullet(r.stage.fireBullet->addComponent<FireBullet>(), stamina, r);
  auto& camera = r.stage.shootingVcamera->addComponent<CameraController>();
  camera.resetCameraButton = r.stage.resetCameraButton;

  for (GameObject* slot : r.stage.spawnPoints) slot->addComponent<SpawnPointController>().masterData = md;
  r.stage.floor->addComponent<FloorController>().gameManager = &gm;

  Binder binder{*r.hud.canvas, {}};
  bindButtons(binder, &gm, &camera, &push, &rewards, r);
  if (!binder.unbound.empty()) {
    std::string list;
    for (const std::string& h : binder.unbound) list += (list.empty() ? "" : ", ") + h;
    logInfo("booth: handlers not in the game yet (buttons left unbound): {}", list);
  }
}

}  // namespace shelf::booth
