#include "sdk/ads_a/Consent.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Host.h"

namespace shelf::sdk::ads_a {

std::string_view consentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
    case ConsentStatus::Unknown: break;
  }
  return "Unknown";
}

namespace {
const char* choiceText(ConsentChoice c) { return c == ConsentChoice::Agreed ? "agreed" : "declined"; }

// A file that makes no sense is moved aside (never deleted) and the user is asked again.
void moveAside(const std::filesystem::path& file, const std::string& why) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside = file;
  aside += ".damaged-" + std::to_string(stamp);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  logError("advert consent: {} {}; moved to {}{}", file.string(), why, aside.string(),
           ec ? " failed: " + ec.message() : "");
}
}  // namespace

ConsentStore::ConsentStore(std::filesystem::path dataDir) {
  if (dataDir.empty()) return;
  m_file = dataDir / kFile;
  std::ifstream in(m_file);
  if (!in) return;  // nothing chosen yet
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  const std::string choice =
      j.is_object() && j.value("choice", nlohmann::json()).is_string() ? j["choice"].get<std::string>() : std::string();
  if (choice == "agreed") m_choice = ConsentChoice::Agreed;
  else if (choice == "declined") m_choice = ConsentChoice::Declined;
  else moveAside(m_file, j.is_discarded() ? "is not JSON" : "holds no choice \"agreed\" or \"declined\"");
}

void ConsentStore::remember(ConsentChoice choice) {
  m_choice = choice;
  if (m_file.empty() || choice == ConsentChoice::None) return;
  // Written whole beside the file and renamed over it: a crash leaves the old choice or the new.
  std::filesystem::path tmp = m_file;
  tmp += ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << nlohmann::json{{"choice", choiceText(choice)}}.dump() << "\n";
    if (!out.flush()) {
      logError("advert consent: cannot write {}; the choice is kept for this run only", tmp.string());
      return;
    }
  }
  std::filesystem::rename(tmp, m_file, ec);
  if (ec) logError("advert consent: cannot replace {}: {}", m_file.string(), ec.message());
  else host::saveWritten();  // in the browser the choice reaches lasting storage now
}

}  // namespace shelf::sdk::ads_a
