#pragma once
// The aiming camera of the shooting view: each readying puts its object at the shooting
// position, and one second later opens aiming and the trigger. While aiming is open the
// object turns every frame, by dragging (within fixed limits) or by the gyroscope. The arrow
// keys and a controller's stick turn it as a drag at a steady speed would.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/StaticState.h"
#include "engine/routine/Routine.h"

namespace shelf {

class GameObject;

class CameraController : public Component {
 public:
  /// 1: aim by gyroscope; anything else: aim by dragging. Read from "UseGyro" at each enable.
  int32_t isUseGyro = 0;
  /// The calibrated device rotation (already converted into the game's frame).
  Quat initialRotation = quatIdentity();
  /// Where each readying puts the object (world position: the player's eye at the counter).
  Vec3 shootingPosition{0.0f};
  /// The camera reset button, shown after calibration in gyroscope mode. Tagged "Button".
  GameObject* resetCameraButton = nullptr;
  /// Pointer position in screen pixels at the last press or drag step.
  Vec3 lastMousePosition{0.0f};
  /// Degrees per dragged point (the window's pixel; a CSS pixel in a browser, so a phone's
  /// dense screen turns no faster); read from "CameraSensitivity" at each enable.
  float cameraSensitivity = 0.1f;
  /// How far a held arrow key or a stick pushed all the way drags per second, in screen pixels:
  /// with the sensitivity it makes the keys' turning speed (30° a second at 0.1° per pixel).
  static constexpr float kKeyDragPixelsPerSecond = 300.0f;
  /// Drag target of the local Euler angles in degrees: x pitch (+ down), y yaw (+ right), z roll.
  Vec3 newAngle{0.0f};

  /// Aiming open: input turns the object. Lowered again by the firing code.
  static inline bool isMoveCamera = false;
  /// A machine-gun or shot-machine-gun burst started in this readying.
  static inline bool isShooingMachineGun = false;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();

  /// Handler of resetCameraButton: faces straight ahead and recalibrates the gyroscope.
  void PushResetCameraButton();

  /// The device rotation for a gyroscope attitude, in the game's frame.
  static Quat ConvertDeviceRotation(const Quat& attitude);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
  Routine StartMoveCamera();
  void TurnByGyro();
  void TurnByDrag();
  // One drag step of `pixels` (screen pixels, +x right, +y up): the sensitivity and the limits.
  void DragBy(Vec2 pixels);
};

}  // namespace shelf
