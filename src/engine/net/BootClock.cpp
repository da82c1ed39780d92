#include "engine/net/BootClock.h"

#include <time.h>

#include <fstream>

namespace shelf {

std::string SystemBootClock::bootId() const {
  std::ifstream in(m_bootIdFile);
  std::string id;
  if (!in || !std::getline(in, id)) return {};
  while (!id.empty() && (id.back() == ' ' || id.back() == '\r' || id.back() == '\t')) id.pop_back();
  // Anything but a short printable token is not an id we can compare with.
  if (id.size() > 64) return {};
  for (char c : id)
    if (c <= ' ' || c > '~') return {};
  return id;
}

double SystemBootClock::seconds() const {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace shelf
