#include "game/shooting/CameraController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/data/PlayerRecord.h"
#include "game/shooting/FireBullet.h"

namespace shelf {
namespace {
constexpr float kMaxYaw = 45.0f;
constexpr float kMinPitch = -40.0f;  // looking up
constexpr float kMaxPitch = 10.0f;   // looking down

// Euler read-back comes in [0, 360); the drag limits are signed, so a view turned left or up
// (say 340°) must count as -20°, not as far past the right or lower limit.
float signedAngle(float degrees) { return degrees >= 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

void CameraController::resetClassState() {
  isMoveCamera = false;
  isShooingMachineGun = false;
}

Quat CameraController::ConvertDeviceRotation(const Quat& a) {
  // The platform's attitude has its axes swapped relative to ours; the extra quarter turn
  // about X makes a phone held upright look straight ahead.
  const float h = std::sqrt(0.5f);
  return hamilton(quatXYZW(-a.x, -a.z, -a.y, a.w), quatXYZW(h, 0.0f, 0.0f, h));
}

void CameraController::onCreate() { scene().system<InputSystem>(); }

// While the view is up the keys turn and fire; the UI's focus waits for the HUD to come back.
void CameraController::onDisable() { scene().system<UiSystem>().setKeyNavigation(true); }

void CameraController::onEnable() {
  isMoveCamera = false;
  isShooingMachineGun = false;
  FireBullet::canShot = false;
  PrefsStore& prefs = PrefsStore::current();
  isUseGyro = prefs.getInt(PlayerRecord::kUseGyro, 0);
  scene().system<UiSystem>().setKeyNavigation(false);
  transform().setPosition(shootingPosition);
  transform().setEulerAngles(Vec3(0.0f));
  cameraSensitivity = PlayerRecord::storedCameraSensitivity();
  if (isUseGyro == 1) Input::instance().setGyroEnabled(true);
  debugLog("コルーチンを実行します");
  startRoutine(StartMoveCamera());
}

Routine CameraController::StartMoveCamera() {
  co_await seconds(1.0);
  if (isUseGyro == 1) {
    initialRotation = ConvertDeviceRotation(Input::instance().gyroAttitude());
    logInfo("initialRotation :{}", formatQuat(initialRotation, 5));
    if (resetCameraButton) resetCameraButton->setActive(true);
  }
  // A finger already down when aiming opens drags from here and from the pose set at enable,
  // not from the press position and angles left over from an earlier readying.
  const Vec3 e = transform().localEulerAngles();
  newAngle = Vec3(signedAngle(e.x), signedAngle(e.y), signedAngle(e.z));
  lastMousePosition = Vec3(Input::instance().pointerPosition(), 0.0f);
  isMoveCamera = true;
  FireBullet::canShot = true;
}

void CameraController::update(float dt) {
  if (!isMoveCamera) return;
  if (isUseGyro == 1) {
    TurnByGyro();
    return;
  }
  TurnByDrag();
  // Keys and the stick drag by a steady amount each frame, unless a finger is dragging.
  const Vec2 axis = Input::instance().aimAxis();
  if (axis != Vec2(0.0f) && !Input::instance().pointerHeld()) DragBy(axis * kKeyDragPixelsPerSecond * dt);
}

void CameraController::TurnByGyro() {
  const Quat g = ConvertDeviceRotation(Input::instance().gyroAttitude());
  const Quat sinceCalibration = hamilton(g, glm::inverse(initialRotation));
  const Vec3 e = eulerFromQuat(sinceCalibration);
  // The tilt is a turning rate: composing it every frame keeps turning while the device is
  // held away from the calibrated attitude. Roll is dropped.
  const Quat step = quatFromEuler(Vec3(-e.x, e.y, 0.0f));
  transform().setRotation(hamilton(transform().rotation(), step));
}

void CameraController::TurnByDrag() {
  const Input& input = Input::instance();
  const Vec2 p = input.pointerPosition();
  if (input.pointerPressed() && !isShooingMachineGun) {
    const Vec3 e = transform().localEulerAngles();
    newAngle = Vec3(signedAngle(e.x), signedAngle(e.y), signedAngle(e.z));
    lastMousePosition = Vec3(p, 0.0f);
  } else if (input.pointerPressed()) {
    // Re-aiming during a burst continues from the current aim: newAngle stays.
    lastMousePosition = Vec3(p, 0.0f);
    debugLog("銃口再調整を開始します");
  } else if (input.pointerHeld()) {
    // A drag is counted in points, not in the screen's own pixels: on a phone at device-pixel
    // ratio 3 a pixel is a third of the size, and counting those would make the same swipe of
    // the finger turn three times as far as a mouse does on a desktop. A point is about the
    // same size everywhere; on a plain desktop window it is the pixel.
    const float perPoint = Screen::pixelsPerPoint();
    DragBy(Vec2(p.x - lastMousePosition.x, p.y - lastMousePosition.y) / perPoint);
    lastMousePosition = Vec3(p, 0.0f);
  }
}

void CameraController::DragBy(Vec2 pixels) {
  newAngle.y += pixels.x * cameraSensitivity;
  newAngle.x -= pixels.y * cameraSensitivity;
  if (newAngle.y > kMaxYaw) newAngle.y = kMaxYaw;
  else if (newAngle.y < -kMaxYaw) newAngle.y = -kMaxYaw;
  if (newAngle.x < kMinPitch) newAngle.x = kMinPitch;
  else if (newAngle.x > kMaxPitch) newAngle.x = kMaxPitch;
  transform().setLocalEulerAngles(newAngle);
}

void CameraController::PushResetCameraButton() {
  transform().setEulerAngles(Vec3(0.0f));
  initialRotation = ConvertDeviceRotation(Input::instance().gyroAttitude());
}

}  // namespace shelf
