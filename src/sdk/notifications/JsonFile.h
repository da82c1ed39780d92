#pragma once
// Small JSON files the device services keep in the data dir: written whole through a
// temporary file and a rename (a crash leaves the old file or the new one, never half of
// one); a file that cannot be parsed is moved aside, never deleted.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>

namespace shelf::sdk {

/// The file's JSON; nullopt if it does not exist. A damaged file is renamed to
/// `<name>.damaged-<unix seconds>` and reported with `what` in the error log, then nullopt.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, const std::string& what);
/// Moves a file whose contents make no sense aside, as readJsonFile does with unparsable ones.
void moveAside(const std::filesystem::path& file, const std::string& what, const std::string& why);
/// A value of a file that is there but out of its range.
struct JsonValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
/// `j[key]` as an int in [lo, hi]; JsonValueError for anything else (a fraction, a number past
/// the range), nlohmann's own exception when the key is missing.
int jsonInt(const nlohmann::json& j, const char* key, int lo, int hi);
/// `j[key]` as a finite number; JsonValueError otherwise.
double jsonNumber(const nlohmann::json& j, const char* key);
/// Writes `value` to `file`; false (and an error log naming the file) when it cannot.
bool writeJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace shelf::sdk
