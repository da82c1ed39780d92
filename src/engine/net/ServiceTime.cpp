#include "engine/net/ServiceTime.h"

#include <chrono>

namespace shelf {

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double deviceServiceSeconds() {
  using namespace std::chrono;
  const double unixSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
  return unixSeconds - double(kServiceEpochUnixSeconds);
}

}  // namespace shelf
