#pragma once
// Reading the advert networks' settings: durations and chances with their limits, reported
// (naming the key and where it was set) and replaced by the default when out of range.
#include <string>

namespace shelf {
class Settings;
}

namespace shelf::sdk {

/// Seconds under `key`, 0..3600.
double adSeconds(const Settings& s, const std::string& key, double def);
/// A chance under `key`, 0..1.
double adChance(const Settings& s, const std::string& key, double def);

}  // namespace shelf::sdk
