#pragma once
// Offline play (--clock device): the device's own clock stands in for the server's, so the
// game runs without a network. Connected at once; the player can move this clock, so it is
// logged plainly as the device clock.
#include "engine/net/ClockSource.h"

namespace shelf {

class DeviceClock : public ClockSource {
 public:
  bool start(const ClockSettings& settings) override;
  void stop() override { m_running = false; }
  double serverTime() const override;
  std::string name() const override { return "device clock"; }

 private:
  bool m_running = false;
};

}  // namespace shelf
