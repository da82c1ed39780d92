#pragma once
// The device's own wall clock, as the phone's services read it (local notifications fire by
// it, --clock device plays on it). Normally the system clock; a deterministic run (--fixed-dt)
// or a test pins it and moves it on by hand, so a minute of game time is a minute on it too.
namespace shelf {

class DeviceTime {
 public:
  /// Unix seconds now by the device's clock.
  static double now();
  /// From now on the clock reads `unixSeconds` and moves only through advance().
  static void pin(double unixSeconds);
  /// Moves a pinned clock on by `seconds` (ignored while it follows the system clock).
  static void advance(double seconds);
  /// Follows the system clock again.
  static void unpin();
  static bool pinned();
};

}  // namespace shelf
