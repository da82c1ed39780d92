#pragma once
// The service clock as the save keeps it: whole seconds since 2020-01-01T00:00:00Z in a signed
// 32-bit int, which runs out at 2088-01-19T03:14:08Z (2^31 s); from there the seconds go on
// from -2^31, as the phone's ints do. The bullets and the boost share one rule: a second is a
// point on a circle of 2^32 s, and two of them compare by the difference taken on that circle
// (RFC 1982's serial-number arithmetic), which stays right across the wrap for any two times
// less than 68 years apart.
#include <cstdint>

namespace shelf::serverSeconds {

/// `v` on the 2^32 s circle.
constexpr int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
/// Seconds from `from` to `to`, across the wrap.
constexpr int32_t between(int32_t from, int32_t to) { return wrap(int64_t(to) - int64_t(from)); }
/// True when `a` comes before `b`.
constexpr bool before(int32_t a, int32_t b) { return between(a, b) > 0; }
/// `t` seconds after `from`.
constexpr int32_t after(int32_t from, int64_t t) { return wrap(int64_t(from) + t); }

/// The service clock's `seconds` (from the realtime client), truncated, as a stored second;
/// 0 while it is unavailable (under a second), and never 0 otherwise.
int32_t fromServiceTime(double seconds);
/// The realtime client's service clock now, as fromServiceTime gives it.
int32_t now();

}  // namespace shelf::serverSeconds
