/*
 * Turns the SDK's error and position enums into text by using the enumerator's value as an index
 * into a constant table, and finds a position by searching its table for the text. Each table
 * therefore has to keep the order in which its enum is declared, and a new enumerator needs its
 * entry at the same place.
 */
#include "sdk/ads_b/AdsBTypes.h"

#include <array>
#include <utility>

namespace shelf::sdk::ads_b {

std::string_view errorName(InitializationError e) {
  constexpr std::array<std::string_view, 4> names{"UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT",
                                                  "AD_BLOCKER_DETECTED"};
  return names[size_t(e)];
}
std::string_view errorName(LoadError e) {
  constexpr std::array<std::string_view, 6> names{"UNKNOWN",          "INITIALIZE_FAILED", "INTERNAL_ERROR",
                                                  "INVALID_ARGUMENT", "NO_FILL",           "TIMEOUT"};
  return names[size_t(e)];
}
std::string_view errorName(ShowError e) {
  // Here UNKNOWN comes last, while the two other error enums start with it, so value 0 reads
  // NOT_INITIALIZED.
  constexpr std::array<std::string_view, 8> names{"NOT_INITIALIZED",  "NOT_READY",     "VIDEO_PLAYER_ERROR",
                                                  "INVALID_ARGUMENT", "NO_CONNECTION", "ALREADY_SHOWING",
                                                  "INTERNAL_ERROR",   "UNKNOWN"};
  return names[size_t(e)];
}

namespace {
// Shared by both directions, so a name that positionName gives is one that positionFromName finds.
constexpr std::array<std::pair<BannerPosition, std::string_view>, 7> kPositions{{
    {BannerPosition::TopLeft, "top_left"},
    {BannerPosition::TopCenter, "top_center"},
    {BannerPosition::TopRight, "top_right"},
    {BannerPosition::BottomLeft, "bottom_left"},
    {BannerPosition::BottomCenter, "bottom_center"},
    {BannerPosition::BottomRight, "bottom_right"},
    {BannerPosition::Center, "center"},
}};
}  // namespace

std::string_view positionName(BannerPosition p) { return kPositions[size_t(p)].second; }

// The match is exact, case included; when nothing matches, `out` keeps the value it had.
bool positionFromName(std::string_view name, BannerPosition& out) {
  for (const auto& [p, n] : kPositions)
    if (n == name) {
      out = p;
      return true;
    }
  return false;
}

}  // namespace shelf::sdk::ads_b
