#include "sdk/notifications/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/DeviceTime.h"
#include "engine/core/Log.h"
#include "engine/platform/Host.h"

namespace shelf::sdk {

void moveAside(const std::filesystem::path& file, const std::string& what, const std::string& why) {
  // A name no earlier move has used: rename would replace an earlier damaged file.
  const std::string stamp = std::to_string(static_cast<long long>(DeviceTime::now()));
  std::filesystem::path aside;
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = file;
    // Appended piece by piece: GCC 12 at -O3 misreads a joined temporary as an overlapping copy.
    aside += ".damaged-";
    aside += stamp;
    if (n > 1) aside += fmt::format("-{}", n);
    if (!std::filesystem::exists(aside, ec) || n > 1000) break;
  }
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
  in.close();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    moveAside(file, what, fmt::format("not JSON at byte {}", e.byte));
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    // A number such as 1e999 that no double holds ends the parse with this one.
    moveAside(file, what, fmt::format("unreadable JSON: {}", e.what()));
    return std::nullopt;
  }
}

int jsonInt(const nlohmann::json& j, const char* key, int lo, int hi) {
  const nlohmann::json& v = j.at(key);
  // get<int>() would narrow 4294967297 or 2.5 to some other number without a word.
  bool ok = v.is_number_integer();
  if (ok && v.is_number_unsigned()) {
    ok = v.get<uint64_t>() <= uint64_t(std::max(hi, 0)) && (lo <= 0 || v.get<uint64_t>() >= uint64_t(lo));
  } else if (ok) {
    ok = v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
  }
  if (!ok) throw JsonValueError(fmt::format("\"{}\" is {}, not a whole number from {} to {}", key, v.dump(), lo, hi));
  return static_cast<int>(v.get<int64_t>());
}

double jsonNumber(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    throw JsonValueError(fmt::format("\"{}\" is {}, not a finite number", key, v.dump()));
  return v.get<double>();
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
