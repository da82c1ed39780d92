// The camera and its two rigs, and the shooting view: the aiming object at the player's eye
// with the four gun models and the firing object turned to face back along the line of fire,
// so that its -forward (the way projectiles fly) runs from the muzzle, below and right of the
// eye, through the point under the reticle at the shelves' distance.
#include <fmt/format.h>

#include <cmath>

#include "content/booth/AimingPlace.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/BoothParts.h"
#include "content/booth/GunModels.h"
#include "content/booth/Kit3D.h"
#include "content/booth/Reticle.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPose.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/BalanceTables.h"
#include "game/menus/ViewportRatioKeeper.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::booth {

SHELF_LOOKS_UP("SystemStringTable", "Camera-Reset");
namespace {

using namespace layout;

// Wide enough that at the default 0.1° a pixel of drag what is under the reticle moves about
// as far as the finger (1.4 px a pixel on a 720-line view, 1.2 at the top board, where the view
// is tilted up), and with the shelves 2.4 m away still narrow enough that the smallest prize
// (a caramel box, 10 cm tall) is 27 px tall at 1280x720 on a top corner.
constexpr float kShootingFov = 48.0f;
constexpr float kStandbyFov = 31.0f;
// The tables keep a volley's NumberOfShot within this many muzzles.
constexpr int kShotGunPoints = BalanceTables::kShotGunFiringPoints;

void cameras(Scene& scene, BoothParts& parts) {
  GameObject& cam = scene.createObject("Main Camera");
  auto& camera = cam.addComponent<Camera>();
  camera.setBackgroundColor(hexColor(0x0A0F2C));
  camera.setFieldOfView(kStandbyFov);
  // Far enough for the fireworks behind the festival (200 to 350 m away, bursting wide).
  camera.setClipPlanes(0.05f, 600.0f);
  camera.setRigBlendSeconds(0.55f);
  auto& keeper = cam.addComponent<AspectKeeper>();
  keeper.targetCamera = &camera;

  // Standby: the whole stall from a few steps back and a little above it, with the night sky
  // and its fireworks over the roof.
  GameObject& standby = scene.createObject("standbyVcamera");
  const CameraPose pose = CameraPose::lookAt(Vec3(0, 4.3f, 0.2f), Vec3(0, 5.8f, 11.3f));
  standby.transform().setPositionAndRotation(pose.position, pose.rotation);
  auto& rig = standby.addComponent<CameraRig>();
  rig.setPriority(10);
  rig.setFieldOfView(kStandbyFov);
  parts.gameManager->standbyVcamera = &standby;
}

// Where the cork leaves the barrel, in the aiming object's space.
const Vec3 kMuzzleTip = kMuzzle + Vec3(0, 0, 0.02f);

/// The line of fire in the aiming object's space: from the muzzle through the point on the
/// line of sight kAimDistance ahead, which is what the reticle marks.
Vec3 lineOfFire() { return glm::normalize(Vec3(0, 0, kAimDistance) - kMuzzleTip); }

/// Euler angles (degrees: x pitch, + down; y yaw, + right) that turn +Z onto `dir`.
Vec3 eulerOf(const Vec3& dir) {
  return Vec3(-glm::degrees(std::asin(dir.y)), glm::degrees(std::atan2(dir.x, dir.z)), 0.0f);
}

// One gun model with its raise/lower animation on the bool "isShooting". Raised, its barrel
// lies along the line of fire, so the cork leaves along it.
void gunModel(Scene& scene, GameObject& aim, int weapon, BoothParts& parts) {
  static const char* const kNames[] = {"normalGunModel", "shotGunModel", "machineGunModel", "shotMachineGunModel"};
  GameObject& gun = solid(scene, kNames[weapon], gunMesh(weapon), paint(0xFFFFFF), kMuzzle, &aim);
  gun.getComponent<MeshRenderer>()->setCastShadows(false);
  gun.transform().setLocalScale(Vec3(kGunScale));
  const Vec3 along = eulerOf(lineOfFire());
  const Vec4 upPos(kMuzzle, 0), downPos(kMuzzle + Vec3(0.03f, -0.42f, -0.25f), 0);
  const Vec4 upRot(along.x, along.y, 0, 0), downRot(32, -12, 0, 0);
  auto& anim = gun.addComponent<Animator>();
  AnimClip lowered;
  lowered.track(nullptr, AnimProperty::Position, {{0.0f, downPos}});
  lowered.track(nullptr, AnimProperty::Rotation, {{0.0f, downRot}});
  AnimClip raise;
  raise.tween(nullptr, AnimProperty::Position, downPos, upPos, 0.35f, Ease::EaseOut);
  raise.tween(nullptr, AnimProperty::Rotation, downRot, upRot, 0.35f, Ease::EaseOut);
  AnimClip lower;
  lower.tween(nullptr, AnimProperty::Position, upPos, downPos, 0.3f, Ease::EaseIn);
  lower.tween(nullptr, AnimProperty::Rotation, upRot, downRot, 0.3f, Ease::EaseIn);
  anim.declareBool("isShooting", false);
  const int idle = anim.addState("Lowered", lowered);
  const int up = anim.addState("Raise", raise);
  const int down = anim.addState("Lower", lower);
  anim.addBoolTransition(idle, up, "isShooting", true);
  anim.addBoolTransition(down, up, "isShooting", true);
  anim.addBoolTransition(up, down, "isShooting", false);
  parts.gameManager->weapon3DModels.push_back(&gun);
  parts.gameManager->setRifleAnimations.push_back(&anim);
  parts.fireBullet->setRifleAnimations.push_back(&anim);
}

void firingPoints(Scene& scene, GameObject& aim, BoothParts& parts) {
  // The firing object faces back along the line of fire: projectiles fly along its -forward.
  GameObject& fire = scene.createObject("FireBullet", &aim);
  const Quat firing = quatFromEuler(eulerOf(-lineOfFire()));
  fire.transform().setLocalRotation(firing);
  parts.fireBulletObject = &fire;
  // A point in the aiming object's space, written in the firing object's.
  const Quat toFiring = glm::inverse(firing);
  auto inFiringSpace = [&](const Vec3& aimLocal) { return toFiring * aimLocal; };

  GameObject& normal = scene.createObject("normalFiringPoint", &fire);
  normal.transform().setLocalPosition(inFiringSpace(kMuzzleTip));
  parts.fireBullet->normalFiringPoint = &normal;

  // Muzzles of a spread: one on the line of fire and two rings round it. Each is aimed at its
  // own point round the reticle's at the shelves' distance, so a volley fills a disc about
  // 10 cm across there, centred on the reticle wherever the muzzles sit. The rings sit a
  // little wider and further out than the one before, so no two pellets of a volley touch.
  const int ringPoints = kShotGunPoints - 1;
  const Vec3 fireDir = lineOfFire();
  const Vec3 aimPoint(0, 0, kAimDistance);
  for (int i = 0; i < kShotGunPoints; ++i) {
    const bool axis = i == ringPoints;
    const bool inner = i % 2 == 1;
    const float a = glm::radians(360.0f / float(ringPoints) * float(i) + 22.5f);
    const Vec2 dir = axis ? Vec2(0.0f) : Vec2(std::cos(a), std::sin(a));
    const float ring = inner ? 0.018f : 0.026f;
    const float ahead = axis ? -0.02f : (inner ? 0.0f : 0.02f);
    const float landing = inner ? 0.025f : 0.05f;  // metres from the reticle's point
    const Vec3 start = kMuzzleTip + Vec3(dir * ring, 0.0f) + fireDir * ahead;
    const Vec3 along = glm::normalize(aimPoint + Vec3(dir * landing, 0.0f) - start);
    GameObject& p = scene.createObject(fmt::format("shotGunFiringPoints{}", i), &fire);
    p.transform().setLocalPosition(inFiringSpace(start));
    // Pellets fly along the muzzle's -forward.
    p.transform().setLocalRotation(toFiring * quatFromEuler(eulerOf(-along)));
    parts.fireBullet->shotGunFiringPoints.push_back(&p);
  }
}

// The shooting view's own UI: the reticle, the bullets left and the camera reset button of
// gyroscope mode.
void shootingCanvas(Scene& scene, GameObject& aim, BoothParts& parts) {
  GameObject& canvas = scene.createObject("ShootingCanvas", &aim);
  // Under the HUD's canvas: award messages and panels are drawn over the reticle.
  canvas.addComponent<Canvas>().sortingOrder = -1;
  // Opaque, so its light and dark bands keep their contrast over whatever is behind.
  Image& ring = ui::panel(scene, canvas, "reticle", ui::kCentre, Vec2(0), Vec2(reticle::kSize), Color(1.0f), 0);
  ring.texture = reticle::texture();
  ring.raycastTarget = false;
  // The bullets left, small in the bottom-left corner, clear of the gun, of the recent prizes
  // (bottom right while aiming) and of the reset button (top right): spent ones are seen
  // going while the HUD is hidden.
  Image& pill = ui::panel(scene, canvas, "aimingBulletInfo", ui::kBottomLeft, Vec2(150, 46), Vec2(260, 60),
                          hexColor(0x101018, 0.72f), 30);
  pill.raycastTarget = false;
  ui::text(scene, pill.gameObject(), "aimingBulletCaption", ui::kCentre, Vec2(-62, 0), Vec2(120, 50),
           ui::sys("Hud-Bullets"), 26.0f, ui::palette::kCream)
      .raycastTarget = false;
  Label& count = ui::text(scene, pill.gameObject(), "aimingBulletCount", ui::kCentre, Vec2(58, 0), Vec2(130, 50), "",
                          32.0f, ui::palette::kGold);
  count.raycastTarget = false;
  parts.aimingBulletCount = &count.gameObject().addComponent<MirroredText>();
  Button& reset = ui::button(scene, canvas, "resetCameraButton", ui::kTopRight, Vec2(-190, -90), Vec2(320, 110),
                             ui::sys("Camera-Reset"), ui::palette::kIndigo, 40.0f);
  reset.gameObject().setActive(false);  // shown by the aiming camera in gyroscope mode
  onClick<&CameraController::PushResetCameraButton>(reset, *parts.cameraController);
  parts.cameraController->resetCameraButton = &reset.gameObject();
}

}  // namespace

void buildShootingView(Scene& scene, BoothParts& parts) {
  cameras(scene, parts);
  // The aiming object is itself the shooting rig: the view is the player's eye. It starts
  // inactive, so its components begin each time the gun is readied.
  GameObject& aim = scene.createObject("shootingVcamera");
  aim.transform().setPosition(kEye);
  parts.cameraController->shootingPosition = kEye;
  auto& rig = aim.addComponent<CameraRig>();
  rig.setPriority(20);
  rig.setFieldOfView(kShootingFov);
  rig.setBlendSeconds(0.45f);
  parts.gameManager->shootingVcamera = parts.fireBullet->shootingVcamera = &aim;
  aim.addComponent<AimingLayout>();
  for (int w = 0; w < 4; ++w) gunModel(scene, aim, w, parts);
  firingPoints(scene, aim, parts);
  shootingCanvas(scene, aim, parts);
  aim.setActive(false);
}

}  // namespace shelf::booth
