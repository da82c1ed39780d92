#pragma once
// What the pieces of the booth hand each other while it is being built: every object a
// component field will point at, gathered in one place so the wiring reads like a scene file.
#include <array>
#include <vector>

namespace shelf {
class Animator;
class Button;
class GameObject;
class Image;
class Label;
class ObjectTemplate;
class Scene;
class Slider;
}  // namespace shelf

namespace shelf::booth {

/// The 3D side of the booth.
struct StageRefs {
  GameObject* standbyVcamera = nullptr;
  GameObject* shootingVcamera = nullptr;  ///< the aiming object: CameraController and the rig
  GameObject* fireBullet = nullptr;       ///< the firing object, turned 180° about Y
  GameObject* normalFiringPoint = nullptr;
  std::vector<GameObject*> shotGunFiringPoints;
  std::array<GameObject*, 4> weapon3DModels{};
  std::array<Animator*, 4> setRifleAnimations{};
  GameObject* shootingCanvas = nullptr;
  GameObject* resetCameraButton = nullptr;
  std::vector<GameObject*> spawnPoints;
  GameObject* floor = nullptr;
  GameObject* clothObject = nullptr;
  Animator* clothAnimator = nullptr;
};

/// Object templates.
struct TemplateRefs {
  std::vector<const ObjectTemplate*> goodsTemplates;
  const ObjectTemplate* bullet = nullptr;
  const ObjectTemplate* shotGunBullet = nullptr;
  const ObjectTemplate* getItemRowTemplate = nullptr;
};

/// The HUD and the award displays.
struct HudRefs {
  GameObject* canvas = nullptr;
  GameObject* UIGroup = nullptr;
  GameObject* pointAndLevelUI = nullptr;
  Slider* expSlider = nullptr;
  Label* expText = nullptr;
  Label* levelText = nullptr;
  Label* pointText = nullptr;
  GameObject* equipmentInfo = nullptr;
  Label* currentWeaponName = nullptr;
  Label* currentWeaponLevel = nullptr;
  Label* currentNumberOfShot = nullptr;
  Label* currentNumberOfDecrease = nullptr;
  GameObject* bulletAndShowAdButton = nullptr;
  GameObject* bulletButton = nullptr;
  GameObject* showAdButton = nullptr;
  GameObject* countDownObject = nullptr;
  Label* bulletCountText = nullptr;
  Label* countDownTimerText = nullptr;
  GameObject* countDownText = nullptr;
  GameObject* errorMessage = nullptr;
  GameObject* collectionButton = nullptr;
  GameObject* upgradeButton = nullptr;
  GameObject* helpButton = nullptr;
  GameObject* settingButton = nullptr;
  GameObject* respawnButton = nullptr;
  GameObject* shopButton = nullptr;
  GameObject* adBoostButton = nullptr;
  std::vector<GameObject*> getPointMessageGroup;
  std::vector<GameObject*> getBonusPointMessageGroup;
  std::vector<GameObject*> chanceTextGroups;
  std::vector<Label*> chanceRateTexts;
  GameObject* lvUpMessage = nullptr;
  GameObject* newGoodsMessage = nullptr;
  GameObject* getItemGroup = nullptr;
  GameObject* getItemPanel = nullptr;
  Animator* getItemPanelAnimator = nullptr;
  Label* getItemName = nullptr;
  Image* getItemImage = nullptr;
};

/// The menu panels and the screens over everything.
struct PanelRefs {
  GameObject* upgradePanel = nullptr;
  GameObject* shopPanel = nullptr;
  GameObject* collectionPanel = nullptr;
  GameObject* GoodsInfoPanel = nullptr;
  GameObject* reviewRequestPanel = nullptr;
  GameObject* helpMenuPanel = nullptr;
  GameObject* helpPanel = nullptr;
  GameObject* settingPanel = nullptr;
  GameObject* checkTermsPanel = nullptr;
  GameObject* untouchableScreen = nullptr;
  Slider* bgmSlider = nullptr;
  Slider* seSlider = nullptr;
  Slider* sensitivitySlider = nullptr;
  Slider* notificationSettingSlider = nullptr;
  GameObject* requestAuthorizationPanel = nullptr;
};

class BoothAssets;

struct BoothRefs {
  BoothAssets* assets = nullptr;
  StageRefs stage;
  TemplateRefs templates;
  HudRefs hud;
  PanelRefs panels;
};

// The builders, in the order buildBooth calls them.
/// Lights, night sky, ground, the stall's frame, awning, lanterns, counter and back wall.
void buildStall(Scene& scene);
/// Shelf boards, the shelf slots, the floor that catches prizes, the stage curtain.
void buildShelves(Scene& scene, BoothRefs& refs);
/// The camera, both rigs, the aiming object with the gun models and the firing points.
void buildShootingView(Scene& scene, BoothRefs& refs);
/// The 24 prize templates in prize-number order, with their pictures.
void buildPrizeTemplates(Scene& scene, BoothRefs& refs);
/// The two cork projectiles.
void buildProjectiles(Scene& scene, BoothRefs& refs);
/// The firework templates and their spawner, far behind the stall.
void buildFireworks(Scene& scene);
/// The particles of hits and wins (after the HUD and the panels: it watches the new-prize panel).
void buildEffects(Scene& scene, BoothRefs& refs);
/// The canvas, the HUD, the menu buttons and the award displays.
void buildHud(Scene& scene, BoothRefs& refs);
/// The point messages, the level-up and new-prize messages, the recent-prize list and the
/// new-prize panel (called by buildHud).
void buildAwardDisplays(Scene& scene, BoothRefs& refs);
/// The menu panels, the terms panel and the input blocker (on the canvas of the HUD).
void buildPanels(Scene& scene, BoothRefs& refs);
/// The sound managers and the game's components, with every field set.
void wireComponents(Scene& scene, BoothRefs& refs);

}  // namespace shelf::booth
