/*
 * Reads a steady clock for measuring intervals and shifts the device's Unix time to the service
 * epoch.
 */
#include "engine/net/ServiceTime.h"

#include <chrono>

#include "engine/core/DeviceTime.h"

namespace shelf {

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double deviceServiceSeconds() { return DeviceTime::now() - double(kServiceEpochUnixSeconds); }

}  // namespace shelf
