#pragma once
// Moves a UI element out of the way while the gun is readied: it takes its aiming place when
// the shooting view comes up and goes back to where it was authored when the view goes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace shelf {
class GameObject;
class Label;
}  // namespace shelf

namespace shelf::booth {

class AimingPlace : public Component {
 public:
  Vec2 aimingAnchor{0.5f, 0.5f};  ///< both anchors while aiming
  Vec2 aimingPosition{0.0f};      ///< anchored position while aiming, reference pixels
  float aimingScale = 1.0f;

  /// Puts the element in its aiming place (true) or back (false).
  void setAiming(bool aiming);

 private:
  Vec2 m_anchorMin{0.5f}, m_anchorMax{0.5f}, m_position{0.0f};
  Vec3 m_scale{1.0f};
  bool m_aiming = false;
};

/// Follows the shooting view: while it is up, every AimingPlace in the scene is in its aiming
/// place. Lives on the shooting view's root.
class AimingLayout : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

/// Shows what another label says, every frame it is up: the HUD's bullet count, seen in a
/// corner of the shooting view while the HUD is hidden.
class MirroredText : public Component {
 public:
  const Label* source = nullptr;
  void update(float dt) override;
  void onEnable() override;
};

}  // namespace shelf::booth
