/*
 * Keeps reset callbacks in registration order and reruns the whole list on each call.
 */
#include "engine/core/StaticState.h"

#include <vector>

namespace shelf {
namespace {
std::vector<std::function<void()>>& resets() {
  // Built on first use, so static initialisers in other files can register.
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

bool registerStaticReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void resetStaticState() {
  for (auto& r : resets()) r();
}

}  // namespace shelf
