/*
 * Reading takes the whole file into memory before parsing, and writing fills a sibling `.tmp` file
 * that is then renamed over the target. Parse and rename errors end as a log line and an empty or
 * false result.
 */
#include "sdk/notifications/JsonFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"
#include "engine/platform/Host.h"

namespace shelf::sdk {

void moveAside(const std::filesystem::path& file, const std::string& what, const std::string& why) {
  std::filesystem::path aside = file;
  // The fraction is cut off: a clock of 1700000000.9 gives `.damaged-1700000000`.
  aside += ".damaged-" + std::to_string(static_cast<long long>(DeviceTime::now()));
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec)
    logError("{} {}: {}; it could not be moved aside ({}), it is ignored", what, file.string(), why, ec.message());
  else logError("{} {}: {}; moved aside to {} and started afresh", what, file.string(), why, aside.string());
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, const std::string& what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // Closed before parsing because moveAside may rename this file, which Windows refuses while it
  // is open.
  in.close();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    moveAside(file, what, fmt::format("not JSON at byte {}", e.byte));
    return std::nullopt;
  }
}

bool writeJsonFile(const std::filesystem::path& file, const nlohmann::json& value) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << value.dump(2) << "\n";
    // Flushing first makes a failed write, such as a full disk, show in the stream's state; the
    // closing brace then closes the file before the rename.
    out.flush();
    if (!out) {
      logError("cannot write {}", tmp.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    logError("cannot replace {}: {}", file.string(), ec.message());
    return false;
  }
  host::saveWritten();  // in the browser the file reaches lasting storage now
  return true;
}

}  // namespace shelf::sdk
