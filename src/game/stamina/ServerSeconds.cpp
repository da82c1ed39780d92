#include "game/stamina/ServerSeconds.h"

#include <cmath>

#include "engine/net/RealtimeClient.h"

namespace shelf::serverSeconds {

int32_t fromServiceTime(double seconds) {
  const double truncated = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
  if (truncated == 0.0) return 0;  // as the service clock reads before it is synchronised
  // A second a few times 2^32 away is as far as any clock can be wrong; the circle takes it.
  const int32_t s = wrap(static_cast<int64_t>(std::fmod(truncated, 4294967296.0)));
  // 0 means "no clock" to every reader, so the one second in 136 years that reads 0 reads 1.
  return s == 0 ? 1 : s;
}

int32_t now() {
  const RealtimeClient* client = RealtimeClient::current();
  return fromServiceTime(client ? client->serverTime() : 0.0);
}

}  // namespace shelf::serverSeconds
