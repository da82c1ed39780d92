#pragma once
// A synchronised server time tied to the boot clock: "at boot-clock second B of boot X the
// server clock read S". Recorded whenever the realtime client synchronises; on a later start
// in the same boot with no time server answering, S + (boot clock now − B) is the server time,
// which winding the device clock cannot move.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/BootClock.h"

namespace shelf {

struct ClockAnchor {
  int64_t serverSecond = 0;  ///< whole service seconds
  std::string bootId;        ///< the boot it was taken in
  double bootSeconds = 0.0;  ///< the boot clock when the server clock read serverSecond
  /// The device clock (service seconds) at that moment; NaN in an anchor kept before it was.
  double deviceSeconds = std::numeric_limits<double>::quiet_NaN();

  /// "2 S B BOOTID D", the form kept in the save.
  std::string encode() const;
  /// Reads encode()'s form, or the older "1 S B BOOTID"; nullopt for anything else.
  static std::optional<ClockAnchor> decode(std::string_view text);
};

/// What the last trusted synchronisation says the server clock reads now.
struct ClockReference {
  double serverTime = 0.0;  ///< service seconds
  double elapsed = 0.0;     ///< seconds carried since the synchronisation
  bool sameBoot = false;    ///< carried by the boot clock (true) or by the device clock
  std::string basis;        ///< for the log
};

/// Keeps the anchor in the save (through the two functions) and answers from it.
class ClockAnchorKeeper {
 public:
  using Load = std::function<std::optional<std::string>()>;
  using Save = std::function<bool(const std::string&)>;

  ClockAnchorKeeper(std::shared_ptr<BootClock> boot, Load load, Save save);

  /// Records that the server clock reads `serverTime` now.
  void record(double serverTime);
  /// The server time now from the stored anchor, or nullopt with `why` when there is none
  /// for this boot (none stored, unreadable, another boot, or a boot clock behind it).
  std::optional<double> anchoredTime(std::string& why) const;
  /// The server time now by the stored anchor: in this boot carried by the boot clock, in
  /// another by the device clock's advance since it was taken. Nullopt with `why` without one.
  std::optional<ClockReference> reference(std::string& why) const;
  /// The boot clock now, seconds.
  double bootSeconds() const { return m_boot->seconds(); }

 private:
  std::shared_ptr<BootClock> m_boot;
  Load m_load;
  Save m_save;
};

}  // namespace shelf
