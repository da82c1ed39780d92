#pragma once
// Network A's user-consent service: the request parameters the app sends, the consent status,
// the errors it reports, and the user's choice, which the service itself remembers (its own
// file in the data dir, never under the game's keys).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelf::sdk::ads_a {

/// A region to pretend to be in, for test devices only.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  /// Devices on which the debug settings apply.
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

/// A failed consent update or form, with the service's text.
struct FormError {
  int errorCode = 0;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
/// "Unknown", "NotRequired", "Required", "Obtained".
std::string_view consentStatusName(ConsentStatus status);

/// The user's answer on the form.
enum class ConsentChoice { None, Agreed, Declined };

/// The remembered choice: `<dataDir>/ads-a-consent.json`, or memory only without a data dir.
class ConsentStore {
 public:
  static constexpr const char* kFile = "ads-a-consent.json";
  explicit ConsentStore(std::filesystem::path dataDir);

  ConsentChoice choice() const { return m_choice; }
  /// Remembers `choice` (written at once; a failed write is reported and kept in memory).
  void remember(ConsentChoice choice);

 private:
  std::filesystem::path m_file;
  ConsentChoice m_choice = ConsentChoice::None;
};

}  // namespace shelf::sdk::ads_a
