#pragma once
// A small headless shooting view without the booth or the game controller: the aiming object
// with the gun below it (turned 180° about Y, so the gun's −forward is the aim's forward),
// one muzzle for the single-shot guns and four spread muzzles, both projectile templates,
// the HUD objects, a canvas with a "Button" element, and the real bullet counter, sound
// manager and banner. readyGun() does what the gun button does.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/net/ManualClock.h"
#include "engine/net/RealtimeClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "support/SaveFile.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SEManager.h"
#include "game/data/BalanceTables.h"
#include "game/data/MasterData.h"
#include "game/services/AdmobBannerAd.h"
#include "game/shooting/BulletController.h"
#include "game/shooting/CameraController.h"
#include "game/shooting/FireBullet.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {

inline AudioClipPtr silentClip(const std::string& name, float seconds) {
  return AudioClip::fromSamples(name, std::vector<float>(size_t(seconds * kAudioSampleRate), 0.0f), 1);
}

struct ShootingScene {
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr double kServerTime = 1000000.0;
  // Gun-local muzzle offsets: in front of the aim (the gun faces backwards), slightly low.
  static constexpr float kSpreadYaw[4] = {-9.0f, -3.0f, 3.0f, 9.0f};

  // A real save file; saveFile.committed() reads what it holds as the next start would.
  SaveFile saveFile;
  std::unique_ptr<PrefsStore> prefs = saveFile.open();
  PrefsStore* previousPrefs = PrefsStore::setCurrent(prefs.get());
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RealtimeClient client;
  LogCapture log;

  MasterData masterData;
  BalanceTables tables;
  Entity_NormalGunStatus& normalGun = tables.normalGunStatus;
  Entity_ShotGunStatus& shotGun = tables.shotGunStatus;
  Entity_MachineGunStatus& machineGun = tables.machineGunStatus;
  Entity_ShotMachineGunStatus& shotMachineGun = tables.shotMachineGunStatus;
  Entity_PlayerStatus& playerStatus = tables.playerStatus;
  AudioClipPtr shotClip = silentClip("shot", 0.1f);
  AudioClipPtr hitClip = silentClip("hit", 0.2f);
  int projectilesBuilt = 0;
  Scene scene{7};

  GameObject* shootingVcamera = nullptr;
  GameObject* aim = nullptr;
  GameObject* gun = nullptr;
  GameObject* resetCameraButton = nullptr;
  GameObject* tabButton = nullptr;   // a "Button" element that stays on screen while aiming
  GameObject* decoration = nullptr;  // an untagged UI element
  std::vector<GameObject*> hud;      // UIGroup and the seven menu buttons, in ChangeCamera order
  std::vector<Animator*> rifles;
  CameraController* camera = nullptr;
  FireBullet* fire = nullptr;
  StaminaManager* stamina = nullptr;
  AdmobBannerAd* banner = nullptr;

  ShootingScene() {
    Screen::resetToVirtual();
    clock->setTime(kServerTime);
    client.useSource(clock);
    RealtimeClient::setCurrent(&client);
    authorTables();
    build();
    scene.start();
    frames(1);
  }
  ~ShootingScene() {
    RealtimeClient::setCurrent(nullptr);
    PrefsStore::setCurrent(previousPrefs);
  }

  void authorTables() {
    normalGun.sheets.push_back(
        {"", {{0, 0, 5.0f, 0.5f}, {1, 100, 5.0f, 0.5f}, {2, 200, 12.5f, 0.5f}, {3, 0, 15.0f, 0.5f}}});
    // Row = level; each table ends with a row past the highest level (NextLevelPoint 0).
    shotGun.sheets.push_back({"",
                              {{0, 500, 4.0f, 0.4f, 2, 1},
                               {1, 600, 4.0f, 0.4f, 3, 2},
                               {2, 700, 4.0f, 0.4f, 4, 2},
                               {3, 0, 4.0f, 0.4f, 4, 2}}});
    machineGun.sheets.push_back({"",
                                 {{0, 800, 3.0f, 0.3f, 5, 2},
                                  {1, 900, 3.0f, 0.3f, 10, 3},
                                  {2, 950, 3.0f, 0.3f, 20, 3},
                                  {3, 0, 3.0f, 0.3f, 20, 3}}});
    shotMachineGun.sheets.push_back({"",
                                     {{0, 900, 4.0f, 0.4f, 2, 2, 3},
                                      {1, 1000, 4.0f, 0.4f, 4, 5, 4},
                                      {2, 1100, 4.0f, 0.4f, 4, 6, 4},
                                      {3, 0, 4.0f, 0.4f, 4, 6, 4}}});
    playerStatus.sheets.push_back({"", {{1, 0, 3, 30}, {2, 10, 3, 30}, {3, 0, 3, 30}}});
  }

  const ObjectTemplate& projectileTemplate(const std::string& name) {
    return scene.addTemplate(name, [this](GameObject& root) {
      if (!root.isPrototype()) ++projectilesBuilt;
      root.addComponent<RigidBody>(1.0f);
      root.addComponent<SphereCollider>(0.05f);
      root.addComponent<BulletController>().SE_Hit = hitClip;
    });
  }

  GameObject& uiElement(const std::string& name, GameObject& canvas, Vec2 center, Vec2 size) {
    GameObject& o = scene.createObject(name, &canvas);
    o.addComponent<RectTransform>().place(Vec2(0.0f), center, size);
    o.addComponent<Image>();
    return o;
  }

