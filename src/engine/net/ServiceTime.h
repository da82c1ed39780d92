#pragma once
// The two clocks the realtime service deals in: the monotonic clock that carries the server
// time between exchanges, and the service's own seconds since 2020-01-01T00:00:00Z.
#include <cstdint>

namespace shelf {

/// Unix seconds of the service epoch, 2020-01-01T00:00:00Z.
inline constexpr int64_t kServiceEpochUnixSeconds = 1577836800;

/// Seconds on the monotonic clock (arbitrary origin, never steps).
double monotonicSeconds();

/// The device clock (DeviceTime) in service seconds (seconds since 2020-01-01T00:00:00Z).
double deviceServiceSeconds();

}  // namespace shelf
