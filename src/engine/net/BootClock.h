#pragma once
// Which boot of the device this is, and a clock that counts from that boot. Setting the date
// moves neither, so together they carry a synchronised server time across runs of the game
// without trusting the device clock.
#include <string>

namespace shelf {

class BootClock {
 public:
  virtual ~BootClock() = default;
  /// The operating system's identifier of this boot; empty when it cannot be read.
  virtual std::string bootId() const = 0;
  /// Seconds since boot, suspended time included; never stepped by setting the date.
  virtual double seconds() const = 0;
};

/// The real one: the boot id from `bootIdFile` (Linux: /proc/sys/kernel/random/boot_id) and
/// CLOCK_BOOTTIME.
class SystemBootClock : public BootClock {
 public:
  static constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";

  explicit SystemBootClock(std::string bootIdFile = kBootIdFile) : m_bootIdFile(std::move(bootIdFile)) {}
  std::string bootId() const override;
  double seconds() const override;

 private:
  std::string m_bootIdFile;
};

}  // namespace shelf