  void build() {
    scene.system<PhysicsWorld>();  // the booth's prizes bring it up before any shot
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    tabButton = &uiElement("tabButton", canvas, Vec2(100, 1000), Vec2(160, 120));
    tabButton->setTag("Button");
    decoration = &uiElement("decoration", canvas, Vec2(960, 100), Vec2(400, 120));

    for (const char* name : {"UIGroup", "collectionButton", "upgradeButton", "helpButton", "settingButton",
                             "respawnButton", "shopButton", "adBoostButton"})
      hud.push_back(&scene.createObject(name));
    for (int i = 0; i < 4; ++i) {
      auto& a = scene.createObject("rifle" + std::to_string(i)).addComponent<Animator>();
      a.declareBool("isShooting");
      rifles.push_back(&a);
    }

    GameObject& se = scene.createObject("SEManager");
    se.addComponent<AudioSource>();
    se.addComponent<SEManager>();
    banner = &scene.createObject("AdmobBannerAd").addComponent<AdmobBannerAd>();
    stamina = &scene.createObject("StaminaManager").addComponent<StaminaManager>();
    stamina->masterData = &masterData;
    tables.useIn(*stamina);

    shootingVcamera = &scene.createObject("shootingVcamera");
    aim = &scene.createObject("aim", shootingVcamera);
    camera = &aim->addComponent<CameraController>();
    camera->shootingPosition = Vec3(0, 4, 7);  // the booth's eye
    gun = &scene.createObject("gun", aim);
    gun->transform().setLocalEulerAngles(Vec3(0, 180, 0));
    gun->addComponent<AudioSource>();
    fire = &gun->addComponent<FireBullet>();
    GameObject& muzzle = scene.createObject("normalFiringPoint", gun);
    muzzle.transform().setLocalPosition(Vec3(0, -0.2f, -0.6f));
    for (int i = 0; i < 4; ++i) {
      GameObject& p = scene.createObject("shotGunFiringPoint" + std::to_string(i), gun);
      // Gun-local +X is the aim's left: the leftmost muzzle points furthest left, so the
      // pellets spread apart instead of crossing.
      p.transform().setLocalPosition(Vec3(0.15f - 0.1f * float(i), -0.2f, -0.6f));
      p.transform().setLocalEulerAngles(Vec3(0, kSpreadYaw[i], 0));
      fire->shotGunFiringPoints.push_back(&p);
    }
    GameObject& shootingCanvas = scene.createObject("ShootingCanvas", shootingVcamera);
    shootingCanvas.addComponent<Canvas>().sortingOrder = 1;
    resetCameraButton = &uiElement("resetCameraButton", shootingCanvas, Vec2(1800, 100), Vec2(150, 150));
    resetCameraButton->setTag("Button");
    resetCameraButton->setActive(false);
    camera->resetCameraButton = resetCameraButton;

    fire->masterData = &masterData;
    fire->normalFiringPoint = &muzzle;
    fire->bullet = &projectileTemplate("bullet");
    fire->shotGunBullet = &projectileTemplate("shotGunBullet");
    fire->shootingVcamera = shootingVcamera;
    fire->setRifleAnimations = rifles;
    fire->UIGroup = hud[0];
    fire->collectionButton = hud[1];
    fire->upgradeButton = hud[2];
    fire->helpButton = hud[3];
    fire->settingButton = hud[4];
    fire->respawnButton = hud[5];
    fire->shopButton = hud[6];
    fire->adBoostButton = hud[7];
    fire->staminaManager = stamina;
    fire->SE_Shot = shotClip;
    tables.useIn(*fire);
    shootingVcamera->setActive(false);
  }

  // Time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kDt);
  }
  void wait(double seconds) { frames(int(seconds / kDt + 0.5)); }

  // The equipped weapon, as the upgrade panel would store it.
  void equip(int shotMode, int level) {
    static const char* const keys[] = {"NormalGunLevel", "ShotGunLevel", "MachineGunLevel", "ShotMachineGunLevel"};
    prefs->setInt("ShotMode", shotMode);
    prefs->setInt(keys[shotMode], level);
  }

  // What the gun button does: banner and HUD away, gun raised, shooting view up.
  void readyGun() {
    AdmobBannerAd::instance->HideBannerAd();
    for (GameObject* o : hud) o->setActive(false);
    rifles[size_t(prefs->getInt("ShotMode", 0))]->setBool("isShooting", true);
    shootingVcamera->setActive(true);
  }
  // Readies and waits until the trigger opens (one second).
  void readyAndAim() {
    readyGun();
    wait(1.0);
    frames(1);
  }

  // Pointer, in screen pixels (the canvas is 1:1 on the virtual screen); one frame each.
  void press(Vec2 p) {
    Input::instance().pointerDown(p);
    frames(1);
  }
  void move(Vec2 p) {
    Input::instance().pointerMove(p);
    frames(1);
  }
  void release(Vec2 p) {
    Input::instance().pointerUp(p);
    frames(1);
  }
  void tap(Vec2 p) {
    Input::instance().pointerDown(p);
    Input::instance().pointerUp(p);
    frames(1);
  }
  // A release on open ground (no UI element under it).
  void shoot() { tap(Vec2(960, 600)); }

  // Observations.
  /// Bullets spent so far, read back from the stored full-recovery time.
  int charged() const { return (prefs->getInt("FullRecoveryTime", int(kServerTime)) - int(kServerTime)) / 60; }
  bool hudShown() const {
    for (GameObject* o : hud)
      if (!o->activeSelf()) return false;
    return true;
  }
  std::vector<AudioPlay> plays(const std::string& clip) { return scene.system<AudioSystem>().probe().playsOf(clip); }
  /// Live projectiles of a template, oldest first.
  std::vector<GameObject*> projectiles(const std::string& name) const {
    std::vector<GameObject*> out;
    for (GameObject* r : scene.roots())
      if (r->name() == name && !r->destroyed()) out.push_back(r);
    return out;
  }
};

}  // namespace shelf::test
