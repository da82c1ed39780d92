#pragma once
// What the device draws over the game: the permission dialog ("Allow" / "Don't allow") and
// the app's notification settings screen, in the device's plain grey-and-blue look (not the
// booth's paper and lanterns) and in the device's language. The objects are named so that
// scripts can drive them (see the README): PermissionDialog, PermissionDialogAllowButton,
// PermissionDialogDenyButton, NotificationSettingsScreen, NotificationSettingsAllowSwitch,
// NotificationSettingsBackButton.
#include <string>

#include "engine/core/Component.h"

namespace shelf {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
class Scene;
}  // namespace shelf

namespace shelf::sdk {

class SystemOverlay : public Component {
 public:
  GameObject* permissionDialog = nullptr;
  GameObject* settingsScreen = nullptr;
  Image* switchTrack = nullptr;
  RectTransform* switchKnob = nullptr;
  Label* switchState = nullptr;
  Label* channelHeading = nullptr;
  Label* channelList = nullptr;

  void onCreate() override;
  void onDestroy() override;
  void update(float dt) override;
  /// Shows or hides the dialog and the screen as the service says (also called by update).
  void refresh();
};

/// Builds the overlay's canvas (drawn above everything) into `scene`; returns its component.
SystemOverlay& buildSystemOverlay(Scene& scene);

}  // namespace shelf::sdk
