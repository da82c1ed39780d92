#pragma once
// The engine's bridge to Android objects, as far as the game uses it: the player activity,
// an intent with an action and extras, getPackageName, putExtra and startActivity. Each call
// is recorded (calls()); every bridged object must be released, which the handles do when
// they go out of scope (liveObjects() counts the ones still held). A call the device cannot
// carry out throws BridgeError, as a Java exception crosses the bridge.
#include <string>
#include <vector>

#include "sdk/notifications/AndroidJavaClass.h"
#include "sdk/notifications/AndroidJavaObject.h"

namespace shelf::sdk {

/// What the bridge has seen; for logs and tests.
class AndroidBridge {
 public:
  /// The engine's player-activity class.
  static constexpr const char* kPlayerActivityClass = "org.shelfshot.engine.PlayerActivity";
  /// The game's package name.
  static constexpr const char* kPackageName = "org.shelfshot.game";

  /// Every call in order, e.g. "android.content.Intent.<init>(android.settings.APP_NOTIFICATION_SETTINGS)".
  static const std::vector<std::string>& calls();
  /// Bridged objects and classes not released yet.
  static int liveObjects();
  /// Forgets the recorded calls.
  static void clearCalls();
};

}  // namespace shelf::sdk
